#include "common/constants.h"
#include "ui/desktop_qt.h"
#include "ui/qt_russian.h"
#include "viewer/report_window.h"
#include "ui/selection_window.h"
#include "shell/about_window.h"
#include "shell/artwork.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/program_folder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QOpenGLContext>
#include <QProcess>
#include <QWebEngineView>

#include <memory>
#include <QTemporaryDir>
#include <QPushButton>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList menuBarNames(QMainWindow &window)
{
    QStringList names;
    for (QAction *action : window.menuBar()->actions())
        names.append(action->objectName());
    return names;
}

int childCount(MainWindow &window, const QString &name)
{
    int count = 0;
    for (QMdiSubWindow *frame : window.area()->subWindowList())
        if (frame->widget() && frame->widget()->objectName() == name)
            ++count;
    return count;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

    // The program's files (journal, settings) go to a folder of the test's own.
    ProgramFolder folder{{QStringLiteral("temp")}};
private slots:
    void startsWithCaptionStatusAndMenu()
    {
        FakeDesktop desktop;
        MainWindow window;
        window.show();
        QCOMPARE(window.objectName(), u"frmMenu"_s);
        QCOMPARE(window.windowTitle(), u"Комплекс программ для работы с доменными именами"_s);
        QVERIFY(window.statusText().startsWith(
            u"Если вам понравилась программа, вы можете внести некоторую сумму денег на "
            u"развитие программы на кошелёк "_s));
        QVERIFY(window.statusText().endsWith(QString::fromUtf16(Outside::kWallet)));
        QVERIFY(window.area()->subWindowList().isEmpty());
        QCOMPARE(menuBarNames(window),
                 (QStringList{u"mnuFile"_s, u"mnuBase"_s, u"mnuModules"_s, u"mnuOptions"_s, u"mnuHelp"_s}));
        for (const QString &entry : {u"mnuExit"_s, u"mnuBaze"_s, u"mnuDomainPodbor"_s,
                                     u"mnuOtsenka"_s, u"mnuNastroiki"_s, u"mnuAbout"_s, u"mnuSpravka"_s})
            QVERIFY2(window.findChild<QAction *>(entry), qPrintable(entry));

        const QString info = window.Label1->text();
        const QString first = u"Если вы хотите, чтобы указанный вами регистратор был в списке, то "
                              u"свяжитесь с автором программы и укажите ссылку на адрес регистратора в интернете."_s;
        QCOMPARE(first.size(), 147);
        QVERIFY(info.startsWith(first + QString(200, u' ') + u"Если вы хотите помочь"_s));
        QVERIFY(info.endsWith(u"рекламы  (    "_s + QString::fromUtf16(Outside::kProductPage) + u"    )"_s));
        QCOMPARE(window.Label1->font().pointSizeF(), 9.75);
        QVERIFY(!window.Label1->font().bold());
    }

    // The faces are pictures in the program's resources, the same pixel for
    // pixel as the faces the program showed when they were painted at build
    // time (captured then and kept with the tests).
    void theButtonFacesAreThePicturesTheyWere()
    {
        for (Artwork::Module module : {Artwork::Module::Selection, Artwork::Module::Appraisal, Artwork::Module::WordBase}) {
            for (bool hovered : {false, true}) {
                const int number = Artwork::faceNumber(module, hovered);
                const QImage reference(QStringLiteral(TARVELIN_TEST_DATA "/faces/%1.png").arg(number));
                QVERIFY(!reference.isNull());
                const QImage shown = Artwork::moduleFace(module, hovered).toImage();
                QCOMPARE(shown.size(), Artwork::kFaceSize);
                // A pixmap holds its pixels premultiplied; compared that way,
                // so that no machine's rounding back to straight alpha counts.
                QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         reference.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            }
        }
    }

    void theModuleWindowsLoadWhenFirstOpened()
    {
        // Built as the program is: the main window up without the network
        // library, then every module window from the module, which brings
        // the network with it and binds to the program's own code.
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + u"/tarvelin_windows_child"_s, {folder.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 u"no network at start|frmPodbor|frmOtsen|frmBaze|frmNastroiki||network now"_s);
    }

    // A module that is not this build's own is refused with the reason in
    // words, before any of its code runs, and the program goes on.
    void aModuleThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QString>("module"); // what stands in the module's place
        QTest::addColumn<QString>("reason");
        const QString bin = QCoreApplication::applicationDirPath();
        QTest::newRow("cut short") << u"cut"_s << u"модуль повреждён или неполон"_s;
        QTest::newRow("another version") << bin + u"/tarvelin-windows-other.so"_s << u"модуль другой версии"_s;
        QTest::newRow("another library") << bin + u"/tarvelin-viewer.so"_s << u"это не модуль окон программы"_s;
        QTest::newRow("no library at all") << u"text"_s << u"модуль повреждён или неполон"_s;
    }
    void aModuleThatDoesNotFitIsRefused()
    {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        const QString bin = QCoreApplication::applicationDirPath();
        QTemporaryDir place;
        QVERIFY(QFile::copy(bin + u"/tarvelin_windows_child"_s, place.filePath(u"child"_s)));
        QFile::setPermissions(place.filePath(u"child"_s), QFile::ReadOwner | QFile::ExeOwner);
        const QString target = place.filePath(u"tarvelin-windows.so"_s);
        if (module == u"cut"_s) {
            QFile real(bin + u"/tarvelin-windows.so"_s);
            QVERIFY(real.open(QIODevice::ReadOnly));
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(real.read(real.size() / 2));
        } else if (module == u"text"_s) {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("not a library at all\n");
        } else {
            QVERIFY(QFile::copy(module, target));
        }
        QProcess child;
        child.start(place.filePath(u"child"_s), {folder.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QString told = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QVERIFY2(told.startsWith(u"no network at start|-|-|-|-|"_s), qPrintable(told));
        QVERIFY2(told.contains(u"Не удалось загрузить окна программы (tarvelin-windows.so): "_s + reason), qPrintable(told));
    }

    // The viewer comes from its module, with the graphics context it shares
    // made just before: a report shows in it, its text read back from the page.
    void aReportShowsInTheViewersModule()
    {
        FakeDesktop desktop;
        MainWindow window;
        window.show();
        window.showReportPage("<html><body><p>a.ru: shown</p></body></html>", u"Отчёт"_s); // pages are Windows-1251
        QVERIFY2(desktop.messages.isEmpty(), desktop.messages.isEmpty() ? "" : qPrintable(desktop.messages.first().text));
        ReportWindow *viewer = window.openReportViewer();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(QOpenGLContext::globalShareContext());
        auto *page = viewer->findChild<QWebEngineView *>(u"wb"_s);
        QVERIFY(page);
        // Asked again until it shows; each answer lands in a place that
        // outlives this test, as answers may come after it ends.
        auto text = std::make_shared<QString>();
        auto asked = std::make_shared<bool>(false);
        QTRY_VERIFY_WITH_TIMEOUT(
            ([&] {
                if (!*asked) {
                    *asked = true;
                    page->page()->toPlainText([text, asked](const QString &shown) {
                        *text = shown;
                        *asked = false;
                    });
                }
                return text->contains(u"a.ru: shown"_s);
            }()),
            30000);
    }

    void informationLabelFollowsTheRightEdge()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int width : {1000, 700, 300}) {
            window.resize(width, 500);
            QCoreApplication::processEvents();
            QCOMPARE(window.Label1->x(), window.frameGeometry().width() - window.Label1->width());
            QCOMPARE(window.Label1->width(), 409);
        }
        QVERIFY(window.Label1->x() < 0); // narrower than the label: cut off on the left
    }

    void theWorkspacePictureCoversTheAreaAsItGrows()
    {
        // Painted as far as it is seen: a window made larger must not show
        // the picture repeated, up to the picture's own size.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *seen = window.area()->viewport();
        for (QSize size : {QSize(886, 640), QSize(1100, 800), QSize(1280, 1100), QSize(700, 500)}) {
            window.resize(size);
            QCoreApplication::processEvents(); // the layout gives the area its new size
            QVERIFY(seen->width() > size.width() - 50);
            seen->repaint();
            const QPixmap picture = window.area()->background().texture();
            QVERIFY(!picture.isNull());
            QVERIFY2(picture.width() >= qMin(seen->width(), 1280) && picture.height() >= qMin(seen->height(), 1024),
                     qPrintable(u"%1x%2 under %3x%4"_s.arg(picture.width()).arg(picture.height())
                                    .arg(seen->width()).arg(seen->height())));
        }
    }

    void moduleWindowsAreSingleAndComeBackFresh()
    {
        FakeDesktop desktop;
        MainWindow window;
        window.show();
        window.MagicButton1->click();
        SelectionWindow *first = window.showSelection();
        window.findChild<QAction *>(u"mnuDomainPodbor"_s)->trigger();
        QCOMPARE(childCount(window, u"frmPodbor"_s), 1);
        QCOMPARE(window.area()->activeSubWindow()->widget(), first);

        first->key1->setText(u"shop"_s);
        first->mnuExit->trigger();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(childCount(window, u"frmPodbor"_s), 0);
        SelectionWindow *second = window.showSelection();
        QVERIFY(second->key1->text().isEmpty());
        QCOMPARE(childCount(window, u"frmPodbor"_s), 1);

        AboutWindow *about = window.showAbout();
        window.showAbout();
        QCOMPARE(childCount(window, u"frmAbout"_s), 1);
        QCOMPARE(about->windowTitle(), u"О программе"_s);
        QCOMPARE(about->Label1->text(), u"Tarvelin"_s);
        QCOMPARE(about->Label2->text(), u"Программа для подбора доменных имён"_s);
        about->MagicButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(childCount(window, u"frmAbout"_s), 0);
    }

    void menuBarFollowsTheActiveChild()
    {
        FakeDesktop desktop;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList own = menuBarNames(window);

        SelectionWindow *selection = window.showSelection();
        QCOMPARE(menuBarNames(window),
                 (QStringList{u"mnuFile"_s, u"mnubaza"_s, u"mnuOtchet"_s, u"mnuSpr"_s}));
        window.showAbout();
        QCOMPARE(menuBarNames(window), own);
        window.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(selection->parentWidget()));
        QCOMPARE(menuBarNames(window).constFirst(), u"mnuFile"_s);
        QCOMPARE(menuBarNames(window).at(1), u"mnubaza"_s);
        window.area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menuBarNames(window), own);
    }

    void qtsOwnTextsAreRussian()
    {
        QVERIFY(installQtRussian());
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_s);
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_s);
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), u"Отмена"_s);
    }

    void fileDialogsSpeakRussian()
    {
        QVERIFY(installQtRussian());
        std::unique_ptr<QFileDialog> dialog(
            QtDesktopServices::fileDialog(nullptr, u"Импорт списков"_s, textFileFilter(), false));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
        QVERIFY(types);
        QCOMPARE(types->itemText(0), u"Текстовые файлы (*.txt)"_s);
        QCOMPARE(types->itemText(1), u"Все файлы (*.*)"_s);
        QCOMPARE(dialog->windowTitle(), u"Импорт списков"_s);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Отмена"_s);
        // What each choice matches: "All files" takes names with no dot too.
        QVERIFY(dialog->nameFilters().at(0).endsWith(u" (*.txt)"_s));
        QVERIFY(dialog->nameFilters().at(1).endsWith(u" (*)"_s));
        dialog->hide();
    }

    void settingsAndHelp()
    {
        FakeDesktop desktop;
        MainWindow window;
        window.findChild<QAction *>(u"mnuNastroiki"_s)->trigger();
        QVERIFY(desktop.messages.isEmpty());
        QCOMPARE(window.area()->activeSubWindow()->widget()->objectName(), u"frmNastroiki"_s);
        window.findChild<QAction *>(u"mnuSpravka"_s)->trigger();
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl(QString::fromUtf16(Outside::kProductPage))});
        window.showSelection()->mnuHelp->trigger();
        QCOMPARE(desktop.urls.size(), 2);
    }

    void exitClosesEveryWindow_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Выход") << false;
        QTest::newRow("close box") << true;
    }
    void exitClosesEveryWindow()
    {
        QFETCH(bool, byCloseBox);
        FakeDesktop desktop;
        MainWindow window;
        window.show();
        window.showSelection();
        // The report viewer is a window of its own, outside the frame.
        QPointer<ReportWindow> outside = window.openReportViewer();
        QVERIFY(outside->isWindow());
        QVERIFY(outside->isVisible());
        // The frame's own "Выход", not the selection window's "Закрыть" of the same name.
        QMenu *file = window.findChild<QMenu *>(u"mnuFileMenu"_s, Qt::FindDirectChildrenOnly);
        QCOMPARE(file->actions().first()->objectName(), u"mnuExit"_s);
        QCOMPARE(file->actions().first()->text(), u"Выход"_s);
        if (byCloseBox)
            window.close();
        else
            file->actions().first()->trigger();
        QTRY_VERIFY(outside.isNull());
        QVERIFY(window.area()->subWindowList().isEmpty());
        QVERIFY(!window.isVisible());
    }
};

// A plain application, as the program's own: the viewer's module and the web
// engine load late, when a report first opens.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
