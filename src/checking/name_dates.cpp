#include "checking/name_dates.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A state as a key: "Redemption Period", "redemptionPeriod" and
// "REDEMPTION_PERIOD" are one state.
QString stateKey(const QString &state)
{
    QString key;
    for (QChar c : state)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

bool hasState(const QStringList &states, QStringView key)
{
    for (const QString &state : states)
        if (stateKey(state) == key)
            return true;
    return false;
}

// A character that shows nothing or steers the text: controls, direction
// marks, lone surrogates, private and unassigned code points.
bool unseen(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
           || category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse;
}

QString shown(const QDate &date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

QDate dateOf(const QJsonObject &object, const QString &key)
{
    const QDate date = QDate::fromString(object.value(key).toString(), Qt::ISODate);
    return date.isValid() && date.year() >= 1985 && date.year() <= 9999 ? date : QDate();
}

} // namespace

bool NameDates::isEmpty() const
{
    return created.isNull() && paidTill.isNull() && freeDate.isNull() && deletion.isNull() && stateSince.isNull()
           && states.isEmpty() && registrar.isEmpty();
}

bool NameDates::inRedemption() const
{
    return hasState(states, u"redemptionperiod");
}

bool NameDates::pendingDelete() const
{
    return hasState(states, u"pendingdelete");
}

NameDates::Release NameDates::release(const QDate &today) const
{
    const bool termOver = paidTillFrees && paidTill.isValid() && paidTill < today;
    if (pendingDelete() || inRedemption() || termOver) {
        if (deletion.isValid())
            return {Kind::Leaving, deletion, false};
        if (freeDate.isValid())
            return {Kind::Leaving, freeDate, false};
        // Lacking the registry's own date: from the day it entered its state.
        const QDate since = stateSince.isValid() ? stateSince : termOver ? paidTill : QDate();
        if (!since.isValid())
            return {Kind::Leaving, {}, false};
        return {Kind::Leaving, since.addDays(pendingDelete() ? kPendingDeleteDays : kRedemptionDays), true};
    }
    if (freeDate.isValid())
        return {Kind::Renewable, freeDate, false};
    return {};
}

QString NameDates::releaseWords(const QDate &today) const
{
    const Release r = release(today);
    if (r.kind == Kind::Renewable)
        return u"может освободиться %1, если не продлят"_s.arg(shown(r.date));
    if (r.kind == Kind::Leaving && r.date.isValid())
        return (r.estimate ? u"освобождается примерно %1"_s : u"освобождается %1"_s).arg(shown(r.date));
    return {};
}

int NameDates::rank(const Release &r)
{
    if (r.kind == Kind::Leaving)
        return r.date.isValid() ? 0 : 1;
    return r.kind == Kind::Renewable ? 2 : 3;
}

bool NameDates::leavingWithin(const QDate &today, int days) const
{
    const Release r = release(today);
    return r.kind == Kind::Leaving && r.date.isValid() && today.daysTo(r.date) <= days;
}

QString NameDates::stateWords() const
{
    static const QHash<QString, QString> words{
        {u"redemptionperiod"_s, u"в периоде выкупа"_s},
        {u"pendingdelete"_s, u"ожидает удаления"_s},
        {u"clienthold"_s, u"приостановлен регистратором"_s},
        {u"serverhold"_s, u"приостановлен реестром"_s},
        {u"inactive"_s, u"не делегирован"_s},
        {u"notdelegated"_s, u"не делегирован"_s},
        {u"delegated"_s, u"делегирован"_s},
        {u"registered"_s, u"зарегистрирован"_s},
        {u"active"_s, u"активен"_s},
        {u"ok"_s, u"активен"_s},
    };
    QStringList out;
    for (const QString &state : states) {
        const QString said = words.value(stateKey(state), state);
        if (!out.contains(said))
            out.append(said);
    }
    return out.join(u", "_s);
}

QStringList NameDates::lines(const QDate &today) const
{
    QStringList out;
    const QString release = releaseWords(today);
    if (!release.isEmpty())
        out.append(release);
    if (!states.isEmpty())
        out.append(u"состояние: "_s + stateWords());
    if (created.isValid())
        out.append(u"зарегистрирован "_s + shown(created));
    if (paidTill.isValid())
        out.append(u"оплачен до "_s + shown(paidTill));
    if (!registrar.isEmpty())
        out.append(u"регистратор: "_s + registrar);
    return out;
}

QJsonObject NameDates::toJson() const
{
    QJsonObject o;
    auto put = [&o](const char16_t *key, const QDate &date) {
        if (date.isValid())
            o.insert(QString::fromUtf16(key), date.toString(Qt::ISODate));
    };
    put(u"created", created);
    put(u"paidTill", paidTill);
    put(u"freeDate", freeDate);
    put(u"deletion", deletion);
    put(u"since", stateSince);
    if (!states.isEmpty())
        o.insert(u"states"_s, QJsonArray::fromStringList(states));
    if (!registrar.isEmpty())
        o.insert(u"registrar"_s, registrar);
    if (paidTillFrees)
        o.insert(u"paidTillFrees"_s, true);
    return o;
}

NameDates NameDates::fromJson(const QJsonObject &o)
{
    // Read as text from outside: a file may have been edited or damaged.
    NameDates d;
    d.created = dateOf(o, u"created"_s);
    d.paidTill = dateOf(o, u"paidTill"_s);
    d.freeDate = dateOf(o, u"freeDate"_s);
    d.deletion = dateOf(o, u"deletion"_s);
    d.stateSince = dateOf(o, u"since"_s);
    for (const QJsonValue &state : o.value(u"states"_s).toArray()) {
        const QString text = cleanText(state.toString());
        if (!text.isEmpty() && d.states.size() < kMaxStates)
            d.states.append(text);
    }
    d.registrar = cleanText(o.value(u"registrar"_s).toString());
    d.paidTillFrees = o.value(u"paidTillFrees"_s).toBool();
    return d;
}

QString NameDates::toText() const
{
    return isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

NameDates NameDates::fromText(const QString &text)
{
    if (text.isEmpty())
        return {};
    return fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

QString NameDates::cleanText(QStringView text)
{
    QString out;
    out.reserve(qMin(text.size(), qsizetype(kMaxText)));
    bool blank = false;
    for (QChar c : text) {
        // Printable ASCII, most of any reply, is kept without asking its category.
        const bool ascii = c.unicode() > u' ' && c.unicode() < 0x7f;
        if (!ascii && (c.isSpace() || unseen(c))) {
            blank = !out.isEmpty();
            continue;
        }
        // Cut before a word that would not fit with its blank, so the text
        // never ends in one.
        if (out.size() + (blank ? 2 : 1) > kMaxText)
            break;
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}
