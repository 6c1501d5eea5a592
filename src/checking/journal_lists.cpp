#include "checking/journal_lists.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace JournalLists {

namespace {

// Big-endian numbers, read off the front of the bytes.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_p(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_left(bytes.size())
    {
    }
    qsizetype left() const { return m_left; }
    std::optional<quint32> u32()
    {
        if (m_left < 4)
            return std::nullopt;
        const quint32 value = qFromBigEndian<quint32>(m_p);
        m_p += 4;
        m_left -= 4;
        return value;
    }
    std::optional<qint64> i64()
    {
        if (m_left < 8)
            return std::nullopt;
        const qint64 value = qFromBigEndian<qint64>(m_p);
        m_p += 8;
        m_left -= 8;
        return value;
    }
    const uchar *take(qsizetype n)
    {
        if (n < 0 || n > m_left)
            return nullptr;
        const uchar *at = m_p;
        m_p += n;
        m_left -= n;
        return at;
    }

private:
    const uchar *m_p;
    qsizetype m_left;
};

} // namespace

QByteArray pack(const QStringList &names)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << names;
    return bytes;
}

std::optional<QStringList> unpackNames(const QByteArray &bytes)
{
    Reader in(bytes);
    const std::optional<quint32> count = in.u32();
    // Every name takes four bytes at least: a count past that is a lie.
    if (!count || qint64(*count) > in.left() / 4)
        return std::nullopt;
    QStringList names;
    names.reserve(qsizetype(*count));
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> length = in.u32();
        if (!length)
            return std::nullopt;
        if (*length == 0xffffffffu) {
            names.append(QString());
            continue;
        }
        const uchar *data = (*length % 2) ? nullptr : in.take(qsizetype(*length));
        if (!data)
            return std::nullopt;
        QString name(qsizetype(*length / 2), Qt::Uninitialized);
        for (qsizetype c = 0; c < name.size(); ++c)
            name[c] = QChar(qFromBigEndian<quint16>(data + 2 * c));
        names.append(name);
    }
    if (in.left() != 0)
        return std::nullopt;
    return names;
}

QByteArray pack(const QList<qint64> &runs)
{
    QByteArray bytes(4 + 8 * runs.size(), Qt::Uninitialized);
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToBigEndian<quint32>(quint32(runs.size()), p);
    for (qsizetype i = 0; i < runs.size(); ++i)
        qToBigEndian<qint64>(runs.at(i), p + 4 + 8 * i);
    return bytes;
}

std::optional<QList<qint64>> unpackRuns(const QByteArray &bytes)
{
    Reader in(bytes);
    const std::optional<quint32> count = in.u32();
    if (!count || qint64(*count) * 8 != in.left())
        return std::nullopt;
    QList<qint64> runs;
    runs.reserve(qsizetype(*count));
    for (quint32 i = 0; i < *count; ++i)
        runs.append(*in.i64());
    return runs;
}

QString idList(const QSet<qint64> &ids)
{
    QStringList list{QStringLiteral("0")};
    for (qint64 id : ids)
        list.append(QString::number(id));
    return list.join(u',');
}

} // namespace JournalLists
