#include "checking/reply_dates.h"

#include "checking/written_dates.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// ---- WHOIS ----------------------------------------------------------------

enum class Field { None, Created, PaidTill, FreeDate, Registrar, State, Status, Address };

struct Key
{
    QStringView name;
    Field field;
};

// Keys as registries write them, compared without regard to case.
constexpr Key kKeys[] = {
    {u"created", Field::Created},
    {u"creation date", Field::Created},
    {u"created on", Field::Created},
    {u"registered", Field::Created},
    {u"registered on", Field::Created},
    {u"registered date", Field::Created},
    {u"registration date", Field::Created},
    {u"registration time", Field::Created},
    {u"domain record activated", Field::Created},
    {u"record created", Field::Created},
    {u"paid-till", Field::PaidTill},
    {u"registry expiry date", Field::PaidTill},
    {u"registrar registration expiration date", Field::PaidTill},
    {u"expiry date", Field::PaidTill},
    {u"expiration date", Field::PaidTill},
    {u"expiration time", Field::PaidTill},
    {u"expires", Field::PaidTill},
    {u"expires on", Field::PaidTill},
    {u"expire date", Field::PaidTill},
    {u"renewal date", Field::PaidTill},
    {u"free-date", Field::FreeDate},
    {u"registrar", Field::Registrar},
    {u"sponsoring registrar", Field::Registrar},
    {u"registrar name", Field::Registrar},
    {u"registration service provider", Field::Registrar},
    {u"state", Field::State},
    {u"status", Field::Status},
    {u"domain status", Field::Status},
    // A contact's address: a "State" in it is the address's.
    {u"street", Field::Address},
    {u"street address", Field::Address},
    {u"address", Field::Address},
    {u"city", Field::Address},
};

// `key` the same as `lower`, a key of the table, but for the case of its letters.
bool sameKey(QStringView lower, QStringView key)
{
    if (lower.size() != key.size())
        return false;
    for (qsizetype k = 0; k < key.size(); ++k) {
        char16_t c = key[k].unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != lower[k].unicode())
            return false;
    }
    return true;
}

Field fieldOf(QStringView key)
{
    // Every line of a reply is asked: the length and the first letter first.
    const char16_t first = key.isEmpty() ? 0 : key[0].unicode() | 0x20;
    for (const Key &k : kKeys)
        if (k.name.size() == key.size() && k.name[0] == first && sameKey(k.name, key))
            return k.field;
    return Field::None;
}

// Blanks off both ends; a line of a reply is mostly ASCII.
QStringView trim(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    return text.mid(from, to - from);
}

// A line's key and value: "key: value", "key.......: value", "[key]  value"
// and "a. [key]  value". False when the line is not of that shape. The value
// is left untrimmed: most are never read.
bool splitLine(QStringView line, QStringView &key, QStringView &value)
{
    if (line.size() > 3 && line[1] == u'.' && line[2] == u' ' && line[0].isLetter())
        line = trim(line.mid(3));
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        if (close < 0)
            return false;
        key = trim(line.mid(1, close - 1));
        value = line.mid(close + 1);
        return !key.isEmpty();
    }
    if (line.isEmpty() || !line[0].isLetter())
        return false;
    // A key is short: the colon is looked for near the line's start only.
    qsizetype colon = 1;
    const qsizetype last = qMin(line.size(), qsizetype(49));
    while (colon < last && line[colon] != u':')
        ++colon;
    if (colon == last)
        return false;
    key = line.left(colon);
    while (!key.isEmpty() && (key.back() == u'.' || key.back().isSpace()))
        key.chop(1);
    value = line.mid(colon + 1);
    return !key.isEmpty();
}

// Text from a reply made fit to keep. Most already is: printable ASCII,
// single blanks inside, short enough; that text is kept as it is, not copied.
QString kept(const QString &text)
{
    bool clean = text.size() <= NameDates::kMaxText;
    for (qsizetype k = 0; clean && k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        const bool blank = c == u' ' && k > 0 && k + 1 < text.size() && text[k - 1] != u' ';
        clean = (c > u' ' && c < 0x7f) || blank;
    }
    return clean ? text : NameDates::cleanText(text);
}

// A state made fit to keep, while there is room for it.
void addState(NameDates &d, const QString &text)
{
    if (text.isEmpty() || d.states.size() >= NameDates::kMaxStates)
        return;
    if (d.states.isEmpty())
        d.states.reserve(NameDates::kMaxStates);
    d.states.append(text);
}

// The registrar's name on the line after its key: the line itself, or the
// value of a "Name:" or "Organization:" line; another key gives nothing.
QString registrarBelow(QStringView line)
{
    QStringView key, value;
    if (!splitLine(line, key, value))
        return NameDates::cleanText(line);
    if (sameKey(u"name", key) || sameKey(u"organization", key))
        return NameDates::cleanText(value);
    return {};
}

// ---- RDAP -----------------------------------------------------------------

bool hasRole(const QJsonObject &entity, QStringView role)
{
    for (const QJsonValue &value : entity.value("roles"_L1).toArray())
        if (value.toString() == role)
            return true;
    return false;
}

QString registrarOf(const QJsonArray &entities)
{
    for (const QJsonValue &value : entities) {
        const QJsonObject entity = value.toObject();
        if (!hasRole(entity, u"registrar"))
            continue;
        // vcardArray: ["vcard", [[name, parameters, type, value], ...]]
        const QJsonArray properties = entity.value("vcardArray"_L1).toArray().at(1).toArray();
        for (const QJsonValue &property : properties) {
            const QJsonArray p = property.toArray();
            if (p.at(0).toString().compare(u"fn", Qt::CaseInsensitive) == 0) {
                const QString name = kept(p.at(3).toString());
                if (!name.isEmpty())
                    return name;
            }
        }
        return kept(entity.value("handle"_L1).toString());
    }
    return {};
}

} // namespace

namespace ReplyDates {

using WrittenDates::day;

NameDates fromRdap(const QJsonObject &domain, const QString &zone)
{
    NameDates d;
    d.paidTillFrees = WrittenDates::moscowZone(zone);
    static const QString actions[4] = {u"registration"_s, u"expiration"_s, u"deletion"_s, u"last changed"_s};
    QDate *const targets[4] = {&d.created, &d.paidTill, &d.deletion, &d.stateSince};
    bool seen[4] = {};
    for (const QJsonValue &value : domain.value("events"_L1).toArray()) {
        const QJsonObject event = value.toObject();
        const QString action = event.value("eventAction"_L1).toString();
        for (int k = 0; k < 4; ++k) {
            if (!seen[k] && action.compare(actions[k], Qt::CaseInsensitive) == 0) {
                seen[k] = true; // the first of each counts
                *targets[k] = day(event.value("eventDate"_L1).toString(), zone);
            }
        }
    }
    for (const QJsonValue &status : domain.value("status"_L1).toArray())
        addState(d, kept(status.toString()));
    d.registrar = registrarOf(domain.value("entities"_L1).toArray());
    return d;
}

NameDates fromWhois(QStringView reply, const QString &zone)
{
    NameDates d;
    d.paidTillFrees = WrittenDates::moscowZone(zone);
    bool createdSeen = false, paidSeen = false, freeSeen = false, registrarSeen = false;
    bool registrarNext = false; // a registrar key with its name on the next line
    int paragraph = 0;
    int stateParagraph = -1; // states are read from the one paragraph that has the first
    bool address = false;    // this paragraph is a contact's address

    qsizetype start = 0;
    while (start <= reply.size()) {
        qsizetype end = reply.indexOf(u'\n', start);
        if (end < 0)
            end = reply.size();
        const QStringView line = trim(reply.mid(start, end - start));
        start = end + 1;
        if (line.isEmpty()) {
            ++paragraph;
            registrarNext = address = false;
            continue;
        }
        if (line[0] == u'%' || line[0] == u'#')
            continue;
        if (registrarNext) {
            registrarNext = false;
            d.registrar = registrarBelow(line);
            continue;
        }
        QStringView key, value;
        if (!splitLine(line, key, value)) {
            // "Registrar" alone on its line, its name below.
            if (!registrarSeen && sameKey(u"registrar", line))
                registrarSeen = registrarNext = true;
            continue;
        }
        const Field field = fieldOf(key);
        if (field == Field::None)
            continue;
        value = trim(value);
        // The first line of each date counts.
        const auto first = [&](bool &seen, QDate &date) {
            if (!seen)
                date = day(value, zone);
            seen = true;
        };
        switch (field) {
        case Field::None:
            break;
        case Field::Address:
            address = true;
            break;
        case Field::Created:
            first(createdSeen, d.created);
            break;
        case Field::PaidTill:
            first(paidSeen, d.paidTill);
            break;
        case Field::FreeDate:
            first(freeSeen, d.freeDate);
            break;
        case Field::Registrar:
            if (!registrarSeen) {
                if (value.isEmpty())
                    registrarNext = true;
                else
                    d.registrar = NameDates::cleanText(value);
            }
            registrarSeen = true;
            break;
        case Field::State:
        case Field::Status:
            if (address)
                break;
            if (stateParagraph < 0)
                stateParagraph = paragraph;
            if (paragraph != stateParagraph)
                break;
            if (field == Field::State) {
                // "REGISTERED, DELEGATED, VERIFIED"
                for (qsizetype from = 0; from <= value.size();) {
                    qsizetype comma = value.indexOf(u',', from);
                    if (comma < 0)
                        comma = value.size();
                    addState(d, NameDates::cleanText(value.mid(from, comma - from)));
                    from = comma + 1;
                }
            } else {
                // "clientHold https://icann.org/epp#clientHold": the word only.
                qsizetype blank = 0;
                while (blank < value.size() && !value[blank].isSpace())
                    ++blank;
                addState(d, NameDates::cleanText(value.left(blank)));
            }
            break;
        }
    }
    return d;
}

} // namespace ReplyDates
