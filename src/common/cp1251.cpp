#include "common/cp1251.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace Cp1251 {
namespace {

// Unicode for the bytes 0x80 to 0xFF. The one byte the code page leaves
// unassigned (0x98) stands for the control character of the same number, so
// a file read and written back keeps every byte.
constexpr std::array<char16_t, 128> kHigh{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Byte for a character at or above 0x80, or 0 when the code page has none.
char byteFor(char16_t c)
{
    if (c >= 0x0410 && c <= 0x044F)
        return char(0xC0 + (c - 0x0410));
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return 0;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return text;
}

qsizetype firstMissing(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 && !byteFor(c))
            return i;
    }
    return -1;
}

namespace {

// One byte per character, written in place; a character the code page lacks
// becomes a reference when `references` is on, and stops the encoding (with
// false) when it is off.
bool encodeInto(QStringView text, bool references, QByteArray &bytes)
{
    bytes.resize(text.size());
    char *out = bytes.data();
    qsizetype written = 0;
    const char16_t *in = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[written++] = char(c);
            continue;
        }
        if (c >= 0x0410 && c <= 0x044F) {
            out[written++] = char(0xC0 + (c - 0x0410));
            continue;
        }
        if (const char b = byteFor(c)) {
            out[written++] = b;
            continue;
        }
        if (!references)
            return false;
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            code = QChar::surrogateToUcs4(c, in[++i]);
        const QByteArray reference = "&#" + QByteArray::number(uint(code)) + ';';
        // The reference is longer than the one byte planned for it.
        bytes.resize(bytes.size() + reference.size());
        out = bytes.data();
        std::memcpy(out + written, reference.constData(), size_t(reference.size()));
        written += reference.size();
    }
    bytes.resize(written);
    return true;
}

} // namespace

std::optional<QByteArray> tryEncode(QStringView text)
{
    QByteArray bytes;
    if (!encodeInto(text, false, bytes))
        return std::nullopt;
    return bytes;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    if (!encodeInto(text, false, bytes))
        qFatal("Windows-1251 can't hold the text: %s", qUtf8Printable(problem(text)));
    return bytes;
}

QByteArray encodeWithReferences(QStringView text)
{
    QByteArray bytes;
    encodeInto(text, true, bytes);
    return bytes;
}

QString describeCharacter(QStringView text, qsizetype at)
{
    const char32_t code = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                              ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                              : text.at(at).unicode();
    return u"«%1» (U+%2)"_s
        .arg(QString::fromUcs4(&code, 1), QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

QString problem(QStringView text)
{
    const qsizetype at = firstMissing(text);
    if (at < 0)
        return {};
    return u"в «%1» есть знак %2, которого нет в кодировке Windows-1251"_s
        .arg(text.toString(), describeCharacter(text, at));
}

} // namespace Cp1251
