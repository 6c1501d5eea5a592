#pragma once

#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <optional>

class QIODevice;

// Every text file of the program: Windows-1251 with CR LF line ends, read
// field by field and written one entry per line. Rewrites are atomic: a
// failed write leaves the old file whole. A file someone saved as UTF-8 is
// read as such, so its Cyrillic names come out right.
namespace TextFile {

enum class Encoding { Cp1251, Utf8 };

// Decides a file's encoding as it is fed: UTF-8 when every byte sequence is
// valid UTF-8 and some of them are not ASCII, Windows-1251 otherwise.
class EncodingCheck
{
public:
    // False once the answer can't change (an invalid sequence was seen).
    bool feed(QByteArrayView bytes);
    Encoding result() const;

private:
    int m_need = 0; // continuation bytes still to come
    unsigned char m_lower = 0x80;
    unsigned char m_upper = 0xBF;
    bool m_invalid = false;
    bool m_nonAscii = false;
};

// A file's encoding, read in pieces; Windows-1251 when it can't be read.
Encoding fileEncoding(const QString &path);

QString decode(QByteArrayView bytes, Encoding encoding);

// Splits text into entries: a comma or a line end ends an entry, spaces
// before it are skipped and after it dropped, a double-quoted entry may hold
// commas, a blank line is one empty entry.
QStringList parseFields(QStringView text);

// The entries, one per line, each followed by CR LF; nothing when one of
// them holds a character the code page lacks, `problem` then naming it.
std::optional<QByteArray> encodeLines(const QStringList &entries, QString *problem);

// Reads a file's fields one by one as they come, by the same rule as
// parseFields, without holding the file: a field longer than `longest`
// characters is not kept, only flagged. The visitor gets each field's
// bytes in the scanner's encoding (text() decodes them); it returns false to
// stop the reading.
class FieldScanner
{
public:
    using Visitor = std::function<bool(QByteArrayView field, bool tooLong)>;
    FieldScanner(int longest, Visitor visitor);

    // Set before the first feed; in UTF-8 a character may take several bytes.
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    Encoding encoding() const { return m_encoding; }
    QString text(QByteArrayView field) const { return decode(field, m_encoding); }

    // False once the visitor asked to stop.
    bool feed(QByteArrayView bytes);
    bool finish();

private:
    bool endField();
    void keepRun(const char *run, qsizetype size);

    int m_longest;
    Visitor m_visitor;
    Encoding m_encoding = Encoding::Cp1251;
    int m_chars = 0; // characters kept of the field
    enum class Mode { Start, Plain, Quoted, AfterQuote } m_mode = Mode::Start;
    QByteArray m_field;
    qsizetype m_pendingSpaces = 0; // spaces inside a plain field, kept only if more follows
    bool m_tooLong = false;
    bool m_open = false;      // something of a field has been read since the last one ended
    bool m_afterCr = false;   // a CR ended the last field: an LF now belongs to it
    bool m_afterComma = false;
};

// Scans a whole file in pieces, in the encoding its bytes show, a leading
// byte-order mark passed over; false with `error` when it can't be read.
bool scanFields(const QString &path, FieldScanner &scanner, QString *error);

struct Read
{
    bool ok = false;
    QStringList entries; // with readFields
    QByteArray bytes;    // with readBytes
    QString error;       // a message for the user that names the file
    int tooLong = 0;     // entries left out for their length
    int leftOut = 0;     // entries left out beyond a list's cap
};

// What a reading keeps: fields up to `longest` characters, at most `cap` of
// them. With `keepPlaces` an overlong field still takes its place, as an
// empty entry, so every later one keeps its number.
struct Limits
{
    int longest = 4096;
    int cap = INT_MAX;
    bool keepPlaces = false;
};

// Reads in pieces: what is past the cap is only counted.
Read readFields(const QString &path, const Limits &limits = {});
Read readBytes(const QString &path); // the whole file as it stands, undecoded: for small files

// Each returns false and fills `error` with a message naming the file (and
// the character, for an entry the code page can't hold).
bool writeLines(const QString &path, const QStringList &entries, QString *error);
bool writeLinesTo(QIODevice &device, const QStringList &entries);
bool createEmpty(const QString &path, QString *error);

// Bytes as they stand, replacing the file in one step.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error);

// What a rewrite of `path` cut short by a kill left beside it (a save's
// temporary, a lock): only old ones go, never those of a rewrite another
// copy is making this very moment.
void sweepLeftovers(const QString &path);

// A page already in Windows-1251, followed by CR LF; what an earlier write
// cut short left beside it goes first.
bool writePage(const QString &path, const QByteArray &page, QString *error);

QString readError(const QString &path, const QString &reason);
QString writeError(const QString &path, const QString &reason);

} // namespace TextFile
