#include "common/cp1251.h"
#include "common/name_list_view.h"
#include "common/paths.h"
#include "report/report_viewer.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/web_test_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include "support/program_folder.h"
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QVariant(u"timed out"_s);
    return result;
}

ReportViewer *openViewer()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *viewer = qobject_cast<ReportViewer *>(window); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
}

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT

    ProgramFolder folder{{QStringLiteral("temp")}};

private slots:
    void initTestCase()
    {
        QFile head(Paths::headFile());
        QVERIFY(head.open(QIODevice::WriteOnly));
        head.write(Cp1251::encode(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  u"charset=windows-1251\"><title>Отчёт</title></head><body>"_s));
        head.close();
        QFile tail(Paths::tailFile());
        QVERIFY(tail.open(QIODevice::WriteOnly));
        tail.write("</table></body></html>");
    }

    void theReportOpensAndReadsCorrectly()
    {
        FakeDesktop desktop;
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->Check1->setChecked(false);
        w->zanat->setNames({u"taken.ru"_s});
        w->svobod->setNames({u"free.ru"_s, u"svobodno.рф"_s});
        w->mnuOtchet->trigger();
        ReportViewer *viewer = openViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), u"Программа отчёта"_s);
        QSignalSpy loaded(viewer->wb, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(20000) || viewer->wb->url().isLocalFile());
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(viewer->wb, u"document.readyState"_s).toString(),
                                  u"complete"_s, 20000);

        // Header row plus three name rows, however the parser mends the markup.
        QCOMPARE(evaluate(viewer->wb, u"document.querySelectorAll('table tr').length"_s).toInt(), 4);
        QCOMPARE(evaluate(viewer->wb, u"document.title"_s).toString(), u"Отчёт"_s);
        QVERIFY(evaluate(viewer->wb, u"document.body.innerText"_s).toString().contains(u"svobodno.рф"_s));
        QVERIFY(evaluate(viewer->wb, u"document.body.innerText"_s).toString().contains(u"Зарегистрировать"_s));
        QCOMPARE(viewer->Combo1->currentText(), QUrl::fromLocalFile(Paths::reportPageFile()).toString());

        QCOMPARE(viewer->MagicButton1->toolTip(), u"< Назад"_s);
        QCOMPARE(viewer->MagicButton2->toolTip(), u"Вперёд >"_s);
        QCOMPARE(viewer->MagicButton3->toolTip(), u"Обновить"_s);
        QCOMPARE(viewer->MagicButton4->toolTip(), u"Просмотр отчёта (Домой)"_s);
        viewer->MagicButton1->click(); // nothing to go back to: nothing happens
        viewer->MagicButton4->click();
        QCOMPARE(viewer->Combo1->currentText(), u"Страница отчёта"_s);

        // A second report reuses the open viewer.
        w->svobod->setNames({u"other.ru"_s});
        w->mnuOtchet->trigger();
        QCOMPARE(openViewer(), viewer);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(viewer->wb, u"document.body ? document.body.innerText : ''"_s).toString().contains(u"other.ru"_s),
            20000);
    }

    void resizingFollowsTheWindow()
    {
        ReportViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.resize(1100, 800);
        QCoreApplication::processEvents();
        const QRect outer = viewer.frameGeometry();
        QCOMPARE(viewer.wb->width(), outer.width() - 7);
        QCOMPARE(viewer.wb->height(), outer.height() - 60);
        QCOMPARE(viewer.Frame1->width(), outer.width() - 7);
        QCOMPARE(viewer.Combo1->width(), viewer.Frame1->width() - 100);
        QCOMPARE(viewer.Image2->size(), outer.size());
        QCOMPARE(viewer.wb->pos(), QPoint(0, 33));
    }
};

TARVELIN_WEB_TEST_MAIN(TestViewer)
#include "tst_viewer.moc"
