#include "common/text_file.h"

#include "common/cp1251.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <iterator>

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

bool EncodingCheck::feed(QByteArrayView bytes)
{
    if (m_invalid)
        return false;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        if (m_need == 0) {
            // ASCII, eight bytes at a time.
            quint64 word = 0;
            while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
                p += 8;
            if (p == end)
                break;
        }
        const auto c = static_cast<unsigned char>(*p++);
        if (m_need > 0) {
            if (c < m_lower || c > m_upper) {
                m_invalid = true;
                return false;
            }
            m_lower = 0x80;
            m_upper = 0xBF;
            --m_need;
            continue;
        }
        if (c < 0x80)
            continue;
        m_nonAscii = true;
        // The well-formed sequences: the lead byte fixes how many follow and
        // the range of the first of them, so no overlong form, surrogate or
        // code past U+10FFFF passes.
        struct Lead
        {
            unsigned char from, to;
            int need;
            unsigned char lower, upper;
        };
        static constexpr Lead kLeads[] = {
            {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
            {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
            {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
        };
        const auto lead = std::find_if(std::begin(kLeads), std::end(kLeads),
                                       [c](const Lead &l) { return c >= l.from && c <= l.to; });
        if (lead == std::end(kLeads)) {
            m_invalid = true;
            return false;
        }
        m_need = lead->need;
        m_lower = lead->lower;
        m_upper = lead->upper;
    }
    return true;
}

Encoding EncodingCheck::result() const
{
    return !m_invalid && m_need == 0 && m_nonAscii ? Encoding::Utf8 : Encoding::Cp1251;
}

Encoding fileEncoding(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Encoding::Cp1251;
    EncodingCheck check;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n <= 0 || !check.feed(QByteArrayView(chunk.constData(), n)))
            break;
    }
    return check.result();
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Cp1251)
        return Cp1251::decode(bytes);
    // Only the file's own byte-order mark is passed over (by scanFields): one
    // at the start of a field is a character like any other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

FieldScanner::FieldScanner(int longest, Visitor visitor)
    : m_longest(longest)
    , m_visitor(std::move(visitor))
{
    m_field.reserve(std::min(longest, 1024) + 1);
}

bool FieldScanner::endField()
{
    const bool go = m_visitor(m_field, m_tooLong);
    m_field.clear();
    m_chars = 0;
    m_pendingSpaces = 0;
    m_tooLong = false;
    m_open = false;
    m_mode = Mode::Start;
    return go;
}

namespace {

// The bytes that end or shape a plain field; any other is kept as it is.
bool shapesPlain(char c)
{
    return c == ',' || c == '\r' || c == '\n' || c == ' ';
}

} // namespace

void FieldScanner::keepRun(const char *run, qsizetype size)
{
    if (m_tooLong)
        return;
    // A UTF-8 continuation byte adds no character of its own.
    qsizetype chars = size;
    if (m_encoding == Encoding::Utf8)
        for (qsizetype i = 0; i < size; ++i)
            chars -= (static_cast<unsigned char>(run[i]) & 0xC0) == 0x80 ? 1 : 0;
    if (m_chars + m_pendingSpaces + chars > m_longest) {
        m_tooLong = true;
        return;
    }
    if (m_pendingSpaces > 0) {
        m_field.append(m_pendingSpaces, ' ');
        m_chars += int(m_pendingSpaces);
        m_pendingSpaces = 0;
    }
    m_field.append(run, size);
    m_chars += int(chars);
}

bool FieldScanner::feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        // Most of a file is the letters of plain fields: taken a run at a time.
        if (m_mode == Mode::Plain && !m_afterCr && !shapesPlain(*p)) {
            const char *run = p;
            while (p < end && !shapesPlain(*p))
                ++p;
            keepRun(run, p - run);
            continue;
        }
        const char c = *p++;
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
            keepRun(&c, 1);
            break;
        case Mode::Plain:
            if (c == ' ')
                ++m_pendingSpaces;
            else
                keepRun(&c, 1);
            break;
        case Mode::Quoted:
            if (c == '"')
                m_mode = Mode::AfterQuote;
            else
                keepRun(&c, 1);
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
    scanner.setEncoding(fileEncoding(path));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    bool first = true;
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (error)
                *error = readError(path, file.errorString());
            return false;
        }
        if (n == 0)
            break;
        QByteArrayView piece(chunk.constData(), n);
        // A byte-order mark is never part of the first name, whatever the rest.
        if (first && piece.startsWith("\xEF\xBB\xBF"))
            piece = piece.sliced(3);
        first = false;
        if (!scanner.feed(piece))
            return true;
    }
    scanner.finish();
    return true;
}

std::optional<QByteArray> encodeLines(const QStringList &entries, QString *problem)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size() + 2;
    bytes.reserve(size);
    for (const QString &entry : entries) {
        const std::optional<QByteArray> encoded = Cp1251::tryEncode(entry);
        if (!encoded) {
            if (problem)
                *problem = Cp1251::problem(entry);
            return std::nullopt;
        }
        bytes.append(*encoded);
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

Read readFields(const QString &path, const Limits &limits)
{
    Read result;
    FieldScanner scanner(limits.longest, [&](QByteArrayView field, bool tooLong) {
        if (tooLong) {
            ++result.tooLong;
            if (!limits.keepPlaces)
                return true;
        }
        if (result.entries.size() < limits.cap)
            result.entries.append(tooLong ? QString() : scanner.text(field));
        else if (result.leftOut < INT_MAX)
            ++result.leftOut;
        return true;
    });
    result.ok = scanFields(path, scanner, &result.error);
    if (!result.ok)
        result.entries.clear();
    return result;
}

bool writeLines(const QString &path, const QStringList &entries, QString *error)
{
    QString problem;
    const std::optional<QByteArray> bytes = encodeLines(entries, &problem);
    if (!bytes) {
        if (error)
            *error = writeError(path, problem);
        return false;
    }
    return saveWhole(path, *bytes, error);
}

bool writeLinesTo(QIODevice &device, const QStringList &entries)
{
    const std::optional<QByteArray> bytes = encodeLines(entries, nullptr);
    return bytes && device.write(*bytes) == bytes->size();
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    return saveWhole(path, bytes, error);
}

bool createEmpty(const QString &path, QString *error)
{
    return saveWhole(path, QByteArray(), error);
}

void sweepLeftovers(const QString &path)
{
    const QFileInfo file(path);
    const QRegularExpression leftover(u"^%1\\.(\\w{6}|lock)$"_s.arg(QRegularExpression::escape(file.fileName())));
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = file.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries)
        if (leftover.match(entry.fileName()).hasMatch() && entry.lastModified().toUTC() < old)
            QFile::remove(entry.filePath());
}

bool writePage(const QString &path, const QByteArray &page, QString *error)
{
    sweepLeftovers(path);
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
