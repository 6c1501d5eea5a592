#pragma once

#include <QByteArray>
#include <QString>

// A page assembled straight into its Windows-1251 bytes: fixed pieces are
// copied as they are, texts are encoded on the way in, and a character the
// code page lacks becomes a numeric reference. A report on 32,767 names is
// tens of megabytes; building it once, as bytes, keeps that quick.
class PageText
{
public:
    void reserve(qsizetype bytes);
    PageText &operator<<(QByteArrayView encoded)
    {
        m_bytes.append(encoded);
        return *this;
    }
    PageText &operator<<(QStringView text);
    PageText &operator<<(int number);

    const QByteArray &bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};
