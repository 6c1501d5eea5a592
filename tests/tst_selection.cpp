/*
 * Qt Test cases for the domain-name selection window, each run against a fresh MainWindow,
 * FakeDesktop and selection window that init() builds and cleanup() deletes. Tests drive widgets
 * found by object name through clicks, keys, triggered actions and sent context-menu events. They
 * read results back from the name lists, from the fake desktop's recorded messages, dialogs and
 * opened URLs, from the clipboard and from FakeNotices. Helpers mark zones in List3, map a list
 * name to its view and right-click a row. A two-service registrar table lets a test see which
 * service an opened address came from.
 */
#include "ui/appraisal_window.h"
#include "checking/registrar_table.h"
#include "ui/name_list_view.h"
#include "ui/text_field.h"
#include "ui/selection_window.h"
#include "shell/artwork.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/focus.h"
#include "support/fake_notices.h"
#include "support/program_folder.h"
#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "common/name_list_model.h"
#include "ui/zone_field.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Holds what every test slot shares; desktop, main and w are rebuilt before each slot, so no slot
// sees another's windows, lists or messages.
class TestSelection : public QObject
{
    Q_OBJECT

    // The program's files (journal, settings) go to a folder of the test's own.
    ProgramFolder folder{{QStringLiteral("temp")}};

    // Records messages, dialogs and opened URLs, which the tests check in place of anything shown
    // on screen.
    FakeDesktop *desktop = nullptr;
    // Only main and desktop are deleted in cleanup; w is never deleted on its own.
    MainWindow *main = nullptr;
    // Returned by showSelection in init; it sits in a QMdiSubWindow of main's workspace, as the
    // notice-click test relies on.
    SelectionWindow *w = nullptr;

    // Adds the given List3 rows to the selection without clearing earlier marks. Rows must lie
    // within the seven zones. Row 0 is RU and row 6 is BIZ; mark({0, 2}) with the keyword "shop"
    // forms shop.ru and then shop.com.
    void mark(std::initializer_list<int> zones)
    {
        for (int z : zones)
            w->List3->item(z)->setSelected(true);
    }

    // Maps a test-row name to a view. "appraisal" is the appraisal module's list, which is not a
    // child of w; any other name is looked up among w's children, and callers QVERIFY the result.
    NameListView *listNamed(const QString &name) const
    {
        if (name == u"appraisal")
            return main->appraisal()->List1;
        return w->findChild<NameListView *>(name);
    }

    // A right-click on a row of the list, as the mouse gives it.
    QMenu *rightClick(NameListView *list, int row)
    {
        // A row of 0 or more aims at the centre of that row. A negative row aims two pixels inside
        // the viewport's bottom-right corner, which is below the last name when the list is short.
        const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 0)).center()
                                   : QPoint(list->viewport()->width() - 2, list->viewport()->height() - 2);
        // The position is in viewport coordinates; the global one is mapped from it, as a real
        // mouse event carries both.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // Delivered synchronously to the viewport, where an item view receives its context-menu
        // events.
        QCoreApplication::sendEvent(list->viewport(), &event);
        // The tests read a null result as "no menu was opened".
        return list->openMenu();
    }

    // Two services with addresses of their own, so the test sees which one
    // the menu used.
    static QList<RegistrarTable::Row> testServices()
    {
        // In each row the first address is where checkUrl appends the name as query=. The second
        // and third frame the name in registrationUrl (new_domain=…&Next=1 for the first service).
        // The differing hosts show which service a menu used.
        return {
            {u"https://one.test/whois/?query="_s, u"https://one.test/reg.cgi?step=new&new_domain="_s,
             u"&Next=1"_s, u"Домен зан"_s, u"свобо"_s},
            {u"https://two.test/index.php?domain="_s, u"https://two.test/buy?name="_s, u"&from=2"_s,
             u"Занят"_s, u"Свобод"_s},
        };
    }
    // Reassigned rather than rebuilt in init, so each test starts from the table's initial row
    // while the address handed to setRegistrarTable stays the same.
    RegistrarTable table{testServices()};

private slots:
    void init()
    {
        // Undoes any selectRow an earlier test made.
        table = RegistrarTable(testServices());
        desktop = new FakeDesktop;
        main = new MainWindow;
        main->show();
        // Opens the selection window through the main window, as the menu would.
        w = main->showSelection();
    }
    void cleanup()
    {
        // main goes before desktop, so the fake desktop outlives every window that may still
        // report to it while closing.
        delete main;
        delete desktop;
    }

    void freshWindowState()
    {
        QCOMPARE(w->windowTitle(), u"Программа подбора доменных имён"_s);
        // Each object the window must expose by name; a missing one fails with its name through
        // QVERIFY2.
        const QStringList names{u"key1"_s, u"key2"_s, u"Combo1"_s, u"List3"_s, u"List1"_s,
                                u"zanat"_s, u"svobod"_s, u"error"_s, u"Check1"_s, u"Check3"_s,
                                u"Command1"_s, u"Command2"_s, u"MagicButton1"_s, u"MagicButton2"_s,
                                u"podbor"_s, u"lkav"_s, u"txt"_s, u"textOtch"_s, u"Timer1"_s,
                                u"timerPodbor"_s, u"Frame1"_s, u"Frame3"_s, u"Combo2"_s,
                                u"MagicButton3"_s, u"Text1"_s, u"Label14"_s, u"Label10"_s,
                                u"ProgressBar1"_s, u"Label11"_s, u"Label13"_s};
        for (const QString &name : names)
            QVERIFY2(w->findChild<QObject *>(name), qPrintable(name));
        // Menu actions are checked the same way, as QAction children of the window.
        for (const QString &name : {u"mnuImport"_s, u"mnuBez"_s, u"mnuS"_s, u"mnuExport"_s,
                                    u"mnuFree"_s, u"mnuZanat"_s, u"mnuOtsenka"_s, u"mnuExportVar"_s,
                                    u"mnuExit"_s, u"mnuBaze"_s, u"mnuOtchet"_s, u"mnuAbout"_s,
                                    u"mnuHelp"_s, u"mnuFile"_s, u"mnubaza"_s, u"mnuSpr"_s})
            QVERIFY2(w->findChild<QAction *>(name), qPrintable(name));

        QVERIFY(w->Check1->isChecked());
        QVERIFY(w->Check3->isChecked());
        QCOMPARE(w->Combo1->currentIndex(), 0);
        QCOMPARE(w->Combo1->count(), 4);
        QCOMPARE(w->Combo1->currentText(), u"Стандартный подбор"_s);
        // Seven zones, none marked, so forming does nothing until a test marks some.
        QCOMPARE(w->List3->count(), 7);
        QCOMPARE(w->List3->item(6)->text(), u"BIZ"_s);
        QVERIFY(w->List3->selectedItems().isEmpty());
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QCOMPARE(w->Command2->text(), u"Формирование списка"_s);
        QCOMPARE(w->lkav->text(), u"\""_s);
        // The run timer ticks every 900 ms and stays stopped until a run starts.
        QCOMPARE(w->timerPodbor->interval(), 900);
        QVERIFY(!w->timerPodbor->isActive());
        QVERIFY(w->Frame3->isHidden());
        QVERIFY(w->Text1->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(w->Label10->isHidden());
        QVERIFY(w->error->isHidden());
        QVERIFY(!w->txt->isVisible());
    }

    void formingAppendsAndRemovesDuplicates()
    {
        // RU and COM.
        mark({0, 2});
        w->key1->setText(u"shop"_s);
        w->Command2->click();
        // One name per marked zone, in the order of List3.
        QCOMPARE(w->List1->names(), (QStringList{u"shop.ru"_s, u"shop.com"_s}));
        // podbor shows the last name formed.
        QCOMPARE(w->podbor->text(), u"shop.com"_s);
        QCOMPARE(w->key1->text(), u"shop"_s); // the button empties nothing
        w->Command2->click();
        // The second click forms the same two names, and none is added twice.
        QCOMPARE(w->List1->count(), 2);
        QVERIFY(desktop->messages.isEmpty());
    }

    void otherZonesFollowTheSevenInTheOrderTyped()
    {
        // The other zones are kept in the settings, which the next tests' windows read.
        struct Forget
        {
            // Runs at scope exit even when a failed QCOMPARE returns early, so the saved other
            // zones never leak into later tests.
            ~Forget()
            {
                CheckSettings settings = CheckSettings::load();
                settings.otherZones.clear();
                QString error;
                // The error text is not checked; cleanup is done on a best-effort basis.
                settings.save(&error);
            }
        } forget;
        mark({0});
        // Comma and space separators, upper case and a leading dot are all accepted: this gives
        // io, рус and dev.
        w->otherZones->setText(u"io, рус .DEV"_s);
        w->key1->setText(u"тест"_s);
        w->Command2->click();
        QVERIFY(desktop->messages.isEmpty());
        const QStringList names = w->List1->names();
        // The Latin spellings under the Latin zones, the keyword as typed under .рус.
        QCOMPARE(names.mid(0, 3), (QStringList{u"test.ru"_s, u"test.io"_s, u"test.dev"_s}));
        // The Cyrillic zone comes after the other zones and takes the keyword as typed, not its
        // Latin spelling.
        QCOMPARE(names.last(), u"тест.рус"_s);
        // No other name ends in .рус; Latin spellings never go under it.
        for (const QString &name : names)
            QVERIFY2(!name.endsWith(u".рус"_s) || name == u"тест.рус"_s, qPrintable(name));
        // Kept for the next time the window opens, in ASCII.
        QMetaObject::invokeMethod(w->otherZones, "editingFinished");
        // Saved in the order typed, each with a leading dot, and with the Cyrillic zone in its
        // IDNA ASCII form.
        QCOMPARE(CheckSettings::load().otherZones, (QStringList{u".io"_s, u".xn--p1acf"_s, u".dev"_s}));

        // A zone that does not exist is said before any name is formed.
        w->List1->clear();
        // One known and one unknown zone: the whole form is refused.
        w->otherZones->setText(u"io, nosuch"_s);
        w->Command2->click();
        QCOMPARE(desktop->messages.size(), 1);
        // The message names the bad zone in guillemets.
        QVERIFY(desktop->messages.first().text.contains(u"«nosuch»"_s));
        QCOMPARE(w->List1->count(), 0);
        // So is it for an import with zones, before any file is asked for.
        w->mnuS->trigger();
        // The import via mnuS checks zones first: a second message, and no file dialog opened.
        QCOMPARE(desktop->messages.size(), 2);
        QVERIFY(desktop->dialogs.isEmpty());
    }

    void missingKeywordsAndMissingZones()
    {
        w->Command2->click();
        // Command2 with no keyword and no marked zone stays silent.
        QVERIFY(desktop->messages.isEmpty()); // no zone: silently nothing
        mark({0});
        // Pre-filled so the test sees that a refused form leaves the existing list untouched.
        w->List1->setNames({u"keep.ru"_s});
        w->Command2->click();
        // With a zone marked but both keywords empty, one error message appears.
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"error"_s);
        QCOMPARE(desktop->messages.first().title, u"Ошибка"_s);
        QCOMPARE(desktop->messages.first().text, u"Не все поля заполнены"_s);
        QCOMPARE(w->List1->names(), QStringList{u"keep.ru"_s});
    }

    void badLengthLimitFormsNothing()
    {
        mark({0});
        w->key1->setText(u"k"_s);
        // Mode 2 takes its limit from Text1.
        w->Combo1->setCurrentIndex(2);
        // The value 99999 in Text1 is refused with an error before any name is formed.
        w->Text1->setText(u"99999"_s);
        w->Command2->click();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"error"_s);
        QVERIFY(w->List1->names().isEmpty());
    }

    void enterInAKeywordFormsAndEmptiesThatBoxOnly()
    {
        mark({0});
        w->key2->setText(u"best"_s);
        // Return in key2 forms from key2 alone and then empties that box.
        QTest::keyClick(w->key2, Qt::Key_Return);
        QCOMPARE(w->List1->names(), QStringList{u"best.ru"_s});
        QVERIFY(w->key2->text().isEmpty());

        w->key1->setText(u"shop"_s);
        w->key2->setText(u"x"_s);
        // Enter works like Return. With key2 holding "x", both joins are formed, shopx then xshop,
        // and only key1 is emptied.
        QTest::keyClick(w->key1, Qt::Key_Enter);
        QCOMPARE(w->List1->names(), (QStringList{u"best.ru"_s, u"shopx.ru"_s, u"xshop.ru"_s}));
        QVERIFY(w->key1->text().isEmpty());
        QCOMPARE(w->key2->text(), u"x"_s);
        // The emptied box still takes typing afterwards.
        QTest::keyClicks(w->key1, u"ab"_s);
        QCOMPARE(w->key1->text(), u"ab"_s);
    }

    void capTellsHowManyWereLeftOut()
    {
        QStringList names;
        // 32766 names, one below the 32767-name cap.
        for (int i = 0; i < 32766; ++i)
            names.append(u"n%1.ru"_s.arg(i));
        w->List1->setNames(names);
        // Three zones give three new names. Only new.ru fits, bringing the count to 32767; the
        // other two are reported as left out.
        mark({0, 1, 2});
        w->key1->setText(u"new"_s);
        w->Command2->click();
        QCOMPARE(w->List1->count(), 32767);
        QCOMPARE(w->List1->at(32766), u"new.ru"_s);
        QCOMPARE(desktop->messages.size(), 1);
        // Hitting the cap is information, not an error.
        QCOMPARE(desktop->messages.first().kind, u"information"_s);
        QVERIFY(desktop->messages.first().text.endsWith(u"Не добавлено: 2."_s));
    }

    void resetKeepsKeywordsAndOptions()
    {
        w->key1->setText(u"k"_s);
        w->key2->setText(u"q"_s);
        w->Check1->setChecked(false);
        w->List1->setNames({u"a"_s});
        w->zanat->setNames({u"b"_s});
        w->svobod->setNames({u"c"_s});
        w->error->setNames({u"d"_s});
        w->textOtch->setText(u"<html>"_s);
        w->Text1->setText(u"5"_s);
        w->Combo1->setCurrentIndex(3);
        // RU plus zone 4, so the reset must unmark several zones.
        mark({0, 4});
        // MagicButton1 empties all four lists, the report text and Text1, and puts the mode back
        // to 0 and the zones to unmarked. It keeps both keywords and both options.
        w->MagicButton1->click();
        for (NameListView *list : {w->List1, w->zanat, w->svobod, w->error})
            QCOMPARE(list->count(), 0);
        QVERIFY(w->textOtch->text().isEmpty());
        QCOMPARE(w->Combo1->currentIndex(), 0);
        QVERIFY(w->List3->selectedItems().isEmpty());
        QVERIFY(w->Text1->text().isEmpty());
        QCOMPARE(w->key1->text(), u"k"_s);
        QCOMPARE(w->key2->text(), u"q"_s);
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(w->Check3->isChecked());
    }

    void deleteRemovesTheSelectedCandidate()
    {
        w->List1->setNames({u"a"_s, u"b"_s, u"c"_s});
        // With no selected row the button does nothing.
        w->MagicButton2->click(); // nothing selected: nothing happens
        QCOMPARE(w->List1->count(), 3);
        w->List1->select(1);
        w->MagicButton2->click();
        QCOMPARE(w->List1->names(), (QStringList{u"a"_s, u"c"_s}));
        // The removed row's selection is not moved to a neighbour.
        QCOMPARE(w->List1->selectedIndex(), -1);
    }

    void zoneDoubleClickMarksOrUnmarksAll()
    {
        // One zone of seven is marked.
        mark({3});
        // A partial selection becomes all seven; a full selection becomes none.
        w->toggleAllZones();
        QCOMPARE(w->List3->selectedItems().size(), 7);
        w->toggleAllZones();
        QCOMPARE(w->List3->selectedItems().size(), 0);

        // A real double-click on "RU": its clicks act first, then the toggle.
        w->show();
        // Shown and exposed, so visualItemRect and the mouse events act on real geometry.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QPoint ru = w->List3->visualItemRect(w->List3->item(0)).center();
        // The event order Qt gives for a real double-click. The first press already selects RU, so
        // the toggle then sees a partial selection.
        auto doubleClick = [&] {
            QTest::mousePress(w->List3->viewport(), Qt::LeftButton, {}, ru);
            QTest::mouseRelease(w->List3->viewport(), Qt::LeftButton, {}, ru);
            QTest::mouseDClick(w->List3->viewport(), Qt::LeftButton, {}, ru);
            QTest::mouseRelease(w->List3->viewport(), Qt::LeftButton, {}, ru);
        };
        doubleClick();
        QCOMPARE(w->List3->selectedItems().size(), 7);
        doubleClick();
        QCOMPARE(w->List3->selectedItems().size(), 0);
    }

    void captionsToggleTheirOptions()
    {
        // Label11 toggles Check1 and Label13 toggles Check3; each starts checked.
        QTest::mouseClick(w->Label11, Qt::LeftButton);
        QVERIFY(!w->Check1->isChecked());
        QTest::mouseClick(w->Label11, Qt::LeftButton);
        QVERIFY(w->Check1->isChecked());
        QTest::mouseClick(w->Label11, Qt::RightButton); // only the left button clicks
        // Right and middle clicks leave the option as it was.
        QVERIFY(w->Check1->isChecked());
        QTest::mouseClick(w->Label11, Qt::MiddleButton);
        QVERIFY(w->Check1->isChecked());
        // A double-click is one click: press, release, double-click press, release.
        QTest::mousePress(w->Label11, Qt::LeftButton);
        // Still checked from before, so the double-click's single toggle makes it unchecked.
        QTest::mouseRelease(w->Label11, Qt::LeftButton);
        QTest::mouseDClick(w->Label11, Qt::LeftButton);
        QTest::mouseRelease(w->Label11, Qt::LeftButton);
        QVERIFY(!w->Check1->isChecked());
        QTest::mouseClick(w->Label13, Qt::LeftButton);
        QVERIFY(!w->Check3->isChecked());
        // From the partial state one click gives fully checked.
        w->Check3->setCheckState(Qt::PartiallyChecked);
        QTest::mouseClick(w->Label13, Qt::LeftButton);
        QVERIFY(w->Check3->isChecked());
    }

    void pictureButtonsShowTheirSecondFaceOnHover()
    {
        // What the button draws, pixel for pixel, against the two faces.
        PictureButton *button = main->MagicButton2;
        // Checked first, so the rendered image and the face pictures have matching sizes.
        QCOMPARE(button->size(), QSize(137, 112));
        auto drawn = [button] {
            // Renders onto a transparent premultiplied image, the same format the faces are
            // converted to, so QCOMPARE compares pixel values.
            QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            button->render(&image, {}, {}, QWidget::DrawChildren);
            return image;
        };
        auto face = [](bool hovered) {
            return Artwork::moduleFace(Artwork::Module::Appraisal, hovered)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        // Guards against a pass where both faces are the same picture.
        QVERIFY(face(false) != face(true));
        QCOMPARE(drawn(), face(false));
        // An enter at (5, 5), inside the button, switches to the hovered face; a Leave switches
        // back.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(drawn(), face(true));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(drawn(), face(false));
    }

    void ctrlCCopiesTheSelectedNames_data()
    {
        QTest::addColumn<QString>("list");
        // One row per list, including the appraisal module's list outside this window.
        for (const char *list : {"List1", "zanat", "svobod", "error", "appraisal"})
            QTest::newRow(list) << QString::fromLatin1(list);
    }
    void ctrlCCopiesTheSelectedNames()
    {
        QFETCH(QString, list);
        NameListView *view = listNamed(list);
        QVERIFY(view);
        view->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(u"before"_s);

        // Nothing selected: the clipboard keeps what it had, though the view
        // has a current row of its own.
        view->setCurrentIndex(view->model()->index(0, 0));
        // The current index stays at row 0 while the selection is emptied, so the copy must follow
        // the selection, not the current row.
        view->selectionModel()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), u"before"_s);

        view->select(1);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), u"b.ru"_s);

        // Several marked by the program: one a line, in list order.
        view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select);
        // Rows are marked 2 then 0, yet the copy lists them in list order, one per line.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
        view->copySelected();
        QCOMPARE(clipboard->text(), u"a.ru\nb.ru\nc.ru"_s);
    }

    void theTakenListInReleaseOrder()
    {
        // The view orders by release; the list keeps its own order.
        w->zanat->setNames({u"plain.com"_s, u"renew.ru"_s, u"soon.com"_s, u"later.com"_s});
        // Dates are relative to today, so the expected texts are built from the same day.
        const QDate today = QDate::currentDate();
        NameDates renew;
        renew.paidTill = today.addDays(10);
        renew.freeDate = today.addDays(40);
        // renew.ru frees at +40 days only if not renewed.
        renew.paidTillFrees = true;
        NameDates soon;
        soon.states = {u"pending delete"_s};
        soon.stateSince = today;
        NameDates later;
        later.states = {u"redemption period"_s};
        later.deletion = today.addDays(45);
        // Dates are stored on the current check run, which the release view reads from.
        w->checkRun()->keepDates(u"renew.ru"_s, renew);
        w->checkRun()->keepDates(u"soon.com"_s, soon);
        w->checkRun()->keepDates(u"later.com"_s, later);
        // The release order is reached through the context menu of the taken list.
        QMenu *menu = rightClick(w->zanat, 0);
        QVERIFY(menu);
        QAction *order = menu->findChild<QAction *>(u"byRelease"_s);
        QVERIFY(order);
        order->trigger();
        auto *view = w->findChild<QTreeView *>(u"releaseTable"_s);
        QVERIFY(view);
        QStringList names, when;
        for (int i = 0; i < view->model()->rowCount(); ++i) {
            names.append(view->model()->index(i, 0).data().toString());
            when.append(view->model()->index(i, 1).data().toString());
        }
        // pending delete since today comes first; deletion at +45 days comes before the
        // conditional free date at +40; a name with no dates comes last.
        QCOMPARE(names, (QStringList{u"soon.com"_s, u"later.com"_s, u"renew.ru"_s, u"plain.com"_s}));
        // Pending delete since today is shown as an approximate date five days later.
        QCOMPARE(when.at(0), u"примерно "_s + today.addDays(5).toString(u"dd.MM.yyyy"_s));
        // A date that holds only if the name is not renewed carries that condition after it.
        QCOMPARE(when.at(2), today.addDays(40).toString(u"dd.MM.yyyy"_s) + u", если не продлят"_s);
        QCOMPARE(w->zanat->names(), (QStringList{u"plain.com"_s, u"renew.ru"_s, u"soon.com"_s, u"later.com"_s}));
        // Only the name freeing within a month is marked, and its tooltip says when.
        QVERIFY(w->zanat->model()->index(2, 0).data(NameListModel::SoonRole).toBool());
        // later.com, at +45 days, is not marked.
        QVERIFY(!w->zanat->model()->index(3, 0).data(NameListModel::SoonRole).toBool());
        // Row 1 is renew.ru.
        QVERIFY(w->zanat->model()->index(1, 0).data(Qt::ToolTipRole).toString().startsWith(u"может освободиться "_s));
    }

    void resultListsOfferTheReportsAddresses_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("service");
        QTest::addColumn<QStringList>("entries");
        // The taken list adds the release order, the free list adds registration, and the failed
        // list has only copy and WHOIS.
        const QStringList taken{u"Копировать"_s, u"Открыть WHOIS"_s, u"По дате освобождения"_s};
        const QStringList failed{u"Копировать"_s, u"Открыть WHOIS"_s};
        const QStringList free{u"Копировать"_s, u"Открыть WHOIS"_s, u"Зарегистрировать"_s};
        // A table the window is given starts at its first service.
        QTest::newRow("taken, no run yet") << u"zanat"_s << -1 << taken;
        // Rows 0 and 1 pick the service that the window must address.
        QTest::newRow("free, first service") << u"svobod"_s << 0 << free;
        QTest::newRow("free, second service") << u"svobod"_s << 1 << free;
        QTest::newRow("failed") << u"error"_s << 1 << failed;
    }
    void resultListsOfferTheReportsAddresses()
    {
        QFETCH(QString, list);
        QFETCH(int, service);
        QFETCH(QStringList, entries);
        // The window keeps a pointer to this member, so selectRow on it is seen by the window.
        w->setRegistrarTable(&table);
        table.selectRow(service);
        // A copy at the row the window will use (row 0 when none is selected) builds the expected
        // addresses without moving the real table.
        RegistrarTable used = table;
        used.selectRow(std::max(service, 0));
        NameListView *view = listNamed(list);
        view->setNames({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});

        // The right-click also selects the row under the pointer, b.ru.
        QMenu *menu = rightClick(view, 1);
        QVERIFY(menu);
        QCOMPARE(view->selectedText(), u"b.ru"_s);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->text());
        QCOMPARE(texts, entries);

        // Action 1 opens WHOIS and must be the only URL opened so far.
        menu->actions()[1]->trigger();
        QCOMPARE(desktop->urls, QList<QUrl>{QUrl(used.checkUrl(u"b.ru"_s))});
        if (list == u"svobod"_s) {
            // Action 2 exists only on the free list, and opens registration.
            menu->actions()[2]->trigger();
            QCOMPARE(desktop->urls.last(), QUrl(used.registrationUrl(u"b.ru"_s)));
        }
        // Cleared first, so the copy action must write the text itself.
        QGuiApplication::clipboard()->clear();
        menu->actions()[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"b.ru"_s);
        // Opening an address moves no service: the run goes on where it was.
        QCOMPARE(table.currentRow(), std::max(service, 0));
        // Closed here so that no open menu outlives the windows deleted in cleanup.
        menu->close();
    }

    void anOddNameCannotChangeTheAddress()
    {
        // An imported entry may hold anything; it stays one value of the address.
        w->setRegistrarTable(&table);
        // The first service, whose addresses carry query=, new_domain= and Next=1.
        table.selectRow(0);
        // The name holds &, #, a space and a would-be Next parameter.
        const QString odd = u"a&Next=0#b c.ru"_s;
        w->svobod->setNames({odd});
        QMenu *menu = rightClick(w->svobod, 0);
        QVERIFY(menu);
        menu->findChild<QAction *>(u"openWhois"_s)->trigger();
        menu->findChild<QAction *>(u"register"_s)->trigger();
        QCOMPARE(desktop->urls.size(), 2);
        for (const QUrl &url : std::as_const(desktop->urls)) {
            QVERIFY(url.isValid());
            // No fragment appears, so the # stayed inside the encoded value.
            QVERIFY(url.fragment().isEmpty());
        }
        // Decoded back, the query value is the whole name.
        QCOMPARE(QUrlQuery(desktop->urls[0]).queryItemValue(u"query"_s, QUrl::FullyDecoded), odd);
        const QUrlQuery registration(desktop->urls[1]);
        QCOMPARE(registration.queryItemValue(u"new_domain"_s, QUrl::FullyDecoded), odd);
        // Next appears once, with the service's own value, so the name added no parameter.
        QCOMPARE(registration.allQueryItemValues(u"Next"_s), QStringList{u"1"_s});
        menu->close();
    }

    void noMenuWithoutANameUnderThePointer()
    {
        w->zanat->setNames({u"a.ru"_s});
        // A point below the only name opens no menu.
        QVERIFY(!rightClick(w->zanat, -1)); // below the last name
        // The candidates and the appraisal list copy, but have no menu.
        for (NameListView *view : {w->List1, main->appraisal()->List1}) {
            // These two lists get no menu even on a name.
            view->setNames({u"a.ru"_s});
            QVERIFY(!rightClick(view, 0));
        }
    }

    void aRunEndedUnseenIsToldOnTheDesktop_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("told");
        // A notice is shown only when no window of the program is active.
        QTest::newRow("another program") << u"none"_s << true;
        QTest::newRow("the main window") << u"main"_s << false;
        QTest::newRow("another window of the program") << u"viewer"_s << false;
    }
    void aRunEndedUnseenIsToldOnTheDesktop()
    {
        QFETCH(QString, active);
        QFETCH(bool, told);
        FakeNotices notices;
        // A separate top-level window, so activating it counts as another window of the program.
        QWidget viewer; // stands for the report viewer, a window of its own
        if (active == u"main") {
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
        } else if (active == u"viewer") {
            viewer.show();
            viewer.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&viewer));
        } else {
            leaveForAnotherProgram();
        }
        // The three counts go into the body in argument order: free, taken, with errors.
        w->runEnded(3, 5, 1);
        QCOMPARE(notices.shown.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(notices.shown[0].notice.summary, u"Подбор доменных имён завершён"_s);
            QCOMPARE(notices.shown[0].notice.body, u"Свободны: 3, заняты: 5, с ошибками: 1"_s);
        }
    }

    void aClickOnTheNoticeBringsTheWindowForward()
    {
        FakeNotices notices;
        // The user had put this window down, moved on to another module window,
        // put the program's window down to the task bar
        // and then left for another program.
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(frame);
        // Before the run ends the frame is minimized, another child is activated, main is
        // maximized and then minimized, and focus leaves the program.
        frame->showMinimized();
        main->showAbout();
        QVERIFY(frame->mdiArea()->activeSubWindow() != frame);
        main->showMaximized();
        main->showMinimized();
        leaveForAnotherProgram();

        w->runEnded(1, 0, 0);
        QCOMPARE(notices.shown.size(), 1);
        // The click restores main to maximized, brings the frame up and makes it the active child.
        notices.shown[0].onClick();
        // QTRY because window activation arrives asynchronously.
        QTRY_COMPARE(QGuiApplication::focusWindow(), main->windowHandle());
        QVERIFY(!main->isMinimized());
        QVERIFY(main->isMaximized());
        QVERIFY(!frame->isMinimized());
        QCOMPARE(frame->mdiArea()->activeSubWindow(), frame);
        QVERIFY(w->isVisible());
    }

    void aClickAfterTheWindowClosedDoesNothing()
    {
        FakeNotices notices;
        leaveForAnotherProgram();
        w->runEnded(0, 0, 2);
        QCOMPARE(notices.shown.size(), 1);
        // QTRY waits until the window is actually gone before the click is tested.
        w->closeWindow();
        QTRY_VERIFY(!main->findChild<SelectionWindow *>());
        notices.shown[0].onClick(); // must not touch the window that is gone
        QVERIFY(!main->findChild<SelectionWindow *>());
    }

    void largeListsStayWhole()
    {
        QStringList names;
        // Exactly the cap, 32767 names.
        for (int i = 0; i < 32767; ++i)
            names.append(u"name%1.ru"_s.arg(i));
        w->List1->setNames(names);
        w->List1->select(32766);
        // Removing a row above the selection shifts the names. The selection stays on
        // name32766.ru, now at index 32765, and row 100 now holds name101.ru.
        w->List1->removeAt(100);
        QCOMPARE(w->List1->count(), 32766);
        QCOMPARE(w->List1->selectedText(), u"name32766.ru"_s);
        QCOMPARE(w->List1->at(100), u"name101.ru"_s);
    }
};

// Creates the application and runs every private slot in turn, with init before and cleanup after
// each, and once per row for slots that have _data functions.
QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
