// A taken name's dates and states read out of registry replies: recorded
// WHOIS replies of many registries, RDAP domain objects, the dates as the
// registries write them (Moscow's day for .ru, .su and .рф), and when the
// name frees by what was read.
#include "checking/name_dates.h"
#include "checking/reply_dates.h"
#include "checking/written_dates.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = NameDates::Kind;

// Registers the enum with Qt's meta-type system. Without it, QTest::addColumn<Kind> and
// QFETCH(Kind, ...) in the release rows cannot hold the value.
Q_DECLARE_METATYPE(NameDates::Kind)

namespace {

// Root of the recorded replies. TARVELIN_TEST_DATA must be defined as a string literal when this
// file compiles, because QStringLiteral accepts nothing else.
const QString kData = QStringLiteral(TARVELIN_TEST_DATA);

// Gives the whole recording as UTF-8 text, or an empty string if the file will not open. Callers
// check for empty, so a missing recording fails with its path instead of passing as a reply that
// reads as nothing.
QString recorded(const QString &file)
{
    QFile f(kData + u'/' + file);
    // The empty result on failure is what the QVERIFY2 checks rely on. An unopened file and an
    // empty file look the same here.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Turns an ISO day into the expected QDate. A malformed literal would give a null QDate, which
// matches "nothing read" and could hide a typo in a row.
QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// True only if no character is a control, format or surrogate code unit. ESC, BEL and tab are
// controls, and U+202E and U+200F are format characters. Because QString iterates UTF-16 units,
// any character outside the Basic Multilingual Plane also fails.
bool printable(const QString &text)
{
    for (QChar c : text) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_Surrogate)
            return false;
    }
    // An empty text counts as printable.
    return true;
}

// An RDAP domain of a gTLD registry: registration, expiration, the registry's
// own "last update", two states and a registrar named in its vCard.
const char *const kRdapTaken = R"({
  "objectClassName": "domain", "ldhName": "EXAMPLE.COM",
  "status": ["client delete prohibited", "client transfer prohibited"],
  "events": [
    {"eventAction": "registration", "eventDate": "1997-09-15T04:00:00Z"},
    {"eventAction": "expiration", "eventDate": "2028-09-14T04:00:00Z"},
    {"eventAction": "last update of RDAP database", "eventDate": "2026-01-10T12:00:00Z"}
  ],
  "entities": [
    {"objectClassName": "entity", "handle": "292", "roles": ["registrar"],
     "publicIds": [{"type": "IANA Registrar ID", "identifier": "292"}],
     "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "MarkMonitor Inc."]]]}
  ]})";

// Redemption with an explicit deletion event. The expected result reads the deletion date as the
// exact free day, and "last changed" as the day the state began.
const char *const kRdapDeletion = R"({
  "objectClassName": "domain", "ldhName": "OLD-NAME.ORG",
  "status": ["redemption period"],
  "events": [
    {"eventAction": "expiration", "eventDate": "2026-01-20T10:00:00Z"},
    {"eventAction": "last changed", "eventDate": "2026-02-19T10:00:00Z"},
    {"eventAction": "deletion", "eventDate": "2026-03-21T10:00:00Z"}
  ]})";

// Redemption without a deletion event. The release row expects an estimate of 2026-03-26, which is
// 35 days after the "last changed" day of 2026-02-19 (9 days to February's end, then 26).
const char *const kRdapRedemption = R"({
  "objectClassName": "domain", "ldhName": "OLD-NAME.NET",
  "status": ["redemption period", "inactive"],
  "events": [
    {"eventAction": "expiration", "eventDate": "2026-01-20T10:00:00Z"},
    {"eventAction": "last changed", "eventDate": "2026-02-19T10:00:00Z"}
  ]})";

// Pending delete with no expiration, so paidTill stays null. The release row expects 2026-03-07,
// an estimate five days after the "last changed" day of 2026-03-02.
const char *const kRdapPendingDelete = R"({
  "objectClassName": "domain", "ldhName": "OLD-NAME.INFO",
  "status": ["pending delete"],
  "events": [
    {"eventAction": "registration", "eventDate": "2020-03-01T10:00:00Z"},
    {"eventAction": "last changed", "eventDate": "2026-03-02T08:15:00Z"}
  ]})";

// A redemption state with no events at all. The release row expects Leaving with a null date that
// is not flagged as an estimate.
const char *const kRdapRedemptionBare = R"({
  "objectClassName": "domain", "ldhName": "OLD-NAME.BIZ", "status": ["redemption period"]})";

// A domain with no events, states or entities. Every field is expected null or empty.
const char *const kRdapNoDates = R"({"objectClassName": "domain", "ldhName": "EXAMPLE.ORG"})";

// Fractions of a second and offsets other than UTC; a registrar known only
// by its handle, after an entity of another role.
const char *const kRdapOtherForms = R"({
  "objectClassName": "domain", "ldhName": "EXAMPLE.IO",
  "events": [
    {"eventAction": "registration", "eventDate": "2019-03-14T10:11:12.345Z"},
    {"eventAction": "expiration", "eventDate": "2027-06-30T23:30:00-04:00"},
    {"eventAction": "last changed", "eventDate": "2025-12-31T23:59:59.0+00:00"}
  ],
  "entities": [
    {"handle": "C-1", "roles": ["registrant"], "vcardArray": ["vcard", [["fn", {}, "text", "Some Owner"]]]},
    {"handle": "REGISTRAR-77", "roles": ["registrar"], "vcardArray": ["vcard", [["fn", {}, "text", ""]]]}
  ]})";

// The first event of each kind counts, even when its date does not read.
const char *const kRdapUnreadable = R"({
  "events": [
    {"eventAction": "expiration", "eventDate": "soon"},
    {"eventAction": "expiration", "eventDate": "2027-01-01T00:00:00Z"},
    {"eventAction": "Registration", "eventDate": "2026-02-30T00:00:00Z"}
  ]})";

// Two moments that fall on Moscow's next day at .ru. 2005-10-15T20:00Z is 00:00 on the 16th under
// that year's summer offset of +4. 2026-01-15T21:00Z is 00:00 on the 16th at +3.
const char *const kRdapMoscow = R"({
  "events": [
    {"eventAction": "registration", "eventDate": "2005-10-15T20:00:00Z"},
    {"eventAction": "expiration", "eventDate": "2026-01-15T21:00:00Z"}
  ]})";

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the rows that
// QFETCH reads in the slot of the same name, once per row.
class TestReplyDates : public QObject
{
    Q_OBJECT

private slots:
    // Rows for WrittenDates::day: the written text, the zone it came from, and the expected day,
    // null meaning unread.
    void day_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("expected");
        // A moment is Moscow's day at .ru, .su and .рф, the written day elsewhere.
        QTest::newRow("Moscow's next day") << u"2026-01-15T21:00:00Z"_s << u".ru"_s << d("2026-01-16");
        // The same moment as the row above gives the written day at .com, so the Moscow shift
        // depends only on the zone.
        QTest::newRow("UTC day at .com") << u"2026-01-15T21:00:00Z"_s << u".com"_s << d("2026-01-15");
        // 20:59:59Z plus three hours is 23:59:59, still the 15th. The zone is passed in its ASCII
        // form for .рф.
        QTest::newRow("a second before Moscow's midnight")
            << u"2026-01-15T20:59:59Z"_s << u".xn--p1ai"_s << d("2026-01-15");
        // 22:30 at −03:00 is 01:30Z on the 16th, which is 04:30 in Moscow, still the 16th.
        QTest::newRow("offset at .su") << u"2026-01-15T22:30:00-03:00"_s << u".su"_s << d("2026-01-16");
        // 00:30 at +03:00 is 21:30Z on the 15th. Moscow's day is the 16th, so the written offset
        // is honoured before the shift.
        QTest::newRow("Moscow's own offset") << u"2026-01-16T00:30:00+03:00"_s << u".ru"_s << d("2026-01-16");
        // With a fixed +3 this moment would be 23:00 on the 15th. Expecting the 16th requires
        // Moscow's historical summer offset of +4.
        QTest::newRow("Moscow's summer time of 2005") << u"2005-10-15T20:00:00Z"_s << u".su"_s << d("2005-10-16");
        // A date without a time is taken as is, even in Moscow's zones.
        QTest::newRow("bare date at .ru") << u"2027-11-01"_s << u".ru"_s << d("2027-11-01");
        // A time without an offset is not shifted: 21:00 stays on the 15th at .ru.
        QTest::newRow("no zone at .ru: as written") << u"2026-01-15 21:00:00"_s << u".ru"_s << d("2026-01-15");
        // Outside Moscow's zones, the day is the one written in the text's own offset. Here it is
        // June 30, although the same moment is 03:30Z on July 1.
        QTest::newRow("written offset's day") << u"2027-06-30T23:30:00-04:00"_s << u".com"_s << d("2027-06-30");
        // The forms registries write.
        QTest::newRow("ISO Z") << u"1997-09-15T04:00:00Z"_s << u".com"_s << d("1997-09-15");
        QTest::newRow("fraction") << u"2020-01-01T00:00:00.0Z"_s << u".org"_s << d("2020-01-01");
        QTest::newRow("long fraction") << u"2019-03-14T10:11:12.345678Z"_s << u".io"_s << d("2019-03-14");
        QTest::newRow("blank and offset") << u"2020-01-01 10:00:00+03:00"_s << u".com"_s << d("2020-01-01");
        // A two-digit hours offset is read, but the single-digit "+3" in the bad list is not.
        QTest::newRow("hours-only offset") << u"2011-07-21 18:03:50+03"_s << u".ua"_s << d("2011-07-21");
        QTest::newRow("offset without colon") << u"2011-07-21T18:03:50+0300"_s << u".ua"_s << d("2011-07-21");
        QTest::newRow("dashes") << u"2026-01-15"_s << u".se"_s << d("2026-01-15");
        QTest::newRow("dots") << u"2004.03.04"_s << u".ru"_s << d("2004-03-04");
        QTest::newRow("dots and time") << u"2002.09.19 13:00:00"_s << u".pl"_s << d("2002-09-19");
        QTest::newRow("slashes") << u"2001/03/22"_s << u".jp"_s << d("2001-03-22");
        // Day-first with dots, as against the year-first dotted form two rows above.
        QTest::newRow("day first") << u"15.01.2026"_s << u".de"_s << d("2026-01-15");
        // English month abbreviations match in any letter case, but only with a two-digit day and
        // a four-digit year. Both "26-Jun-97" and "1-Jun-2020" are in the bad list.
        QTest::newRow("month's name") << u"26-Jun-1997"_s << u".uk"_s << d("1997-06-26");
        QTest::newRow("month's name in capitals") << u"26-JUN-1997"_s << u".uk"_s << d("1997-06-26");
        QTest::newRow("month's name in small letters") << u"01-sep-2011"_s << u".com"_s << d("2011-09-01");
        // Surrounding spaces and tabs are trimmed before reading.
        QTest::newRow("blanks around") << u"  2020-01-01\t"_s << u".com"_s << d("2020-01-01");
        // 1985 is the earliest year accepted. 1984-12-31 and any five-digit year are expected to
        // be rejected.
        QTest::newRow("first year") << u"1985-01-01"_s << u".com"_s << d("1985-01-01");
        // Anything else is left null: never guessed.
        const char *bad[] = {"2026-02-30", "2026-13-01", "2026-00-10", "1984-12-31", "10000-01-01", "", "-",
                             "2026-1-5", "20260115", "2026-01-15T25:00:00Z", "2026-01-15T10:61:00Z",
                             "2026-01-15T10:00:00Q", "2026-01-15 garbage", "15-Foo-2026", "2026-01-15T10:00:00+3",
                             "2026/01-15", "26-Jun-97", "2026-01-15Z", "2026-01-15T", "next year",
                             "2026.01.15T10:00:00", "2026-01-15T10:00:00Z (UTC)", "31.02.2026", "1-Jun-2020"};
        // Each rejected text becomes its own row named after the text, including the empty one.
        // All use .ru so that a wrongly read date would also pass through the Moscow shift.
        for (const char *text : bad)
            QTest::addRow("bad \"%s\"", text) << QString::fromLatin1(text) << u".ru"_s << QDate();
    }
    // Compares the single parsed day against the row. A null expected value means the text must
    // not be read at all.
    void day()
    {
        QFETCH(QString, text);
        QFETCH(QString, zone);
        QFETCH(QDate, expected);
        QCOMPARE(WrittenDates::day(text, zone), expected);
    }

    // Recorded replies of registered names: what each gives, and nothing it
    // does not.
    void recordedWhois_data()
    {
        // Each row names a recording, its zone and every field the reply should yield. Null or
        // empty expected values assert that nothing was read for that field.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("created");
        QTest::addColumn<QDate>("paidTill");
        QTest::addColumn<QDate>("freeDate");
        QTest::addColumn<QString>("registrar");
        QTest::addColumn<QStringList>("states");
        // The three states the .ru and .рф recordings list for a delegated, verified name.
        const QStringList ok{u"REGISTERED"_s, u"DELEGATED"_s, u"VERIFIED"_s};
        // The free date is read from the reply itself, a month after the paid-till day in this
        // recording.
        QTest::newRow("ru, dotted dates") << u"whois/ru/taken.txt"_s << u".ru"_s << d("2004-03-04") << d("2015-03-05")
                                          << d("2015-04-05") << u"RU-CENTER-REG-RIPN"_s << ok;
        QTest::newRow("ru, present header") << u"dates/ru-2026.txt"_s << u".ru"_s << d("2014-01-22") << d("2027-01-22")
                                            << d("2027-02-22") << u"REGRU-RU"_s << ok;
        QTest::newRow("su, not delegated")
            << u"dates/su-google-2019.txt"_s << u".su"_s << d("2005-10-16") << d("2019-10-16") << d("2019-11-18")
            << u"RUCENTER-SU"_s << QStringList{u"REGISTERED"_s, u"NOT DELEGATED"_s};
        // This recording has no free date, so freeDate stays null. The release rows then estimate
        // one instead.
        QTest::newRow("рф, no free-date") << u"dates/rf-2011.txt"_s << u".xn--p1ai"_s << d("2010-11-12")
                                          << d("2011-11-12") << QDate() << u"R01-REG-RF"_s << ok;
        QTest::newRow("рф, Moscow's next day")
            << u"dates/rf-2019.txt"_s << u".xn--p1ai"_s << d("2018-12-02") << d("2019-12-02") << d("2020-01-02")
            << u"REGTIME-RF"_s << QStringList{u"REGISTERED"_s, u"DELEGATED"_s, u"UNVERIFIED"_s};
        QTest::newRow("co, ICANN layout, CR LF")
            << u"whois/co/taken.txt"_s << u".co"_s << d("2010-02-25") << d("2020-02-24") << QDate()
            << u"MarkMonitor, Inc."_s
            << QStringList{u"clientUpdateProhibited"_s, u"clientTransferProhibited"_s, u"clientDeleteProhibited"_s};
        // A reply that gives only the registrar and states. Its dates are expected null.
        QTest::newRow("au, registrar name")
            << u"whois/au/taken.txt"_s << u".au"_s << QDate() << QDate() << QDate()
            << u"MarkMonitor Corporate Services Inc"_s
            << QStringList{u"clientDeleteProhibited"_s, u"clientUpdateProhibited"_s, u"serverDeleteProhibited"_s,
                           u"serverRenewProhibited"_s, u"serverUpdateProhibited"_s};
        // Dates and a registrar but no state line, so the expected list is empty rather than
        // null-filled.
        QTest::newRow("by") << u"whois/by/taken.txt"_s << u".by"_s << d("2004-05-14") << d("2023-02-09") << QDate()
                            << u"Open Contact, Ltd"_s << QStringList();
        // The recording's times carry no zone and, as in the day rows, are read as written.
        QTest::newRow("cn, times without zone")
            << u"whois/cn/taken.txt"_s << u".cn"_s << d("2003-03-17") << d("2021-03-17") << QDate()
            << u"厦门易名科技股份有限公司"_s
            << QStringList{u"clientDeleteProhibited"_s, u"serverDeleteProhibited"_s, u"serverUpdateProhibited"_s,
                           u"clientTransferProhibited"_s, u"serverTransferProhibited"_s};
        QTest::newRow("dk") << u"whois/dk/taken.txt"_s << u".dk"_s << d("1999-01-10") << d("2023-03-31") << QDate()
                            << u"MarkMonitor Inc."_s << QStringList{u"Active"_s};
        QTest::newRow("se, state and status") << u"whois/se/taken.txt"_s << u".se"_s << d("2003-08-27")
                                              << d("2023-10-20") << QDate() << u"MarkMonitor Inc"_s
                                              << QStringList{u"active"_s, u"serverUpdateProhibited"_s,
                                                             u"serverDeleteProhibited"_s, u"serverTransferProhibited"_s};
        // The registrar's and the holder's records below the name's: their
        // dates and states are not the name's.
        QTest::newRow("ua, contacts' records below")
            << u"whois/ua/taken.txt"_s << u".ua"_s << d("2011-07-21") << d("2023-07-21") << QDate() << u"ua.markmonitor"_s
            << QStringList{u"clientDeleteProhibited"_s, u"clientTransferProhibited"_s, u"clientUpdateProhibited"_s};
        QTest::newRow("it, registrar's block") << u"whois/it/taken.txt"_s << u".it"_s << d("1999-12-10")
                                               << d("2020-04-21") << QDate() << u"MarkMonitor International Limited"_s
                                               << QStringList{u"ok"_s};
        // The registrar's name stands on the line after its key and is taken whole, bracketed tag
        // included.
        QTest::newRow("uk, registrar on the next line")
            << u"whois/uk/taken.txt"_s << u".uk"_s << d("2014-06-11") << d("2020-06-11") << QDate()
            << u"Markmonitor Inc. t/a MarkMonitor Inc. [Tag = MARKMONITOR]"_s << QStringList();
        QTest::newRow("eu, registrar's name below") << u"whois/eu/taken.txt"_s << u".eu"_s << QDate() << QDate()
                                                    << QDate() << u"MarkMonitor Inc."_s << QStringList();
        QTest::newRow("nl") << u"whois/nl/taken.txt"_s << u".nl"_s << QDate() << QDate() << QDate()
                            << u"MarkMonitor Inc."_s << QStringList{u"active"_s};
        QTest::newRow("pl, renewal date") << u"whois/pl/taken.txt"_s << u".pl"_s << d("2002-09-19") << d("2022-09-18")
                                          << QDate() << u"Markmonitor, Inc."_s << QStringList();
        // The state keeps its parenthesised date as text, and no registrar is found in this
        // layout.
        QTest::newRow("jp, keys in brackets") << u"whois/jp/taken.txt"_s << u".jp"_s << d("2001-03-22") << QDate()
                                              << QDate() << QString() << QStringList{u"Connected (2024/03/31)"_s};
        QTest::newRow("kz, dotted keys") << u"whois/kz/taken.txt"_s << u".kz"_s << QDate() << QDate() << QDate()
                                         << QString() << QStringList{u"ok"_s};
        QTest::newRow("uz, month's names") << u"whois/uz/taken.txt"_s << u".uz"_s << d("2006-04-13") << d("2026-05-01")
                                           << QDate() << u"Tomas"_s << QStringList{u"ACTIVE"_s};
        QTest::newRow("de") << u"whois/de/taken.txt"_s << u".de"_s << QDate() << QDate() << QDate() << QString()
                            << QStringList{u"connect"_s};
        QTest::newRow("at") << u"whois/at/taken.txt"_s << u".at"_s << QDate() << QDate() << QDate()
                            << u"ANEXIA Internetdienstleistungs GmbH ( https://nic.at/registrar/683 )"_s
                            << QStringList();
        QTest::newRow("tw") << u"whois/tw/taken.txt"_s << u".tw"_s << QDate() << QDate() << QDate()
                            << u"Markmonitor, Inc."_s << QStringList();
        // Keys without a colon: nothing read, nothing guessed.
        QTest::newRow("ch, nothing read") << u"whois/ch/taken.txt"_s << u".ch"_s << QDate() << QDate() << QDate()
                                          << QString() << QStringList();
    }
    // Runs one recorded WHOIS reply through fromWhois and compares each field.
    void recordedWhois()
    {
        QFETCH(QString, file);
        QFETCH(QString, zone);
        QFETCH(QDate, created);
        QFETCH(QDate, paidTill);
        QFETCH(QDate, freeDate);
        QFETCH(QString, registrar);
        QFETCH(QStringList, states);
        const QString reply = recorded(file);
        // Fails with the file's path if the recording is missing or empty, before any field
        // comparison.
        QVERIFY2(!reply.isEmpty(), qPrintable(file));
        const NameDates got = ReplyDates::fromWhois(reply, zone);
        QCOMPARE(got.created, created);
        QCOMPARE(got.paidTill, paidTill);
        QCOMPARE(got.freeDate, freeDate);
        QCOMPARE(got.registrar, registrar);
        QCOMPARE(got.states, states);
        // WHOIS replies are never expected to fill the deletion day or the day a state began.
        // Those come only from RDAP events.
        QVERIFY(got.deletion.isNull() && got.stateSince.isNull());
        // paidTillFrees must be true exactly for the three Moscow zones and false for every other
        // recorded zone.
        const bool moscow = zone == u".ru"_s || zone == u".su"_s || zone == u".xn--p1ai"_s;
        QCOMPARE(got.paidTillFrees, moscow);
    }

    // Line shapes no recording above has.
    void whoisShapes_data()
    {
        // Synthetic replies at .com, so no Moscow shift applies.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QDate>("paidTill");
        QTest::addColumn<QString>("registrar");
        QTest::addColumn<QStringList>("states");
        // A run of dots between key and colon is dropped from the key.
        QTest::newRow("dotted key") << u"Expiration Date.......: 2027-01-01\nRegistrar.............: Reg Ltd\n"_s
                                    << d("2027-01-01") << u"Reg Ltd"_s << QStringList();
        // The first expiry key wins even though its value "-" does not read, so the later readable
        // date is ignored. Likewise only the first Registrar line counts.
        QTest::newRow("only the first counts")
            << u"Registry Expiry Date: -\nRegistrar Registration Expiration Date: 2027-01-01T00:00:00Z\n"
               "Registrar: First Ltd\nRegistrar: Second Ltd\n"_s
            << QDate() << u"First Ltd"_s << QStringList();
        // Keys that only begin with "Registrar" are not the registrar's name. Only the bare key
        // supplies it.
        QTest::newRow("registrar's other keys")
            << u"Registrar WHOIS Server: whois.example\nRegistrar URL: https://example\nRegistrar IANA ID: 292\n"
               "Registrar Abuse Contact Email: abuse@example\nRegistrar: Named Ltd\n"_s
            << QDate() << u"Named Ltd"_s << QStringList();
        // An empty value under the Registrar key is not filled from the indented line that
        // follows.
        QTest::newRow("no name below its key") << u"Registrar:\n   URL: http://example\n"_s << QDate() << QString()
                                              << QStringList();
        // A status keeps its first word and drops the trailing link. CR LF endings read like LF,
        // and "Expires on" supplies paidTill.
        QTest::newRow("status words, links dropped")
            << u"   Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\r\n"
               "   Domain Status: pendingDelete https://icann.org/epp#pendingDelete\r\n"
               "   Expires on: 2026-01-20\r\n"_s
            << d("2026-01-20") << QString() << QStringList{u"redemptionPeriod"_s, u"pendingDelete"_s};
        // Twelve distinct statuses. The expected list keeps only the first kMaxStates, in order.
        QString many;
        for (int i = 0; i < 12; ++i)
            many += u"Domain Status: state%1\n"_s.arg(i);
        QStringList eight;
        for (int i = 0; i < NameDates::kMaxStates; ++i)
            eight.append(u"state%1"_s.arg(i));
        QTest::newRow("at most eight states") << many << QDate() << QString() << eight;
        // An empty reply yields an empty result with no failure.
        QTest::newRow("empty") << QString() << QDate() << QString() << QStringList();
    }
    // Checks only the expiry, registrar and states of each synthetic reply.
    void whoisShapes()
    {
        QFETCH(QString, reply);
        QFETCH(QDate, paidTill);
        QFETCH(QString, registrar);
        QFETCH(QStringList, states);
        const NameDates got = ReplyDates::fromWhois(reply, u".com"_s);
        QCOMPARE(got.paidTill, paidTill);
        QCOMPARE(got.registrar, registrar);
        QCOMPARE(got.states, states);
    }

    // Rows for fromRdap: zone, raw JSON, and the expected created, paid-till, deletion,
    // state-since, states and registrar.
    void rdap_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QDate>("created");
        QTest::addColumn<QDate>("paidTill");
        QTest::addColumn<QDate>("deletion");
        QTest::addColumn<QDate>("since");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("registrar");
        // Status strings are kept exactly as the registry writes them, spaces included. The
        // registrar comes from the vCard's fn entry of the entity whose roles include registrar.
        QTest::newRow("expiration and registrar")
            << u".com"_s << QByteArray(kRdapTaken) << d("1997-09-15") << d("2028-09-14") << QDate() << QDate()
            << QStringList{u"client delete prohibited"_s, u"client transfer prohibited"_s} << u"MarkMonitor Inc."_s;
        // The deletion event fills deletion and "last changed" fills stateSince. With no
        // registration event, created stays null.
        QTest::newRow("deletion event") << u".org"_s << QByteArray(kRdapDeletion) << QDate() << d("2026-01-20")
                                        << d("2026-03-21") << d("2026-02-19") << QStringList{u"redemption period"_s}
                                        << QString();
        QTest::newRow("redemption, last changed")
            << u".net"_s << QByteArray(kRdapRedemption) << QDate() << d("2026-01-20") << QDate() << d("2026-02-19")
            << QStringList{u"redemption period"_s, u"inactive"_s} << QString();
        QTest::newRow("pending delete") << u".info"_s << QByteArray(kRdapPendingDelete) << d("2020-03-01") << QDate()
                                        << QDate() << d("2026-03-02") << QStringList{u"pending delete"_s} << QString();
        // The registrant entity comes first but is skipped by role. The registrar's empty fn falls
        // back to its handle. The fraction and the +00:00 offset still read as December 31.
        QTest::newRow("fractions, offsets, registrar's handle")
            << u".io"_s << QByteArray(kRdapOtherForms) << d("2019-03-14") << d("2027-06-30") << QDate()
            << d("2025-12-31") << QStringList() << u"REGISTRAR-77"_s;
        QTest::newRow("no dates") << u".org"_s << QByteArray(kRdapNoDates) << QDate() << QDate() << QDate() << QDate()
                                  << QStringList() << QString();
        // The unreadable first expiration blocks the valid second one. The capitalised
        // registration with February 30 gives no created day either.
        QTest::newRow("first event of each kind") << u".com"_s << QByteArray(kRdapUnreadable) << QDate() << QDate()
                                                  << QDate() << QDate() << QStringList() << QString();
        QTest::newRow("Moscow's days") << u".ru"_s << QByteArray(kRdapMoscow) << d("2005-10-16") << d("2026-01-16")
                                       << QDate() << QDate() << QStringList() << QString();
        // Fields of the wrong kind: read as nothing, never as something else.
        QTest::newRow("fields of the wrong kind")
            << u".com"_s
            << QByteArray(R"({"events":{"eventAction":"expiration","eventDate":"2027-01-01"},"status":"active",)"
                          R"("entities":[{"roles":"registrar","vcardArray":["vcard",[["fn",{},"text",7]]]},)"
                          R"({"roles":["registrar"],"vcardArray":{"fn":"X"},"handle":42}]})")
            << QDate() << QDate() << QDate() << QDate() << QStringList() << QString();
    }
    // Parses the row's JSON and reads it. Text that is not a JSON object gives an empty object,
    // which reads as an empty result.
    void rdap()
    {
        QFETCH(QString, zone);
        QFETCH(QByteArray, object);
        QFETCH(QDate, created);
        QFETCH(QDate, paidTill);
        QFETCH(QDate, deletion);
        QFETCH(QDate, since);
        QFETCH(QStringList, states);
        QFETCH(QString, registrar);
        const NameDates got = ReplyDates::fromRdap(QJsonDocument::fromJson(object).object(), zone);
        QCOMPARE(got.created, created);
        QCOMPARE(got.paidTill, paidTill);
        QCOMPARE(got.deletion, deletion);
        QCOMPARE(got.stateSince, since);
        QCOMPARE(got.states, states);
        QCOMPARE(got.registrar, registrar);
        // RDAP never supplies a free date, which comes only from the Moscow zones' WHOIS.
        QVERIFY(got.freeDate.isNull());
        // Among these rows only .ru is a Moscow zone, so paidTillFrees must be true for it alone.
        QCOMPARE(got.paidTillFrees, zone == u".ru"_s);
    }

    // When the name frees, by what was read, on a fixed day.
    void release_data()
    {
        // Rows for NameDates::release: where the dates come from (a WHOIS recording, or RDAP JSON
        // when that column is not empty), the day of the check, and the expected kind, date and
        // estimate flag.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("whoisFile");
        QTest::addColumn<QByteArray>("rdap");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("estimate");
        // Today is before paidTill of 2027-01-22, so the name can still be renewed. The reply's
        // own free date of 2027-02-22 is given as exact.
        QTest::newRow("ru, renewable") << u".ru"_s << u"dates/ru-2026.txt"_s << QByteArray() << d("2026-08-18")
                                       << Kind::Renewable << d("2027-02-22") << false;
        // Today is past the paid-till day of 2019-10-16, so the name is leaving on the reply's
        // free date.
        QTest::newRow("su, paid term over") << u".su"_s << u"dates/su-google-2019.txt"_s << QByteArray()
                                            << d("2019-10-20") << Kind::Leaving << d("2019-11-18") << false;
        // On the paid-till day itself the name still counts as renewable.
        QTest::newRow("su, on its last paid day") << u".su"_s << u"dates/su-google-2019.txt"_s << QByteArray()
                                                  << d("2019-10-16") << Kind::Renewable << d("2019-11-18") << false;
        // With no free date in the reply, the estimate is 35 days after the paid-till day of
        // 2011-11-12 (18 days to November's end, then 17).
        QTest::newRow("рф, term over, no free-date") << u".xn--p1ai"_s << u"dates/rf-2011.txt"_s << QByteArray()
                                                     << d("2011-12-01") << Kind::Leaving << d("2011-12-17") << true;
        // Inside the paid term and with no free date in the reply, nothing is reported, unlike the
        // renewable .ru row above.
        QTest::newRow("рф, paid, no free-date") << u".xn--p1ai"_s << u"dates/rf-2011.txt"_s << QByteArray()
                                                << d("2011-03-17") << Kind::None << QDate() << false;
        // Five days after the last change of 2026-03-02, flagged as an estimate.
        QTest::newRow("pending delete, estimate") << u".info"_s << QString() << QByteArray(kRdapPendingDelete)
                                                  << d("2026-03-03") << Kind::Leaving << d("2026-03-07") << true;
        // An explicit deletion event gives the exact day, with no estimate.
        QTest::newRow("redemption, deletion event") << u".org"_s << QString() << QByteArray(kRdapDeletion)
                                                    << d("2026-03-01") << Kind::Leaving << d("2026-03-21") << false;
        // Without a deletion event, 35 days after the last change of 2026-02-19 gives 2026-03-26,
        // flagged as an estimate.
        QTest::newRow("redemption, last changed") << u".net"_s << QString() << QByteArray(kRdapRedemption)
                                                  << d("2026-03-01") << Kind::Leaving << d("2026-03-26") << true;
        // A redemption state with no event to count from is leaving with no date, and that missing
        // date is not called an estimate.
        QTest::newRow("redemption, no date") << u".biz"_s << QString() << QByteArray(kRdapRedemptionBare)
                                             << d("2026-03-01") << Kind::Leaving << QDate() << false;
        // Past the expiration of 2028-09-14 in a gTLD with no leaving state, nothing is reported,
        // because expiry alone does not free the name.
        QTest::newRow("generic, expiration only") << u".com"_s << QString() << QByteArray(kRdapTaken)
                                                  << d("2029-01-01") << Kind::None << QDate() << false;
        // The same holds for a generic WHOIS reply whose term has ended.
        QTest::newRow("generic WHOIS, term over") << u".co"_s << u"whois/co/taken.txt"_s << QByteArray()
                                                  << d("2020-06-01") << Kind::None << QDate() << false;
    }
    // Builds dates from whichever source the row gives, then asks for the release on the row's
    // fixed day.
    void release()
    {
        QFETCH(QString, zone);
        QFETCH(QString, whoisFile);
        QFETCH(QByteArray, rdap);
        QFETCH(QDate, today);
        QFETCH(Kind, kind);
        QFETCH(QDate, date);
        QFETCH(bool, estimate);
        // Only the WHOIS path needs a recording, so only that path checks the file exists.
        if (rdap.isEmpty())
            QVERIFY2(!recorded(whoisFile).isEmpty(), qPrintable(whoisFile));
        const NameDates dates = rdap.isEmpty() ? ReplyDates::fromWhois(recorded(whoisFile), zone)
                                               : ReplyDates::fromRdap(QJsonDocument::fromJson(rdap).object(), zone);
        const NameDates::Release r = dates.release(today);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.date, date);
        QCOMPARE(r.estimate, estimate);
    }

    // A registrar or a state that tries to spill into the window: long,
    // with terminal escapes and a right-to-left override.
    void hostileText_data()
    {
        // The same hostile text is fed once through each reader.
        QTest::addColumn<bool>("whois");
        QTest::newRow("WHOIS") << true;
        QTest::newRow("RDAP") << false;
    }
    // A registrar and a state carrying terminal escapes, BEL, a tab and bidirectional marks,
    // longer than the text limit, must come out short, printable and without a trailing blank.
    void hostileText()
    {
        QFETCH(bool, whois);
        QString hostile = u"\x1b[2J\x1b]0;title\x07"_s + QChar(0x202E) + u"Evil\tRegistrar\x1b[31m "_s;
        // Padding pushes the text past 500 characters, each repeat adding a right-to-left mark and
        // another escape.
        while (hostile.size() < 500)
            hostile += u"x\u200Fy\x1b[0m "_s;
        NameDates got;
        if (whois) {
            // At .ru the "state:" key supplies the state.
            got = ReplyDates::fromWhois(u"Registrar: "_s + hostile + u"\nstate: "_s + hostile + u"\n"_s, u".ru"_s);
        } else {
            QJsonObject registrar{{u"roles"_s, QJsonArray{u"registrar"_s}},
                                  {u"vcardArray"_s,
                                   QJsonArray{u"vcard"_s, QJsonArray{QJsonArray{u"fn"_s, QJsonObject(), u"text"_s,
                                                                                 hostile}}}}};
            // An RDAP object holding only a registrar entity and one status, both set to the
            // hostile text.
            got = ReplyDates::fromRdap({{u"entities"_s, QJsonArray{registrar}}, {u"status"_s, QJsonArray{hostile}}},
                                       u".com"_s);
        }
        // Each run of control, format and blank characters becomes one blank, and the leading one
        // is dropped. So ESC becomes a gap after "[2J", BEL plus U+202E becomes one blank before
        // "Evil", and the tab and the RLM become blanks.
        QVERIFY2(got.registrar.startsWith(u"[2J ]0;title Evil Registrar [31m x y [0m x"_s), qPrintable(got.registrar));
        // The hostile state is kept as one state, not split or dropped.
        QCOMPARE(got.states.size(), 1);
        for (const QString &text : {got.registrar, got.states.first()}) {
            // On failure, prints the length that went over the limit.
            QVERIFY2(text.size() <= NameDates::kMaxText, qPrintable(QString::number(text.size())));
            QVERIFY(printable(text));
            QVERIFY(!text.endsWith(u' '));
        }
    }

    // Cut at its limit, a text never ends in the blank before the next word.
    void textCutAtAWord()
    {
        // A word one character shorter than kMaxText, then " bcd". Cutting at kMaxText would leave
        // a trailing blank, so the cut falls back to the word alone.
        const QString word(NameDates::kMaxText - 1, u'a');
        QCOMPARE(NameDates::cleanText(word + u" bcd"_s), word);
        // Runs of blanks and a control character collapse to one blank, and both ends are trimmed.
        QCOMPARE(NameDates::cleanText(u"  a \x1b  b  "_s), u"a b"_s);
    }
};

// Provides main with a core application rather than a GUI one. The moc include after it is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReplyDates)
#include "tst_reply_dates.moc"
