#include "report/report_page.h"

#include "checking/domain_name.h"
#include "checking/registrar_table.h"
#include "checking/zone_table.h"
#include "common/zones.h"
#include "common/constants.h"
#include "common/page_text.h"
#include "report/fragments.h"
#include "report/rating.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace ReportPage {

QString escape(const QString &name)
{
    qsizetype i = 0;
    while (i < name.size() && !QStringView(u"&<>\"'").contains(name[i]))
        ++i;
    if (i == name.size())
        return name;
    QString out = name.left(i);
    for (; i < name.size(); ++i) {
        switch (name[i].unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&#39;"_s; break;
        default: out += name[i];
        }
    }
    return out;
}

QString gaugeAddress(const QString &programFolder, int picture)
{
    // A file address with every odd character of the folder's name encoded,
    // so a folder called "#1" or "<b>" still shows its pictures and runs nothing.
    const QString path = programFolder + u"/temp/p"_s + QString::number(picture) + u".jpg"_s;
    return escape(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded)));
}

namespace {

// A zone no registrar row serves: a free name leads to its registry, which
// names the registrars of the zone; a taken one to its record at the
// registry. Never to a third party, which would learn the name.
void appendRegistryLinks(PageText &page, const QString &name, bool taken)
{
    const DomainName::Check check = DomainName::check(name);
    const ZoneTable::Zone *zone = check.valid ? ZoneTable::shared().zone(check.zone) : nullptr;
    const QString ace = zone ? zone->ace.mid(1) : DomainName::zoneOf(name).mid(1);
    const QString registry = zone && !zone->rdap.isEmpty() && ZoneTable::isNewGeneric(*zone)
                                 ? QString::fromUtf16(Outside::kRegistrySite).arg(ace)
                                 : QString::fromUtf16(Outside::kIanaZonePage).arg(ace);
    if (taken && zone && !zone->rdap.isEmpty())
        page << escape(zone->rdap + u"domain/"_s + check.ace) << QByteArrayView("\">WHOIS</a></td></tr>\r\n");
    else if (taken)
        page << escape(registry) << QByteArrayView("\">WHOIS</a></td></tr>\r\n");
    else
        page << escape(registry) << QByteArrayView("\">") << u"Регистрация у регистраторов зоны "
             << escape(zone ? zone->unicode : DomainName::zoneOf(name)) << QByteArrayView("</a></td></tr>\r\n");
}

void appendRow(PageText &page, const QString &name, bool taken, const Input &in,
               const RegistrarTable &table)
{
    const Fragments::Encoded &f = Fragments::encoded();
    const QString shown = escape(name);
    const Rating::Result r = Rating::rate(name);
    page << f.s1 << shown << f.s11;
    page << f.s2;
    if (taken)
        page << QByteArrayView("</font><font color=#FF0000>") << u"Занято";
    else
        page << u"Свободно";
    page << f.s22;
    page << f.s3 << gaugeAddress(in.programFolder, r.picture) << f.s33 << r.rating;
    page << f.s2 << QByteArrayView("<a href='") << QStringView(Outside::kWebArchivePrefix) << shown
         << QByteArrayView("'>") << u"Проверить" << QByteArrayView("</a>") << f.s22;
    page << f.s2 << QByteArrayView("<br><iframe src=\"") << QStringView(Outside::kCounterPrefix) << shown
         << QByteArrayView("\"width=142 height=57>")
         << u"Ваш обозреватель не поддерживает встроенные рамки или он не настроен на их отображение."
         << QByteArrayView("</iframe><br>") << f.s22;
    page << f.s2 << QByteArrayView("<a href='") << QStringView(Outside::kRatingCheckPrefix) << shown
         << QByteArrayView("'>") << u"Проверить" << QByteArrayView("</a>") << f.s22;
    page << f.s4;
    const QString zone = DomainName::zoneOf(name);
    if (!Zones::suffixes().contains(zone) && zone != u".рф"_s && zone != u".xn--p1ai"_s) {
        appendRegistryLinks(page, name, taken);
        return;
    }
    if (taken)
        page << table.checkUrl(shown) << f.s4_4 << QByteArrayView("</tr>");
    else
        page << table.registrationUrl(shown) << f.s44;
}

// The names that free soon, by date: the date, the days left and the state.
void appendLeaving(PageText &page, const Input &in)
{
    struct Row
    {
        QDate date;
        int place;
        QString name;
        NameDates::Release release;
        QString state;
    };
    QList<Row> rows;
    for (int i = 0; i < in.taken.size(); ++i) {
        const auto found = in.dates.constFind(in.taken.at(i));
        if (found == in.dates.cend() || !found->leavingWithin(in.today, kSoonDays))
            continue;
        const NameDates::Release r = found->release(in.today);
        rows.append({r.date, i, in.taken.at(i), r, found->stateWords()});
    }
    if (rows.isEmpty())
        return;
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.date < b.date; });
    const QByteArrayView cell("<td style=\"border: 1px dotted #000000\" align=\"center\">");
    page << QByteArrayView("<tr><td colspan=\"7\" style=\"border: 1px dotted #000000\" align=\"center\"><b><font size=\"4\">")
         << u"Скоро освободятся" << QByteArrayView("</font></b></td></tr>\r\n");
    for (const Row &row : std::as_const(rows)) {
        const QString date = row.date.toString(u"dd.MM.yyyy"_s);
        page << QByteArrayView("<tr>") << Fragments::encoded().s1 << escape(row.name) << Fragments::encoded().s11;
        page << cell << (row.release.estimate ? u"примерно "_s + date : date) << QByteArrayView("</td>");
        page << cell << u"%1 дн."_s.arg(std::max<qint64>(0, in.today.daysTo(row.date))) << QByteArrayView("</td>");
        page << QByteArrayView("<td colspan=\"4\" style=\"border: 1px dotted #000000\" align=\"center\">")
             << escape(row.state) << QByteArrayView("</td></tr>\r\n");
    }
}

} // namespace

QByteArray build(const Input &in, const RegistrarTable &table)
{
    // Room for every row at once, sized by a row built ahead: the page of a
    // long list is tens of megabytes and must not be moved while it grows.
    const qsizetype rows = (in.freeOnly ? 0 : in.taken.size()) + in.free.size();
    PageText sample;
    appendRow(sample, u"sample-name.ru"_s, true, in, table);
    PageText page;
    page.reserve(in.head.size() + in.tail.size() + Fragments::encoded().sTABLE.size()
                 + rows * (sample.bytes().size() + 64));
    page << in.head << Fragments::encoded().sTABLE;
    if (!in.freeOnly)
        for (const QString &name : in.taken)
            appendRow(page, name, true, in, table);
    for (const QString &name : in.free)
        appendRow(page, name, false, in, table);
    appendLeaving(page, in);
    page << in.tail;
    return page.take();
}

} // namespace ReportPage
