/*
 * Qt Test cases for turning keywords, base words and marked zones into domain names, for Latin
 * spellings of Cyrillic keywords, and for appending names to a capped list. The data-driven form
 * test fills a Forming::Input from each table row, calls Forming::formNames once and checks both
 * the outcome code and the exact ordered name list. The spellings test compares
 * Transliteration::spellings against fixed lists. Three plain tests cover transliterated forming,
 * the length cut for names too long to be domain names, and the duplicate removal and cap in
 * Forming::appendToList.
 */
#include "selection/forming.h"
#include "selection/transliteration.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers the enum with the meta-type system so that QTest::addColumn and QFETCH can carry
// Forming::Outcome values.
Q_DECLARE_METATYPE(Forming::Outcome)


class TestForming : public QObject
{
    Q_OBJECT
private slots:
    // Row names call method 0 standard, 1 before-and-after, 2 before and 3 after. Zone indices map
    // to ru, su, com, net, org, info and biz in that order, and names come out in that order
    // whatever order the marks are given in.
    void form_data()
    {
        QTest::addColumn<QString>("key1");
        QTest::addColumn<QString>("key2");
        QTest::addColumn<int>("method");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<Forming::Outcome>("outcome");
        QTest::addColumn<QStringList>("names");

        using O = Forming::Outcome;
        // An empty base-word list for rows that have no base words.
        const QStringList none;
        QTest::newRow("standard, one keyword, zones in table order")
            << u"shop"_s << QString() << 0 << QList<int>{2, 0} << none << QString() << O::Formed
            << QStringList{u"shop.ru"_s, u"shop.com"_s};
        QTest::newRow("standard, two keywords")
            << u"shop"_s << u"best"_s << 0 << QList<int>{0} << none << QString() << O::Formed
            << QStringList{u"shopbest.ru"_s, u"bestshop.ru"_s};
        // With key1 empty, keyword 2 plus keyword 1 and keyword 1 plus keyword 2 both reduce to
        // "best", and the duplicate is kept.
        QTest::newRow("standard, keyword 2 alone forms it twice")
            << QString() << u"best"_s << 0 << QList<int>{0} << none << QString() << O::Formed
            << QStringList{u"best.ru"_s, u"best.ru"_s};
        QTest::newRow("all seven zones")
            << u"a"_s << QString() << 0 << QList<int>{6, 5, 4, 3, 2, 1, 0} << none << QString()
            << O::Formed
            << QStringList{u"a.ru"_s, u"a.su"_s, u"a.com"_s, u"a.net"_s, u"a.org"_s, u"a.info"_s, u"a.biz"_s};
        QTest::newRow("leading blank is kept")
            << u" shop"_s << QString() << 0 << QList<int>{0} << none << QString() << O::Formed
            << QStringList{u" shop.ru"_s};
        // When there are no zones and no keywords, NoZone is reported rather than MissingKeywords.
        QTest::newRow("no zone: nothing, not even a message")
            << QString() << QString() << 0 << QList<int>{} << none << QString() << O::NoZone
            << QStringList{};
        QTest::newRow("both keywords empty")
            << QString() << QString() << 0 << QList<int>{0} << none << QString()
            << O::MissingKeywords << QStringList{};
        QTest::newRow("both keywords empty, base method")
            << QString() << QString() << 2 << QList<int>{0} << QStringList{u"w"_s} << QString()
            << O::MissingKeywords << QStringList{};
        // Names are ordered by base word first, then by zone, then the before form ahead of the
        // after form.
        QTest::newRow("before-and-after, words a and b")
            << u"k"_s << QString() << 1 << QList<int>{0, 2} << QStringList{u"a"_s, u"b"_s}
            << QString() << O::Formed
            << QStringList{u"ak.ru"_s, u"ka.ru"_s, u"ak.com"_s, u"ka.com"_s,
                           u"bk.ru"_s, u"kb.ru"_s, u"bk.com"_s, u"kb.com"_s};
        // "abc" plus "d" gives 4 letters. Before-and-after drops it at limit 4, while before alone
        // and after alone keep a length equal to the limit.
        QTest::newRow("limit 4, length 4: before-and-after is strict")
            << u"d"_s << QString() << 1 << QList<int>{0} << QStringList{u"abc"_s} << u"4"_s
            << O::Formed << QStringList{};
        QTest::newRow("limit 4, length 4: before admits it")
            << u"d"_s << QString() << 2 << QList<int>{0} << QStringList{u"abc"_s} << u"4"_s
            << O::Formed << QStringList{u"abcd.ru"_s};
        QTest::newRow("limit 4, length 4: after admits it")
            << u"d"_s << QString() << 3 << QList<int>{0} << QStringList{u"abc"_s} << u"4"_s
            << O::Formed << QStringList{u"dabc.ru"_s};
        QTest::newRow("limit 5: before-and-after forms both")
            << u"d"_s << QString() << 1 << QList<int>{0} << QStringList{u"abc"_s} << u"5"_s
            << O::Formed << QStringList{u"abcd.ru"_s, u"dabc.ru"_s};
        // Method 3 appends the word after key1 and drops "zz", which gives "kw".
        QTest::newRow("keyword 2 is for the standard method only")
            << u"k"_s << u"zz"_s << 3 << QList<int>{0} << QStringList{u"w"_s} << QString()
            << O::Formed << QStringList{u"kw.ru"_s};
        QTest::newRow("no base words: nothing formed")
            << u"k"_s << QString() << 1 << QList<int>{0} << QStringList{} << QString()
            << O::Formed << QStringList{};
        QTest::newRow("limit is no number")
            << u"k"_s << QString() << 2 << QList<int>{0} << QStringList{u"w"_s} << u"пять"_s
            << O::BadLimit << QStringList{};
        // "40000" is rejected with BadLimit, just as the non-numeric limit above is.
        QTest::newRow("limit beyond 16 bits")
            << u"k"_s << QString() << 2 << QList<int>{0} << QStringList{u"w"_s} << u"40000"_s
            << O::BadLimit << QStringList{};
        // The unparsable "abc" gives no BadLimit because the standard method never reads the
        // limit.
        QTest::newRow("standard method ignores the limit box")
            << u"k"_s << QString() << 0 << QList<int>{0} << QStringList{} << u"abc"_s
            << O::Formed << QStringList{u"k.ru"_s};
    }
    // Any field of Input that a row does not set keeps its default value.
    void form()
    {
        QFETCH(QString, key1);
        QFETCH(QString, key2);
        QFETCH(int, method);
        QFETCH(QList<int>, marked);
        QFETCH(QStringList, words);
        QFETCH(QString, limit);
        QFETCH(Forming::Outcome, outcome);
        QFETCH(QStringList, names);

        Forming::Input input;
        input.key1 = key1;
        input.key2 = key2;
        input.method = method;
        // Marks each listed zone index as true in input.zones. The cast converts the int index to
        // size_t.
        for (int p : marked)
            input.zones[size_t(p)] = true;
        input.baseWords = words;
        input.lengthLimit = limit;
        const Forming::Result result = Forming::formNames(input);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.names, names);
    }

    void spellings_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("spellings");
        // Every letter once: GOST 7.79 B first (no accent marks), the passport second.
        QTest::newRow("the alphabet")
            << u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_s
            << QStringList{u"abvgdeyozhzijklmnoprstufxczchshshhyeyuya"_s,
                           u"abvgdeezhziiklmnoprstufkhtschshshchieyeiuia"_s,
                           u"abvgdeezhziyklmnoprstufkhtschshshchyeyuya"_s,
                           u"abvgdeezhziyklmnoprstufhcchshschyeyuya"_s,
                           u"abvgdeyojzijklmnoprstufhcchshschyejuja"_s,
                           u"abvgdeezhziiklmnoprstufhtschshschyeyuya"_s,
                           u"abvgdeejziyklmnoprstufkhcchshshchyejuja"_s,
                           u"abvgdeyozhzijklmnoprstufkhtschshschieyuya"_s};
        QTest::newRow("no letter that varies") << u"магазин"_s << QStringList{u"magazin"_s};
        QTest::newRow("GOST's c before e, cz elsewhere")
            << u"цена"_s << QStringList{u"cena"_s, u"tsena"_s};
        QTest::newRow("й, ю, я and the hard sign")
            << u"объявляй"_s
            << QStringList{u"obyavlyaj"_s, u"obieiavliai"_s, u"obyavlyay"_s, u"objavljaj"_s, u"obyavlyai"_s,
                           u"objavljay"_s};
        QTest::newRow("mixed: the Latin part stays") << u"shop-маг"_s << QStringList{u"shop-mag"_s};
        QTest::newRow("capitals stay capitals") << u"Жук"_s << QStringList{u"Zhuk"_s, u"Juk"_s};
        QTest::newRow("no Cyrillic: as typed") << u"Shop24"_s << QStringList{u"Shop24"_s};
    }
    void spellings()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, spellings);
        QCOMPARE(Transliteration::spellings(keyword), spellings);
        // No keyword may give more than eight spellings.
        QVERIFY(Transliteration::spellings(keyword).size() <= 8);
    }

    // Names are grouped by spelling first and by zone second: zhuk.ru, zhuk.com, then juk.ru,
    // juk.com.
    void cyrillicKeywordsFormLatinNames()
    {
        Forming::Input input;
        input.key1 = u"жук"_s;
        input.zones[0] = input.zones[2] = true;
        Forming::Result result = Forming::formNames(input);
        QCOMPARE(result.names, (QStringList{u"zhuk.ru"_s, u"zhuk.com"_s, u"juk.ru"_s, u"juk.com"_s}));

        // Each spelling takes the length test as typed Latin would: "zhuk" is
        // four letters, "juk" three.
        input.method = Forming::Before;
        // With limit 5, "ab" plus "zhuk" is 6 letters and is dropped, while "ab" plus "juk" is 5
        // letters and is kept.
        input.baseWords = {u"ab"_s};
        input.lengthLimit = u"5"_s;
        // Clears the zone marks left from the first check so that only ru stays marked.
        input.zones = {};
        input.zones[0] = true;
        result = Forming::formNames(input);
        QCOMPARE(result.names, QStringList{u"abjuk.ru"_s});

        // Two keywords: spellings of the first lead.
        input = {};
        input.key1 = u"ёж"_s;
        input.key2 = u"shop"_s;
        input.zones[0] = true;
        result = Forming::formNames(input);
        // Each spelling of key1 gives key1 plus key2 and then key2 plus key1 before the next
        // spelling starts.
        QCOMPARE(result.names.mid(0, 4),
                 (QStringList{u"yozhshop.ru"_s, u"shopyozh.ru"_s, u"ezhshop.ru"_s, u"shopezh.ru"_s}));
        for (const QString &name : std::as_const(result.names))
            QVERIFY2(!Transliteration::hasCyrillic(name), qPrintable(name));

        // A keyword every scheme spells alike is still spelt in Latin.
        input = {};
        input.key1 = u"тест"_s;
        input.zones[0] = true;
        // Even when only one spelling exists, the name is written in that Latin spelling and not
        // in the Cyrillic as typed.
        QCOMPARE(Forming::formNames(input).names, QStringList{u"test.ru"_s});
    }

    void namesLongerThanADomainNameAreLeftOut()
    {
        Forming::Input input;
        // 249 letters plus ".ru" make 252 characters and are kept, while 249 letters plus ".info"
        // make 254 and are left out. The left-out name is counted in tooLong.
        input.key1 = QString(249, u'k'); // with ".ru" 252, with ".info" 254
        input.zones[0] = input.zones[5] = true;
        Forming::Result result = Forming::formNames(input);
        QCOMPARE(result.names, QStringList{QString(249, u'k') + u".ru"_s});
        QCOMPARE(result.tooLong, 1);

        input.method = Forming::Before;
        input.key1 = u"k"_s;
        // 248 w's plus "k" plus ".ru" make 252 and are kept, and the ".info" form at 254 is
        // counted in tooLong. The short word "w" keeps both of its zones.
        input.baseWords = {QString(248, u'w'), u"w"_s};
        result = Forming::formNames(input);
        QCOMPARE(result.names, (QStringList{QString(248, u'w') + u"k.ru"_s, u"wk.ru"_s, u"wk.info"_s}));
        QCOMPARE(result.tooLong, 1);
    }

    void appendingRemovesDuplicatesAndKeepsTheCap()
    {
        QStringList list{u"x.ru"_s};
        // Both copies of "best.ru" collapse into one entry, and the return value is 0 because the
        // cap drops nothing.
        QCOMPARE(Forming::appendToList(list, {u"best.ru"_s, u"best.ru"_s}), 0);
        QCOMPARE(list, (QStringList{u"x.ru"_s, u"best.ru"_s}));
        // The same input again leaves the list as it was.
        QCOMPARE(Forming::appendToList(list, {u"best.ru"_s, u"best.ru"_s}), 0);
        QCOMPARE(list, (QStringList{u"x.ru"_s, u"best.ru"_s}));

        QStringList full;
        for (int i = 0; i < 32760; ++i)
            full.append(u"n%1.ru"_s.arg(i));
        QStringList more;
        for (int i = 0; i < 20; ++i)
            more.append(u"m%1.ru"_s.arg(i));
        // "N5.RU" matches "n5.ru" without regard to case. The earlier "n5.ru" is removed, which
        // leaves 32759 entries, so m0 to m7 fill the list to the cap of 32767. The remaining m8 to
        // m19 and "N5.RU" make the 13 names that are returned as left out.
        more.append(u"N5.RU"_s); // its last copy stays, at the end, beyond the cap
        QCOMPARE(Forming::appendToList(full, more), 13);
        QCOMPARE(full.size(), 32767);
        QCOMPARE(full.constLast(), u"m7.ru"_s);
        QVERIFY(!full.contains(u"n5.ru"_s, Qt::CaseInsensitive));
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestForming)
#include "tst_forming.moc"
