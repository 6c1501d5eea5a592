#include "common/name_list.h"
#include "common/name_list_model.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNameList : public QObject
{
    Q_OBJECT
private slots:
    void duplicates_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("later copies of a text: last stays")
            << QStringList{u"a.ru"_s, u"b.ru"_s, u"A.RU"_s, u"c.ru"_s, u"B.ru"_s}
            << QStringList{u"a.ru"_s, u"c.ru"_s, u"B.ru"_s};
        QTest::newRow("empty entry goes when something went")
            << QStringList{u"x.ru"_s, QString(), u"y.ru"_s, u"x.ru"_s}
            << QStringList{u"x.ru"_s, u"y.ru"_s};
        QTest::newRow("nothing removed: empty entry stays")
            << QStringList{u"x.ru"_s, QString(), u"y.ru"_s}
            << QStringList{u"x.ru"_s, QString(), u"y.ru"_s};
        QTest::newRow("a later Shop.ru replaces an earlier shop.ru")
            << QStringList{u"a.ru"_s, u"shop.ru"_s, u"b.ru"_s, u"Shop.ru"_s}
            << QStringList{u"a.ru"_s, u"b.ru"_s, u"Shop.ru"_s};
        QTest::newRow("taken list a, b, c with b again")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"b"_s} << QStringList{u"a"_s, u"c"_s, u"b"_s};
        QTest::newRow("taken list a, b, c with a again")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"a"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("empty first entry goes too")
            << QStringList{QString(), u"a"_s, u"a"_s} << QStringList{u"a"_s};
        QTest::newRow("a single space is no empty entry")
            << QStringList{u"a"_s, u" "_s, u"a"_s} << QStringList{u"a"_s, u" "_s};
        QTest::newRow("Cyrillic case folds") << QStringList{u"сайт.рф"_s, u"САЙТ.РФ"_s}
                                             << QStringList{u"сайт.рф"_s};
        QTest::newRow("one entry") << QStringList{u"a"_s} << QStringList{u"a"_s};
    }
    void duplicates()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QStringList list = before;
        const int removed = NameList::removeDuplicates(list);
        QCOMPARE(list, after);
        QCOMPARE(removed, int(before.size() - after.size()));
    }

    void appendingToATidyListTidiesAsThePassWould_data()
    {
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("a repeat of the first entry") << QStringList{u"a.ru"_s, u"b.ru"_s, u"A.RU"_s};
        QTest::newRow("a repeat of a later entry") << QStringList{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s, u"B.ru"_s};
        QTest::newRow("blanks among them") << QStringList{u" "_s, u"a.ru"_s, QString(), u"b.ru"_s, u" "_s};
        QTest::newRow("letters of other scripts") << QStringList{u"сайт.рф"_s, u"b.ru"_s, u"САЙТ.РФ"_s, u"Сайт.рф"_s};
        QTest::newRow("the same name again and again") << QStringList{u"x.ru"_s, u"y.ru"_s, u"y.ru"_s, u"Y.RU"_s, u"x.ru"_s};
    }
    void appendingToATidyListTidiesAsThePassWould()
    {
        // Entry by entry, each time tidied in full, and the quick way: the same.
        QFETCH(QStringList, appended);
        QStringList full;
        QStringList quick;
        for (const QString &entry : appended) {
            full.append(entry);
            NameList::removeDuplicates(full);
            NameList::sweepBlanks(full);
            NameList::appendToTidy(quick, entry);
            QCOMPARE(quick, full);
        }
    }

    void blanks()
    {
        QStringList list{u" "_s, QString(), u"a"_s, u"  "_s, QString(), u" "_s, u"b"_s, QString()};
        QCOMPARE(NameList::sweepBlanks(list), 5);
        QCOMPARE(list, (QStringList{u"a"_s, u"  "_s, u"b"_s}));
    }

    void capLeavesOutTheRest()
    {
        QStringList list(NameList::kMaxEntries + 5, u"x"_s);
        QCOMPARE(NameList::applyCap(list), 5);
        QCOMPARE(list.size(), NameList::kMaxEntries);
        QCOMPARE(NameList::applyCap(list), 0);
    }

    void aTipStaysWithItsEntryAndGoesWithIt()
    {
        // What was said of a name in one run must not show beside it in a
        // list that no longer holds that entry.
        NameListModel model;
        model.reset({u"a.ru"_s, u"b.ru"_s});
        model.setTip(u"A.ru"_s, u"реестр: свободно"_s);
        model.setTip(u"b.ru"_s, u"реестр: занято"_s);
        const auto tipOf = [&model](int row) { return model.data(model.index(row), Qt::ToolTipRole).toString(); };
        QCOMPARE(tipOf(0), u"реестр: свободно"_s);
        model.replace({u"b.ru"_s, u"c.ru"_s}); // b.ru stays, a.ru goes
        QCOMPARE(tipOf(0), u"реестр: занято"_s);
        QCOMPARE(model.tip(u"a.ru"_s), QString());
        model.replace({u"a.ru"_s, u"b.ru"_s}); // a.ru back: a new entry, with nothing said of it
        QCOMPARE(tipOf(0), QString());
        QCOMPARE(tipOf(1), u"реестр: занято"_s);
        model.reset({u"b.ru"_s});
        QCOMPARE(tipOf(0), QString());
    }

    void aTipThatLooksLikeMarkupIsShownAsWritten()
    {
        // A registrar or state from a reply, or a page's words, must not be
        // drawn as markup in the tooltip: every character shows as it came.
        NameListModel model;
        model.reset({u"a.ru"_s, u"b.ru"_s});
        model.setRelease(u"a.ru"_s, u"регистратор: <b>R</b>"_s, false);
        model.setTip(u"b.ru"_s, u"реестр: занято"_s);
        const QString marked = model.data(model.index(0), Qt::ToolTipRole).toString();
        QVERIFY(marked.contains(u"&lt;b&gt;R&lt;/b&gt;"_s));
        QVERIFY(!marked.contains(u"<b>"_s));
        QCOMPARE(model.data(model.index(1), Qt::ToolTipRole).toString(), u"реестр: занято"_s);
    }
};

QTEST_GUILESS_MAIN(TestNameList)
#include "tst_namelist.moc"
