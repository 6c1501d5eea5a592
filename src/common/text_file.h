#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Every text file of the program: Windows-1251 with CR LF line ends, read
// field by field and written one entry per line. Rewrites are atomic: a
// failed write leaves the old file whole.
namespace TextFile {

// Splits text into entries: a comma or a line end ends an entry, spaces
// before it are skipped and after it dropped, a double-quoted entry may hold
// commas, a blank line is one empty entry.
QStringList parseFields(QStringView text);

// The entries, one per line, each followed by CR LF.
QByteArray encodeLines(const QStringList &entries);

// Reads a file's fields one by one as they come, by the same rule as
// parseFields, without holding the file: a field longer than `longest`
// characters is not kept, only flagged. The visitor gets each field's
// Windows-1251 bytes; it returns false to stop the reading.
class FieldScanner
{
public:
    using Visitor = std::function<bool(QByteArrayView field, bool tooLong)>;
    FieldScanner(int longest, Visitor visitor);

    // False once the visitor asked to stop.
    bool feed(QByteArrayView bytes);
    bool finish();

private:
    bool endField();
    void keep(char byte);

    int m_longest;
    Visitor m_visitor;
    enum class Mode { Start, Plain, Quoted, AfterQuote } m_mode = Mode::Start;
    QByteArray m_field;
    qsizetype m_pendingSpaces = 0; // spaces inside a plain field, kept only if more follows
    bool m_tooLong = false;
    bool m_open = false;      // something of a field has been read since the last one ended
    bool m_afterCr = false;   // a CR ended the last field: an LF now belongs to it
    bool m_afterComma = false;
};

// Scans a whole file in pieces; false with `error` when it can't be read.
bool scanFields(const QString &path, FieldScanner &scanner, QString *error);

struct Read
{
    bool ok = false;
    QStringList entries; // with readFields
    QString text;        // with readText
    QByteArray bytes;    // with readBytes
    QString error;       // a message for the user that names the file
    int tooLong = 0;     // entries left out for their length
    int leftOut = 0;     // entries left out beyond a list's cap
};

Read readFields(const QString &path);
Read readText(const QString &path); // the whole file as it stands
Read readBytes(const QString &path); // the same, undecoded

// Each returns false and fills `error` with a message naming the file.
bool writeLines(const QString &path, const QStringList &entries, QString *error);
bool writeLinesTo(QIODevice &device, const QStringList &entries);
bool appendLine(const QString &path, const QString &entry, QString *error);
bool createEmpty(const QString &path, QString *error);

// Bytes as they stand, replacing the file in one step.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error);

// A page already in Windows-1251, followed by CR LF.
bool writePage(const QString &path, const QByteArray &page, QString *error);

QString readError(const QString &path, const QString &reason);
QString writeError(const QString &path, const QString &reason);

} // namespace TextFile
