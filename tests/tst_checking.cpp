#include "checking/check_engine.h"
#include "checking/registrar_table.h"
#include "checking/run_journal.h"
#include "checking/time_left.h"
#include "ui/name_list_view.h"
#include "ui/text_field.h"
#include "ui/selection_window.h"
#include "ui/appraisal_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_browser.h"
#include "support/fake_source.h"
#include "support/fake_notices.h"
#include "support/focus.h"
#include "checking/check_settings.h"
#include "support/fake_desktop.h"
#include "support/web_test_main.h"
#include "common/paths.h"

#include <QDate>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include "support/program_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QList<RegistrarTable::Row> testRows()
{
    return {{u"http://r0/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s, u"Доменное имя свобо"_s},
            {u"http://r1/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"К сожален"_s, u"Поздравля"_s}};
}

const QString kTakenRow0 = u"Домен занят"_s;
const QString kFreeRow0 = u"Доменное имя свободно"_s;
const QString kFreeRow1 = u"Поздравляем!"_s;
const QString kUnreachable = u"Сервер не найден"_s;

// A whois page about a name, holding a marker.
QString about(const QString &name, const QString &marker)
{
    return u"<html><body><h1>%1</h1><p>%2</p></body></html>"_s.arg(name, marker);
}

} // namespace

class TestChecking : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    MainWindow *main = nullptr;
    SelectionWindow *w = nullptr;
    QList<FakeBrowser *> browsers; // one a registrar row
    FakeBrowser *browser = nullptr;    // row 0's
    RegistrarTable *table = nullptr;

    void press() { w->Command1->click(); }
    void tick() { w->checkRun()->tick(); }
    // The browser whose page is still on its way.
    FakeBrowser *loading() const
    {
        for (FakeBrowser *b : browsers)
            if (b->lastId != b->current.id)
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        main = new MainWindow;
        w = main->showSelection();
        table = new RegistrarTable(testRows());
        browsers.clear();
        w->setRegistrarTable(table, [this] {
            browsers.append(new FakeBrowser);
            return browsers.last();
        });
        browser = browsers.first();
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

    void unreachablePagesSlowTheRun()
    {
        w->List1->setNames({u"a.ru"_s});
        w->timerPodbor->setInterval(10);
        for (int expected : {1010, 2010, 2010}) {
            press();
            // The next page waits out the row's pace, which each slow page lengthened.
            QTRY_VERIFY_WITH_TIMEOUT(loading(), 15000);
            loading()->arrive(about(u"a.ru"_s, kUnreachable));
            QCOMPARE(w->timerPodbor->interval(), expected);
            QCOMPARE(w->Command1->text(), u"Подбор"_s); // its one name answered: the run is over
        }
        QCOMPARE(w->error->names(), (QStringList{u"a.ru"_s, u"a.ru"_s, u"a.ru"_s}));
        QCOMPARE(w->List1->names(), QStringList{u"a.ru"_s});
        QVERIFY(w->zanat->names().isEmpty() && w->svobod->names().isEmpty());
    }

    void twoNotificationsForOnePageClassifyOnce()
    {
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        browser->arrive(about(u"a.ru"_s, kFreeRow0));
        browser->arrive(about(u"a.ru"_s, kFreeRow0));
        QCOMPARE(w->svobod->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->List1->names(), QStringList{u"b.ru"_s});
        QCOMPARE(w->txt->text(), about(u"a.ru"_s, kFreeRow0));
    }

    void resultsGoToATableWithTheJournalsWord()
    {
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        browser->arrive(about(u"a.ru"_s, kTakenRow0));
        browsers[1]->arrive(about(u"b.ru"_s, kFreeRow1));
        const QString out = folder->filePath(u"results.csv"_s);
        desktop->answers = {out};
        w->mnuCsv->trigger();
        QCOMPARE(desktop->dialogs.last().title, u"Экспорт результатов в CSV"_s);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // the header and one line a name
        QVERIFY2(lines[1].startsWith(u"b.ru;Свободно;"_s), qPrintable(lines[1]));
        QVERIFY2(lines[1].contains(u";r1;"_s), qPrintable(lines[1])); // who said so
        QVERIFY(lines[1].contains(u"страница: «свободно»"_s));        // and what
        QVERIFY(lines[1].contains(QDate::currentDate().toString(u"yyyy-MM-dd"_s)));
        QVERIFY(lines[2].startsWith(u"a.ru;Занято;"_s));

        // The command line runs twice meanwhile: the window's names keep
        // what their own run said of them.
        for (int run = 0; run < 2; ++run) {
            RunJournal command(Paths::journalFile(), QString::fromUtf16(RunJournal::kCommand));
            RunJournal::State other;
            other.candidates = {u"b.ru"_s};
            command.begin(other);
            command.verdict({u"b.ru"_s, Classification::Outcome::Taken, 0, -1, 0, u"другой подбор"_s, 1, u"x"_s, false, 0});
            command.finish();
        }
        w->mnuCsv->trigger();
        QVERIFY(file.seek(0));
        const QString again = QString::fromUtf8(file.readAll().mid(3));
        QVERIFY2(again.contains(u";r1;"_s) && !again.contains(u"другой подбор"_s), qPrintable(again));
    }

    void filesDroppedOnTheListAreImported()
    {
        const QString path = folder->filePath(u"dropped.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one.ru, two.ru\r\n\"th,ree.ru\"\r\n");
        file.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        for (NameListView *list : {w->List1, main->appraisal()->List1}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &drop);
            QCOMPARE(list->names(), (QStringList{u"one.ru"_s, u"two.ru"_s, u"th,ree.ru"_s}));
        }
        // Not a file: the list takes nothing.
        QMimeData text;
        text.setText(u"x.ru"_s);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->List1->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void theVerdictFollowsItsNameNotTheSelection()
    {
        // The user clicks another entry while a's page loads; then exports
        // the remaining names, which selects the last one.
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        press();
        w->List1->select(1);
        desktop->answers = {folder->filePath(u"rest.txt"_s)};
        w->mnuExportVar->trigger();
        QCOMPARE(w->List1->selectedIndex(), 2);
        browser->arrive(about(u"a.ru"_s, kFreeRow0));
        QCOMPARE(w->svobod->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->List1->names(), (QStringList{u"b.ru"_s, u"c.ru"_s}));
        QCOMPARE(w->List1->selectedText(), u"c.ru"_s);
    }

    void timeLeft_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("tick");
        QTest::newRow("19, a half rounds to even 2") << 19 << u"C"_s << u"Осталось 2 минуты"_s
                                                     << u"Осталось 1.50 минуты"_s;
        QTest::newRow("18") << 18 << u"C"_s << u"Осталось 85 секунд"_s << u"Осталось 1.42 минуты"_s;
        QTest::newRow("13: exactly one minute") << 13 << u"C"_s << u"Осталось 60 секунд"_s
                                                << u"Осталось 60 секунд"_s;
        QTest::newRow("31: 2.5 rounds to even 2") << 31 << u"C"_s << u"Осталось 2 минуты"_s
                                                  << u"Осталось 2.50 минуты"_s;
        QTest::newRow("decimal comma reads whole minutes only")
            << 19 << u"ru_RU"_s << u"Осталось 2 минуты"_s << u"Осталось 90 секунд"_s;
        QTest::newRow("decimal comma, three minutes") << 37 << u"ru_RU"_s << u"Осталось 3 минуты"_s
                                                      << u"Осталось 3,00 минуты"_s;
        QTest::newRow("five minutes") << 61 << u"C"_s << u"Осталось 5 минут"_s << u"Осталось 5.00 минуты"_s;
        QTest::newRow("twenty-one minutes") << 253 << u"C"_s << u"Осталось 21 минута"_s << u"Осталось 21.00 минуты"_s;
        QTest::newRow("one candidate") << 1 << u"C"_s << u"Осталось 0 секунд"_s << u"Осталось 0 секунд"_s;
    }
    void timeLeft()
    {
        QFETCH(int, n);
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(QString, tick);
        QCOMPARE(TimeLeft::startText(n), start);
        QCOMPARE(TimeLeft::tickText(n, QLocale(locale)), tick);
        // The registries' queues count in seconds.
        QCOMPARE(TimeLeft::tickTextForSeconds(2), u"Осталось 2 секунды"_s);
        QCOMPARE(TimeLeft::tickTextForSeconds(21), u"Осталось 21 секунда"_s);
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
        for (FakeBrowser *b : std::as_const(browsers))
            QVERIFY(b->visits.isEmpty());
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

    void threeCandidatesWorkedOffOnTwoRows_data()
    {
        QTest::addColumn<bool>("noReport");
        QTest::newRow("no report") << true;
        QTest::newRow("with report") << false;
    }
    void threeCandidatesWorkedOffOnTwoRows()
    {
        QFETCH(bool, noReport);
        w->Check3->setChecked(noReport);
        w->timerPodbor->setInterval(10);
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        FakeNotices notices;
        leaveForAnotherProgram(); // the user is elsewhere while the run goes on
        press();
        // The rows take turns, each at its own pace.
        QCOMPARE(browser->visits, QStringList{u"http://r0/?q=a.ru"_s});
        QCOMPARE(browsers[1]->visits, QStringList{u"http://r1/?q=b.ru"_s});
        browser->arrive(about(u"a.ru"_s, kTakenRow0));
        browsers[1]->arrive(about(u"b.ru"_s, kFreeRow1));
        QTRY_COMPARE(browser->visits.size(), 2);
        QCOMPARE(browser->visits.last(), u"http://r0/?q=c.ru"_s);
        QVERIFY(w->timerPodbor->isActive());
        browser->arrive(about(u"c.ru"_s, kFreeRow0));
        // The last answer ends the run.
        QVERIFY(!w->timerPodbor->isActive());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->zanat->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->svobod->names(), (QStringList{u"b.ru"_s, u"c.ru"_s}));
        QCOMPARE(w->List1->count(), 0);
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QCOMPARE(QFile::exists(Paths::reportPageFile()), !noReport);
        QVERIFY(desktop->messages.isEmpty());
        // No window of the program had the focus: the desktop is told.
        QCOMPARE(notices.shown.size(), 1);
        QCOMPARE(notices.shown.first().notice.body, u"Свободны: 2, заняты: 1, с ошибками: 0"_s);
        // A press on the empty list says so.
        press();
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QVERIFY(!w->timerPodbor->isActive());
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"error"_s);
        QCOMPARE(desktop->messages.first().text, u"Вы не сформировали список доменных имён"_s);
    }

    void aNameWithoutProofStaysWithItsReason()
    {
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        browser->arrive(about(u"a.ru"_s, u"Загрузка…"_s));
        browsers[1]->arrive(about(u"b.ru"_s, kFreeRow1));
        QVERIFY(!w->timerPodbor->isActive());
        QCOMPARE(w->List1->names(), QStringList{u"a.ru"_s});
        QCOMPARE(w->svobod->names(), QStringList{u"b.ru"_s});
        const QString why = w->List1->model()->index(0, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(why.startsWith(u"на странице нет ответа"_s), qPrintable(why));
        QVERIFY(w->svobod->model()->index(0, 0).data(Qt::ToolTipRole).toString().startsWith(u"r1: страница"_s));
        // "Подбор" over the leftover name checks it again.
        w->timerPodbor->setInterval(10);
        press();
        QVERIFY(w->timerPodbor->isActive());
        QTRY_VERIFY(loading());
        FakeBrowser *again = loading();
        again->arrive(about(u"a.ru"_s, again == browser ? kTakenRow0 : u"К сожалению, занят"_s));
        QCOMPARE(w->zanat->names(), QStringList{u"a.ru"_s});
        QVERIFY(!w->timerPodbor->isActive());
    }

    void theRunWaitsForItsLastPage()
    {
        w->List1->setNames({u"a.ru"_s});
        press();
        for (int i = 0; i < 5; ++i)
            tick();
        QVERIFY(w->timerPodbor->isActive());
        QCOMPARE(w->Command1->text(), u"Остановить подбор"_s);
        browser->arrive(about(u"a.ru"_s, kFreeRow0));
        QCOMPARE(w->svobod->names(), QStringList{u"a.ru"_s});
        QVERIFY(!w->timerPodbor->isActive());
    }

    void aSecondRunKeepsTheBar()
    {
        w->timerPodbor->setInterval(10);
        w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
        press();
        browser->arrive(about(u"a.ru"_s, kTakenRow0));
        browsers[1]->arrive(about(u"b.ru"_s, u"К сожалению, занят"_s));
        QCOMPARE(w->ProgressBar1->value(), 1);
        QVERIFY(!w->timerPodbor->isActive());

        w->List1->setNames({u"c.ru"_s, u"d.ru"_s, u"e.ru"_s});
        press();
        QCOMPARE(w->ProgressBar1->maximum(), 2);
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(loading());
            FakeBrowser *b = loading();
            const QString visit = b->visits.last();
            b->arrive(about(visit.mid(visit.indexOf(u'=') + 1), b == browser ? kTakenRow0 : u"К сожалению, занят"_s));
        }
        QCOMPARE(w->zanat->names().size(), 5);
        QCOMPARE(w->ProgressBar1->value(), 2);
    }

    void offlineTheLabelSaysTheRegistriesDecide()
    {
        // The shipped default: page and registry, rows that check themselves.
        QSettings(CheckSettings::file(), QSettings::IniFormat).setValue(u"check/source"_s, 0);
        w->applySettings();
        RegistrarTable checked({{u"http://r0/?q="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s, u"known.ru"_s}});
        browsers.clear();
        w->setRegistrarTable(&checked, [this] {
            browsers.append(new FakeBrowser);
            return browsers.last();
        });
        auto *registry = new FakeSource(CheckSource::Role::Registry, FakeSource::info(u"reg"_s), w->clock(),
                                        [](const QString &) { return Answer{Answer::Free, u"не зарегистрирован"_s}; });
        w->setRegistrySources({registry});
        w->Check3->setChecked(true);
        w->timerPodbor->setInterval(5);
        w->List1->setNames({u"a.ru"_s, u"b.com"_s});
        press();
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(loading());
            loading()->deliver([] {
                PageLoad p;
                p.delivery = Delivery::Broken;
                p.reason = u"сервер не найден"_s;
                return p;
            }());
        }
        QTRY_VERIFY(!w->timerPodbor->isActive());
        QCOMPARE(w->svobod->names(), (QStringList{u"a.ru"_s, u"b.com"_s}));
        QVERIFY2(w->Label10->text().startsWith(u"Страницы регистраторов не отвечают: проверка по реестрам"_s),
                 qPrintable(w->Label10->text()));
        QCOMPARE(desktop->messages.size(), 1); // one summary, at the end
        QVERIFY(desktop->messages.first().text.contains(u"r0 не отвечает"_s));
    }
};

TARVELIN_WEB_TEST_MAIN(TestChecking)
#include "tst_checking.moc"
