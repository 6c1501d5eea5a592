#include "common/text_file.h"

#include "common/cp1251.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace TextFile {
namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Past one line end: CR LF, or a lone CR or LF.
qsizetype skipLineEnd(QStringView text, qsizetype i)
{
    if (i < text.size() && text[i] == u'\r')
        ++i;
    if (i < text.size() && text[i] == u'\n')
        ++i;
    return i;
}

bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = writeError(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = writeError(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

QString readError(const QString &path, const QString &reason)
{
    return u"Не удалось прочитать файл «%1»: %2."_s.arg(QDir::toNativeSeparators(path), reason);
}

QString writeError(const QString &path, const QString &reason)
{
    return u"Не удалось записать файл «%1»: %2."_s.arg(QDir::toNativeSeparators(path), reason);
}

QStringList parseFields(QStringView text)
{
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i] == u' ')
            ++i;
        QString entry;
        if (i < n && text[i] == u'"') {
            // To the next quote, commas included; what follows up to the
            // field's end is passed over.
            const qsizetype start = ++i;
            while (i < n && text[i] != u'"' && !isLineEnd(text[i]))
                ++i;
            entry = text.mid(start, i - start).toString();
            if (i < n && text[i] == u'"')
                ++i;
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
            qsizetype end = i;
            while (end > start && text[end - 1] == u' ')
                --end;
            entry = text.mid(start, end - start).toString();
        }
        entries.append(entry);
        if (i < n && text[i] == u',') {
            ++i;
            // A comma at the very end still ends an (empty) entry after it.
            if (i == n)
                entries.append(QString());
        } else {
            i = skipLineEnd(text, i);
        }
    }
    return entries;
}

FieldScanner::FieldScanner(int longest, Visitor visitor)
    : m_longest(longest)
    , m_visitor(std::move(visitor))
{
    m_field.reserve(longest + 1);
}

void FieldScanner::keep(char byte)
{
    if (m_tooLong)
        return;
    if (m_field.size() + m_pendingSpaces + 1 > m_longest) {
        m_tooLong = true;
        return;
    }
    if (m_pendingSpaces > 0) {
        m_field.append(m_pendingSpaces, ' ');
        m_pendingSpaces = 0;
    }
    m_field.append(byte);
}

bool FieldScanner::endField()
{
    const bool go = m_visitor(m_field, m_tooLong);
    m_field.clear();
    m_pendingSpaces = 0;
    m_tooLong = false;
    m_open = false;
    m_mode = Mode::Start;
    return go;
}

bool FieldScanner::feed(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (m_afterCr) {
            m_afterCr = false;
            if (c == '\n')
                continue;
        }
        const bool lineEnd = c == '\r' || c == '\n';
        if (c == ',' && m_mode != Mode::Quoted) {
            m_open = true;
            if (!endField())
                return false;
            m_afterComma = true;
            continue;
        }
        if (lineEnd) {
            // Ends the field, quoted or not; a blank line is one empty field.
            m_open = true;
            if (!endField())
                return false;
            m_afterComma = false;
            m_afterCr = c == '\r';
            continue;
        }
        m_afterComma = false;
        m_open = true;
        switch (m_mode) {
        case Mode::Start:
            if (c == ' ')
                break;
            if (c == '"') {
                m_mode = Mode::Quoted;
                break;
            }
            m_mode = Mode::Plain;
            keep(c);
            break;
        case Mode::Plain:
            if (c == ' ')
                ++m_pendingSpaces;
            else
                keep(c);
            break;
        case Mode::Quoted:
            if (c == '"')
                m_mode = Mode::AfterQuote;
            else
                keep(c);
            break;
        case Mode::AfterQuote:
            break; // up to the field's end, passed over
        }
    }
    return true;
}

bool FieldScanner::finish()
{
    // A comma at the very end still ends an empty field after it.
    if (m_open || m_afterComma)
        return endField();
    return true;
}

bool scanFields(const QString &path, FieldScanner &scanner, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = readError(path, file.errorString());
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (error)
                *error = readError(path, file.errorString());
            return false;
        }
        if (n == 0)
            break;
        if (!scanner.feed(QByteArrayView(chunk.constData(), n)))
            return true;
    }
    scanner.finish();
    return true;
}

QByteArray encodeLines(const QStringList &entries)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size() + 2;
    bytes.reserve(size);
    for (const QString &entry : entries) {
        bytes.append(Cp1251::encode(entry));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

Read readBytes(const QString &path)
{
    Read result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = readError(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = readError(path, file.errorString());
        return result;
    }
    result.bytes = bytes;
    result.ok = true;
    return result;
}

Read readText(const QString &path)
{
    Read result = readBytes(path);
    result.text = Cp1251::decode(result.bytes);
    result.bytes.clear();
    return result;
}

Read readFields(const QString &path)
{
    Read result = readText(path);
    if (result.ok) {
        result.entries = parseFields(result.text);
        result.text.clear();
    }
    return result;
}

bool writeLines(const QString &path, const QStringList &entries, QString *error)
{
    return saveWhole(path, encodeLines(entries), error);
}

bool writeLinesTo(QIODevice &device, const QStringList &entries)
{
    const QByteArray bytes = encodeLines(entries);
    return device.write(bytes) == bytes.size();
}

bool appendLine(const QString &path, const QString &entry, QString *error)
{
    QFile file(path);
    const QByteArray bytes = Cp1251::encode(entry) + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = writeError(path, file.errorString());
        return false;
    }
    return true;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    return saveWhole(path, bytes, error);
}

bool createEmpty(const QString &path, QString *error)
{
    return saveWhole(path, QByteArray(), error);
}

bool writePage(const QString &path, const QByteArray &page, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()
        || file.write("\r\n", 2) != 2 || !file.commit()) {
        if (error)
            *error = writeError(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace TextFile
