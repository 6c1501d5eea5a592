// Opens the program's windows with a little data in them and saves a picture
// of the whole screen after each step, for a look at how they come out.
// Run under a virtual X server: xvfb-run -s "-screen 0 1280x900x24" screenshots DIR
#include "ui/desktop_qt.h"
#include "ui/qt_russian.h"
#include "ui/name_list_view.h"
#include "checking/check_engine.h"
#include "checking/registrar_table.h"
#include "support/fake_browser.h"
#include "support/fake_source.h"
#include "ui/selection_window.h"
#include "ui/zone_field.h"
#include "ui/appraisal_window.h"
#include "viewer/report_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "ui/settings_window.h"
#include "ui/wordbase_window.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QFileDialog>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QString folder;
void shoot(const QString &name)
{
    QTest::qWait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + u".png"_s);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/shots"_s;
    QDir().mkpath(folder);
    installQtRussian();
    QtDesktopServices desktop;
    DesktopServices::install(&desktop);

    MainWindow window;
    window.resize(1200, 820);
    window.move(0, 0);
    window.show();
    shoot(u"main"_s);

    SelectionWindow *selection = window.showSelection();
    selection->key1->setText(u"shop"_s);
    selection->key2->setText(u"best"_s);
    for (int z : {0, 2, 3})
        selection->List3->item(z)->setSelected(true);
    selection->otherZones->setText(u"io, рус"_s);
    selection->formList();
    selection->zanat->setNames({u"shop.ru"_s, u"bestshop.com"_s});
    selection->svobod->setNames({u"shopbest.net"_s});
    shoot(u"selection"_s);

    // The menu of a free name, as a right-click opens it.
    const QPoint onName = selection->svobod->visualRect(selection->svobod->model()->index(0, 0)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onName,
                                 selection->svobod->viewport()->mapToGlobal(onName));
    QCoreApplication::sendEvent(selection->svobod->viewport(), &rightClick);
    shoot(u"selection-menu"_s);
    if (QMenu *menu = selection->svobod->openMenu())
        menu->close();

    selection->Combo1->setCurrentIndex(2);
    shoot(u"selection-base"_s);
    selection->Combo1->setCurrentIndex(0);

    WordBaseWindow *editor = window.showWordBase();
    editor->Combo1->setCurrentIndex(1);
    editor->openCategory();
    editor->List1->select(2);
    editor->parentWidget()->move(630, 0);
    shoot(u"wordbase"_s);
    editor->closeWindow();

    window.showAbout();
    shoot(u"about"_s);

    // The registries of the other zones are listed too.
    emit selection->otherZones->editingFinished();
    SettingsWindow *settings = window.showSettings();
    settings->parentWidget()->move(300, 40);
    shoot(u"settings"_s);
    settings->closeWindow();
    selection->otherZones->clear();
    emit selection->otherZones->editingFinished();

    // Completion of a zone being typed.
    selection->otherZones->setFocus();
    selection->otherZones->setText(u"io, on"_s);
    emit selection->otherZones->textEdited(selection->otherZones->text());
    shoot(u"selection-zones"_s);
    selection->otherZones->clear();

    // Taken names' dates: a clock beside one freeing within a month, the
    // list in release order, and the names freeing soon in the report.
    selection->Check1->setChecked(false);
    selection->zanat->setNames({u"shop.ru"_s, u"bestshop.com"_s, u"my-shop.net"_s, u"shop-best.ru"_s});
    selection->svobod->setNames({u"shopbest.net"_s, u"shop24.ru"_s, u"bestshop.info"_s});
    const QDate today = QDate::currentDate();
    NameDates renewable;
    renewable.created = QDate(2004, 3, 2);
    renewable.paidTill = today.addDays(80);
    renewable.freeDate = today.addDays(111);
    renewable.paidTillFrees = true;
    renewable.states = {u"REGISTERED"_s, u"DELEGATED"_s};
    renewable.registrar = u"REGRU-RU"_s;
    NameDates leaving = renewable;
    leaving.paidTill = today.addDays(-9);
    leaving.freeDate = today.addDays(21);
    leaving.states = {u"REGISTERED"_s, u"NOT DELEGATED"_s};
    NameDates pending;
    pending.states = {u"pending delete"_s};
    pending.stateSince = today.addDays(-2);
    selection->checkRun()->keepDates(u"shop.ru"_s, renewable);
    selection->checkRun()->keepDates(u"shop-best.ru"_s, leaving);
    selection->checkRun()->keepDates(u"my-shop.net"_s, pending);
    const QPoint onTaken = selection->zanat->visualRect(selection->zanat->model()->index(0, 0)).center();
    QContextMenuEvent takenClick(QContextMenuEvent::Mouse, onTaken, selection->zanat->viewport()->mapToGlobal(onTaken));
    QCoreApplication::sendEvent(selection->zanat->viewport(), &takenClick);
    shoot(u"selection-taken-menu"_s);
    if (QMenu *menu = selection->zanat->openMenu()) {
        for (QAction *action : menu->actions())
            if (action->objectName() == u"byRelease"_s)
                action->trigger();
        menu->close();
    }
    shoot(u"selection-taken-dates"_s);
    if (auto *order = selection->findChild<QWidget *>(u"releaseList"_s))
        order->close();
    selection->makeReport();
    QTest::qWait(2500);
    shoot(u"report"_s);
    // Its end: the names that free soon, after the free ones.
    if (auto *page = window.openReportViewer()->findChild<QWidget *>(u"wb"_s)) {
        QWidget *keys = page->focusProxy() ? page->focusProxy() : page;
        QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(page->width() - 40, page->height() / 2));
        QTest::keyClick(keys, Qt::Key_End);
    }
    shoot(u"report-soon"_s);

    // A long report, then where its first group of rows meets the next.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many.append(u"svobodnoe-imya%1.ru"_s.arg(i));
    selection->svobod->setNames(many);
    selection->makeReport();
    QTest::qWait(3000);
    shoot(u"report-long"_s);
    if (auto *page = window.openReportViewer()->findChild<QWidget *>(u"wb"_s)) {
        QWidget *keys = page->focusProxy() ? page->focusProxy() : page;
        QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(page->width() - 40, page->height() / 2));
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(keys, Qt::Key_PageDown);
    }
    shoot(u"report-long-middle"_s);

    window.openReportViewer()->close();
    selection->mnuOtsenka->trigger();
    shoot(u"appraisal"_s);
    window.appraisal()->appraise();
    QTest::qWait(2500);
    shoot(u"appraisal-page"_s);

    // A run in progress whose services both asked for a pause, and the
    // question a window asks after a run was cut short.
    window.openReportViewer()->close();
    QList<FakeBrowser *> browsers;
    RegistrarTable rows(RegistrarTable::builtInRows());
    selection->setRegistrarTable(&rows, [&browsers] {
        browsers.append(new FakeBrowser);
        return browsers.last();
    });
    selection->checkRun()->setMode(CheckSettings::PageOnly); // no registry is asked here
    selection->List1->setNames({u"shopbest.ru"_s, u"bestshop.ru"_s, u"shop-best.com"_s});
    selection->Command1->click();
    PageLoad limited;
    limited.delivery = Delivery::HttpError;
    limited.status = 429;
    limited.retryAfterSeconds = 90;
    // Each row checks itself first: both are told to wait.
    for (FakeBrowser *browser : std::as_const(browsers))
        browser->deliver(limited);
    selection->checkRun()->tick();
    shoot(u"selection-pause"_s);
    selection->Command1->click();

    // Offline: the rows give up, and the label says the registries decide.
    browsers.clear();
    selection->setRegistrarTable(&rows, [&browsers] {
        browsers.append(new FakeBrowser);
        return browsers.last();
    });
    selection->checkRun()->setMode(CheckSettings::PageAndRegistry);
    CheckSource::Info registry = FakeSource::info(u"reg"_s);
    registry.publishedPerSecond = registry.defaultPerSecond = 25.0 / 60; // a WHOIS server's pace
    selection->setRegistrySources({new FakeSource(CheckSource::Role::Registry, registry, selection->clock())});
    selection->Command1->click();
    PageLoad offline;
    offline.delivery = Delivery::Broken;
    offline.reason = u"сервер не найден"_s;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (FakeBrowser *browser : std::as_const(browsers))
            if (browser->lastId != browser->current.id)
                browser->deliver(offline);
        QTest::qWait(4000);
    }
    selection->checkRun()->tick();
    shoot(u"selection-offline"_s);
    selection->Command1->click();

    // The word base editor's question before a category goes, and the
    // import dialog, as the user sees them.
    WordBaseWindow *base = window.showWordBase();
    base->Combo1->setCurrentIndex(1);
    base->openCategory();
    QMessageBox ask(QMessageBox::Question, base->windowTitle(),
                    u"Удалить категорию «%1» и %2?"_s.arg(base->Combo1->currentText(),
                                                          WordBaseWindow::wordCount(base->List1->count())),
                    QMessageBox::Yes | QMessageBox::No, &window);
    ask.show();
    shoot(u"wordbase-question"_s);
    ask.close();
    base->closeWindow();
    QFileDialog *files = QtDesktopServices::fileDialog(&window, u"Импорт списков"_s, textFileFilter(), false);
    files->setDirectory(QDir::homePath());
    files->show();
    shoot(u"file-dialog"_s);
    files->findChild<QComboBox *>(u"fileTypeCombo"_s)->showPopup();
    shoot(u"file-dialog-types"_s);
    delete files;

    QMessageBox question(QMessageBox::Question, selection->windowTitle(),
                         u"Продолжить прерванный подбор?"_s, QMessageBox::Yes | QMessageBox::No, &window);
    question.show();
    shoot(u"question"_s);
    question.close();
    DesktopServices::install(nullptr);
    return 0;
}
