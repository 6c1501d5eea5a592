#include "cli/printer.h"

#include "cli/console.h"
#include "common/safe_text.h"
#include "lists/list_files.h"
#include "report/rating.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Classification::Outcome;

namespace CheckCommand {

namespace {

QString verdictWord(const std::optional<Outcome> &outcome)
{
    if (!outcome)
        return u"undecided"_s;
    return *outcome == Outcome::Free ? u"free"_s : *outcome == Outcome::Taken ? u"taken"_s : u"failed"_s;
}

QString answerWord(Answer::Kind kind)
{
    switch (kind) {
    case Answer::Taken: return u"taken"_s;
    case Answer::Free: return u"free"_s;
    case Answer::NotDelegated: return u"not-delegated"_s;
    case Answer::NoProof: return u"no-proof"_s;
    case Answer::Broken: return u"broken"_s;
    case Answer::Pause: return u"pause"_s;
    case Answer::Refused: return u"refused"_s;
    case Answer::Unserved: return u"unserved"_s;
    }
    return {};
}

QString isoTime(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs);
}

// JSON escapes the C0 controls itself; the rest a terminal might act on
// (DEL, C1, the direction controls) is written as \uNNNN too.
QString jsonSafe(const QString &json)
{
    QString out;
    out.reserve(json.size());
    for (QChar c : json) {
        const char16_t u = c.unicode();
        if (u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            out += u"\\u%1"_s.arg(uint(u), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// A taken name's dates as ISO dates; the release date says whether it is
// an estimate and whether it holds only if the name is not renewed.
void putDates(QJsonObject &record, const NameDates &dates, const QDate &today)
{
    auto put = [&record](const QString &key, const QDate &date) {
        if (date.isValid())
            record.insert(key, date.toString(Qt::ISODate));
    };
    put(u"registered"_s, dates.created);
    put(u"paid_till"_s, dates.paidTill);
    const NameDates::Release r = dates.release(today);
    put(u"frees"_s, r.date);
    if (r.date.isValid()) {
        record.insert(u"frees_estimate"_s, r.estimate);
        record.insert(u"frees_if_not_renewed"_s, r.kind == NameDates::Kind::Renewable);
    }
    if (!dates.states.isEmpty()) {
        record.insert(u"state"_s, dates.stateWords());
        record.insert(u"states"_s, QJsonArray::fromStringList(dates.states));
    }
    if (!dates.registrar.isEmpty())
        record.insert(u"registrar"_s, dates.registrar);
}

} // namespace

QString statusWord(const std::optional<Outcome> &outcome)
{
    return outcome ? Classification::statusWord(*outcome) : u"Не решено"_s;
}

Printer::Printer(Console &console, Format format, const QStringList &names)
    : m_console(console)
    , m_format(format)
{
    for (const QString &name : names)
        m_width = std::max(m_width, int(SafeText::escaped(name).size()));
    m_width = std::min(m_width, 40);
}

void Printer::header()
{
    if (m_format == Format::Csv)
        m_console.out(ListFiles::csvHeader());
    else if (m_format == Format::Table)
        m_console.out(u"%1  %2  %3\n"_s.arg(u"Имя"_s, -m_width).arg(u"Итог"_s, -9).arg(u"Ответ"_s));
}

void Printer::print(const Record &r)
{
    QString flat = r.text;
    flat.replace(u'\n', u"; "_s);
    const QDate today = QDate::currentDate();
    switch (m_format) {
    case Format::Table: {
        const QStringList lines = r.text.split(u'\n', Qt::SkipEmptyParts);
        QString said = lines.isEmpty() ? QString() : lines.constLast();
        // What the registry said of a taken name's release, after the answer.
        const QString release = r.dates.releaseWords(today);
        const QString about = release.isEmpty() ? r.dates.stateWords() : release;
        if (!about.isEmpty())
            said += u" — "_s + about;
        m_console.out(u"%1  %2  %3\n"_s.arg(SafeText::escaped(r.name), -m_width)
                          .arg(statusWord(r.outcome), -9)
                          .arg(SafeText::escaped(said)));
        break;
    }
    case Format::Csv: {
        ListFiles::ResultRow row{r.name, statusWord(r.outcome), Rating::rate(r.name).rating, {}, r.sources, flat};
        if (r.at > 0)
            row.checkedAt = QDateTime::fromMSecsSinceEpoch(r.at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        ListFiles::putDates(row, r.dates, today);
        m_console.out(ListFiles::csvRow(row));
        break;
    }
    case Format::Json: {
        QJsonArray evidence;
        for (const VerdictRules::Evidence &e : r.evidence)
            evidence.append(QJsonObject{{u"source"_s, e.source},
                                        {u"says"_s, answerWord(e.kind)},
                                        {u"answer"_s, e.detail},
                                        {u"time"_s, isoTime(e.at)}});
        QJsonObject record{{u"name"_s, r.name},
                           {u"verdict"_s, verdictWord(r.outcome)},
                           {u"status"_s, statusWord(r.outcome)},
                           {u"reason"_s, flat},
                           {u"evidence"_s, evidence}};
        if (r.at > 0)
            record.insert(u"time"_s, isoTime(r.at));
        putDates(record, r.dates, today);
        m_console.out(jsonSafe(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact))) + u'\n');
        break;
    }
    }
}

} // namespace CheckCommand
