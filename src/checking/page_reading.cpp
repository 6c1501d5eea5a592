#include "checking/page_reading.h"

#include "checking/visible_page.h"
#include "common/cp1251.h"

#include <QStringDecoder>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace PageReading {
namespace {

bool isWindows1251(const QByteArray &charset)
{
    return charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251";
}

bool isUtf8(const QByteArray &charset)
{
    return charset == "utf-8" || charset == "utf8";
}

struct Decoded
{
    QString text;
    bool clean = false;
};

std::optional<Decoded> decodeAs(const QByteArray &charset, const QByteArray &body)
{
    if (charset.isEmpty())
        return std::nullopt;
    if (isWindows1251(charset))
        return Decoded{Cp1251::decode(body), true};
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    Decoded d;
    d.text = decoder.decode(body);
    d.clean = !decoder.hasError();
    return d;
}

} // namespace

QByteArray charsetIn(QByteArrayView text)
{
    const QByteArray lower = text.toByteArray().toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype start = at + 8;
    while (start < lower.size() && (lower[start] == '"' || lower[start] == '\'' || lower[start] == ' '))
        ++start;
    qsizetype end = start;
    while (end < lower.size()
           && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-'
               || lower[end] == '_' || lower[end] == ':' || lower[end] == '.'))
        ++end;
    return lower.mid(start, end - start);
}

QString decode(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray declared = charsetIn(contentType);
    const QByteArray meta = charsetIn(QByteArrayView(body).first(std::min<qsizetype>(body.size(), 4096)));
    std::optional<Decoded> byHeader = decodeAs(declared, body);
    std::optional<Decoded> byMeta = meta == declared ? std::nullopt : decodeAs(meta, body);
    if (byHeader && byMeta && byHeader->clean && byMeta->clean) {
        // Both read; valid UTF-8 named by one of them is what the page is.
        if (isUtf8(meta) && !isUtf8(declared))
            return byMeta->text;
        return byHeader->text;
    }
    if (byHeader && byHeader->clean)
        return byHeader->text;
    if (byMeta && byMeta->clean)
        return byMeta->text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return Cp1251::decode(body);
}

QString visibleText(QStringView markup)
{
    VisiblePage::Page page;
    VisiblePage::read(markup, page, true, false);
    return page.text;
}

} // namespace PageReading
