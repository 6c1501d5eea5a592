#include "checking/check_run.h"
#include "checking/classification.h"
#include "checking/registrar_table.h"
#include "checking/time_left.h"
#include "common/name_list_view.h"
#include "common/text_field.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_browser.h"
#include "support/fake_desktop.h"
#include "support/web_test_main.h"
#include "common/paths.h"

#include <QFile>
#include "support/program_folder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QList<RegistrarTable::Row> testRows()
{
    return {{u"http://r0/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s, u"Доменное имя свобо"_s},
            {u"http://r1/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"К сожален"_s, u"Поздравля"_s}};
}

const QString kTakenRow0 = u"<p>Домен занят</p>"_s;
const QString kFreeRow0 = u"<p>Доменное имя свободно</p>"_s;
const QString kFreeRow1 = u"<p>Поздравляем!</p>"_s;
const QString kUnreachable = u"<h1>Сервер не найден</h1>"_s;

} // namespace

class TestChecking : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    MainWindow *main = nullptr;
    SelectionWindow *w = nullptr;
    FakeBrowser *browser = nullptr;
    RegistrarTable *table = nullptr;

    void press() { w->Command1->click(); }
    void tick() { w->checkRun()->tick(); }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        main = new MainWindow;
        w = main->showSelection();
        browser = new FakeBrowser(w);
        table = new RegistrarTable(testRows());
        w->setBrowser(browser);
        w->setRegistrarTable(table);
    }
    void cleanup()
    {
        delete main;
        delete table;
        delete desktop;
        delete folder;
    }

    void registrarTable()
    {
        RegistrarTable t(RegistrarTable::builtInRows());
        QCOMPARE(t.currentRow(), -1);
        QVERIFY(t.checkPrefix().isEmpty() && t.takenMarker().isEmpty() && t.freeMarker().isEmpty());
        QCOMPARE(t.registrationUrl(u"a.ru"_s), u"a.ru"_s);
        t.selectRow(0);
        QVERIFY(t.checkUrl(u"a b.ru"_s).endsWith(u"/whois/?query=a b.ru"_s));
        QCOMPARE(t.takenMarker(), u"Домен зан"_s);
        const QString reg0 = t.registrationUrl(u"a.ru"_s);
        QVERIFY(reg0.endsWith(u"/manager/registration.cgi?step=new_srv&new_domain=a.ru&Next=1"_s));
        QVERIFY(reg0.startsWith(u"https://"_s));
        t.advance();
        QCOMPARE(t.currentRow(), 1);
        QVERIFY(t.checkUrl(u"a.ru"_s).startsWith(u"http://"_s));
        QVERIFY(t.checkUrl(u"a.ru"_s).endsWith(u"/index.php?domain=a.ru"_s));
        QCOMPARE(t.freeMarker(), u"Поздравля"_s);
        QCOMPARE(t.registrationUrl(u"a.ru"_s), reg0);
        t.advance();
        QCOMPARE(t.currentRow(), 0);
        QCOMPARE(t.freeMarker(), u"Доменное имя свобо"_s);
    }

    void classification_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QStringList>("takenAfter");
        QTest::addColumn<QStringList>("freeAfter");
        QTest::addColumn<QStringList>("failedAfter");
        QTest::addColumn<bool>("removed");

        const QStringList none;
        const QStringList cand{u"cand.ru"_s};
        QTest::newRow("taken marker as a word prefix")
            << u"Домен занят другим"_s << 0 << none << cand << none << none << true;
        QTest::newRow("taken marker in another letter case")
            << u"ДОМЕН ЗАНЯТ"_s << 0 << none << none << none << none << false;
        QTest::newRow("row 1's free marker with row 1 current")
            << kFreeRow1 << 1 << none << none << cand << none << true;
        QTest::newRow("row 1's free marker with row 0 current")
            << kFreeRow1 << 0 << none << none << none << none << false;
        QTest::newRow("both markers: taken only, no empty free entry")
            << kTakenRow0 + kFreeRow0 << 0 << none << cand << none << none << true;
        QTest::newRow("unreachable: failed, candidate stays")
            << kUnreachable << 0 << none << none << none << cand << false;
        QTest::newRow("taken a, b, c and b again")
            << kTakenRow0 << 0 << QStringList{u"a"_s, u"CAND.RU"_s, u"c"_s}
            << QStringList{u"a"_s, u"c"_s, u"cand.ru"_s} << none << none << true;
        QTest::newRow("taken a, b, c and a again")
            << kTakenRow0 << 0 << QStringList{u"cand.ru"_s, u"b"_s, u"c"_s}
            << QStringList{u"cand.ru"_s, u"b"_s, u"c"_s} << none << none << true;
    }
    void classification()
    {
        QFETCH(QString, page);
        QFETCH(int, row);
        QFETCH(QStringList, taken);
        QFETCH(QStringList, takenAfter);
        QFETCH(QStringList, freeAfter);
        QFETCH(QStringList, failedAfter);
        QFETCH(bool, removed);

        table->selectRow(row);
        w->List1->setNames({u"first.ru"_s, u"cand.ru"_s, u"last.ru"_s});
        w->List1->select(1);
        w->zanat->setNames(taken);
        browser->arrive(page);
        QCOMPARE(w->txt->text(), page);
        QCOMPARE(w->zanat->names(), takenAfter);
        QCOMPARE(w->svobod->names(), freeAfter);
        QCOMPARE(w->error->names(), failedAfter);
        QCOMPARE(w->List1->names().contains(u"cand.ru"_s), !removed);
        QCOMPARE(w->List1->count(), removed ? 2 : 3);
        for (NameListView *list : {w->zanat, w->svobod, w->error})
            QCOMPARE(list->selectedIndex(), list->count() - 1);
    }

    void unreachablePagesSlowTheRun()
    {
        table->selectRow(0);
        w->List1->setNames({u"a.ru"_s});
        for (int expected : {1900, 2900, 2900}) {
            w->List1->select(0);
            browser->arrive(kUnreachable);
            QCOMPARE(w->timerPodbor->interval(), expected);
        }
        QCOMPARE(w->error->names(), (QStringList{u"a.ru"_s, u"a.ru"_s, u"a.ru"_s}));
        QCOMPARE(w->List1->names(), QStringList{u"a.ru"_s});
    }

    void twoNotificationsForOnePageClassifyOnce()
    {
        table->selectRow(0);
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        w->List1->select(0);
        browser->arrive(kFreeRow0);
        browser->arrive(kFreeRow0);
        QCOMPARE(w->svobod->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->List1->names(), QStringList{u"b.ru"_s});
    }

    void timeLeft_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("tick");
        QTest::newRow("19, a half rounds to even 2") << 19 << u"C"_s << u"Осталось 2 минут"_s
                                                     << u"Осталось 1.50 минут"_s;
        QTest::newRow("18") << 18 << u"C"_s << u"Осталось 85 секунд"_s << u"Осталось 1.42 минут"_s;
        QTest::newRow("13: exactly one minute") << 13 << u"C"_s << u"Осталось 60 секунд"_s
                                                << u"Осталось 60.00 секунд"_s;
        QTest::newRow("31: 2.5 rounds to even 2") << 31 << u"C"_s << u"Осталось 2 минут"_s
                                                  << u"Осталось 2.50 минут"_s;
        QTest::newRow("decimal comma reads whole minutes only")
            << 19 << u"ru_RU"_s << u"Осталось 2 минут"_s << u"Осталось 90,00 секунд"_s;
        QTest::newRow("decimal comma, three minutes") << 37 << u"ru_RU"_s << u"Осталось 3 минут"_s
                                                      << u"Осталось 3,00 минут"_s;
        QTest::newRow("one candidate") << 1 << u"C"_s << u"Осталось 0 секунд"_s
                                       << u"Осталось 0.00 секунд"_s;
    }
    void timeLeft()
    {
        QFETCH(int, n);
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(QString, tick);
        QCOMPARE(TimeLeft::startText(n), start);
        QCOMPARE(TimeLeft::tickText(n, QLocale(locale)), tick);
    }

    void pressWithNothingToCheck()
    {
        press();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().title, u"Error"_s);
        QCOMPARE(desktop->messages.first().text, u"Вы не сформировали список доменных имён"_s);
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QVERIFY(!w->timerPodbor->isActive());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(table->currentRow(), 0);
        QVERIFY(browser->visits.isEmpty());
    }

    void pressFormsFromKeywordOne()
    {
        w->List3->item(0)->setSelected(true);
        w->key1->setText(u"shop"_s);
        press();
        QCOMPARE(w->List1->names(), QStringList{u"shop.ru"_s});
        QVERIFY(w->key1->text().isEmpty());
        QCOMPARE(w->Command1->text(), u"Остановить подбор"_s);
        QVERIFY(w->timerPodbor->isActive());
        QVERIFY(!w->ProgressBar1->isHidden());
        QCOMPARE(w->Label10->text(), u"Осталось 0 секунд"_s);
        QCOMPARE(browser->visits, QStringList{u"http://r0/?q=shop.ru"_s});
        press();
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QVERIFY(!w->timerPodbor->isActive());
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(w->Label10->isHidden());
    }

    void threeCandidatesWorkedOffWithAlternatingRows_data()
    {
        QTest::addColumn<bool>("noReport");
        QTest::newRow("no report") << true;
        QTest::newRow("with report") << false;
    }
    void threeCandidatesWorkedOffWithAlternatingRows()
    {
        QFETCH(bool, noReport);
        w->Check3->setChecked(noReport);
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        press();
        browser->arrive(kTakenRow0);
        for (int i = 0; i < 3; ++i)
            tick(); // the first run advances at its third tick
        browser->arrive(kFreeRow1);
        tick();
        tick();
        browser->arrive(kFreeRow0);
        QCOMPARE(browser->visits,
                 (QStringList{u"http://r0/?q=a.ru"_s, u"http://r1/?q=b.ru"_s, u"http://r0/?q=c.ru"_s}));
        QVERIFY(w->timerPodbor->isActive());
        tick();
        QVERIFY(!w->timerPodbor->isActive());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->zanat->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->svobod->names(), (QStringList{u"b.ru"_s, u"c.ru"_s}));
        QCOMPARE(w->List1->count(), 0);
        QCOMPARE(w->Command1->text(), noReport ? u"Остановить подбор"_s : u"Подбор"_s);
        QCOMPARE(QFile::exists(Paths::reportPageFile()), !noReport);
        // Without a report the press stops the run; after one it starts on an
        // empty list, and says so.
        desktop->messages.clear();
        press();
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QVERIFY(!w->timerPodbor->isActive());
        if (noReport) {
            QVERIFY(desktop->messages.isEmpty());
        } else {
            QCOMPARE(desktop->messages.size(), 1);
            QCOMPARE(desktop->messages.first().kind, u"error"_s);
            QCOMPARE(desktop->messages.first().title, u"Error"_s);
            QCOMPARE(desktop->messages.first().text, u"Вы не сформировали список доменных имён"_s);
        }
    }

    void anUnclassifiedCandidateIsVisitedAgain()
    {
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        for (int i = 0; i < 3; ++i)
            tick();
        browser->arrive(kFreeRow1);
        tick();
        tick();
        QCOMPARE(browser->visits, (QStringList{u"http://r0/?q=a.ru"_s, u"http://r1/?q=b.ru"_s,
                                               u"http://r0/?q=a.ru"_s}));
        tick();
        QVERIFY(!w->timerPodbor->isActive());
        QCOMPARE(w->List1->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->svobod->names(), QStringList{u"b.ru"_s});
    }

    void oneCandidateEndsAtTheFirstTickAndLatePagesStillCount()
    {
        w->List1->setNames({u"a.ru"_s});
        press();
        tick();
        QVERIFY(!w->timerPodbor->isActive());
        browser->arrive(kFreeRow0);
        QCOMPARE(w->svobod->names(), QStringList{u"a.ru"_s});
    }

    void aSecondRunAdvancesAtItsSecondTickAndKeepsTheBar()
    {
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        for (int i = 0; i < 3; ++i)
            tick();
        QCOMPARE(browser->visits.size(), 2);
        QCOMPARE(w->ProgressBar1->value(), 1);
        tick(); // b is the last entry: the run ends
        QVERIFY(!w->timerPodbor->isActive());
        press(); // caption was left at "Остановить подбор": this stops
        QCOMPARE(w->checkRun()->tickCounter(), 1);

        w->List1->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        press();
        tick();
        QCOMPARE(browser->visits.size(), 3);
        tick();
        QCOMPARE(browser->visits.size(), 4);
        QCOMPARE(w->ProgressBar1->value(), 2);
        QCOMPARE(w->ProgressBar1->maximum(), 2);
    }
};

TARVELIN_WEB_TEST_MAIN(TestChecking)
#include "tst_checking.moc"
