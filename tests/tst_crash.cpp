// A check run killed outright in mid-run: after a restart every verdict given
// before the kill is back, and no name is lost or doubled.
#include "checking/registrar_table.h"
#include "ui/name_list_view.h"
#include "shell/picture_button.h"
#include "support/fake_browser.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"
#include "support/program_folder.h"
#include "support/web_test_main.h"

#include <QProcess>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCrash : public QObject
{
    Q_OBJECT
private slots:
    void aKilledRunComesBackWhole()
    {
        ProgramFolder folder({u"baze"_s, u"temp"_s});
        TestHttpServer server([](const QByteArray &path) {
            const QByteArray name = path.mid(path.indexOf('=') + 1);
            TestHttpServer::Answer a;
            a.contentType = "text/html; charset=utf-8";
            const QString verdict = name.startsWith("t") ? u"Домен занят"_s : u"Доменное имя свободно"_s;
            a.body = (u"<html><body><h1>"_s + QString::fromLatin1(name) + u"</h1>"_s + verdict
                      + u"</body></html>"_s).toUtf8();
            return a;
        });
        QStringList names;
        for (int i = 0; i < 200; ++i)
            names.append((i % 3 == 0 ? u"taken%1.ru"_s : u"free%1.ru"_s).arg(i));

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + u"/tarvelin_run_child"_s,
                    QStringList{folder.path(), QString::fromLatin1(server.base())} + names);
        QVERIFY(child.waitForStarted());
        QStringList told;
        QByteArray pending;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     pending += child.readAllStandardOutput();
                                     while (pending.contains('\n')) {
                                         const qsizetype end = pending.indexOf('\n');
                                         told.append(QString::fromUtf8(pending.left(end)));
                                         pending.remove(0, end + 1);
                                     }
                                     return told.size() >= 25;
                                 }()),
                                 120000); // a sanitizer build is slow
        child.kill(); // SIGKILL: no chance to tidy up
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(told.size() < names.size()); // it really was in mid-run

        FakeDesktop desktop;
        desktop.yesNo = {true};
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        QCOMPARE(desktop.messages.size(), 1);
        QCOMPARE(desktop.messages.first().kind, u"question"_s);
        QCOMPARE(desktop.messages.first().text, u"Продолжить прерванный подбор?"_s);

        for (const QString &line : std::as_const(told)) {
            const QString name = line.section(u' ', 1);
            if (line.startsWith(u"taken "_s))
                QVERIFY2(w->zanat->names().contains(name), qPrintable(name));
            else
                QVERIFY2(w->svobod->names().contains(name), qPrintable(name));
            QVERIFY2(!w->List1->names().contains(name), qPrintable(name));
        }
        const QStringList all = w->List1->names() + w->zanat->names() + w->svobod->names();
        QCOMPARE(all.size(), names.size());
        QCOMPARE(QSet<QString>(all.begin(), all.end()), QSet<QString>(names.begin(), names.end()));
        for (const QString &name : w->zanat->names())
            QVERIFY(name.startsWith(u"taken"_s));
        for (const QString &name : w->svobod->names())
            QVERIFY(name.startsWith(u"free"_s));

    }

    void aDeclinedRunIsDiscarded()
    {
        ProgramFolder folder({u"temp"_s});
        RegistrarTable table({{u"http://r0.test/?q="_s, u"r"_s, u"s"_s, u"t"_s, u"f"_s}});
        {
            FakeDesktop desktop;
            MainWindow main;
            SelectionWindow *w = main.showSelection();
            w->setRegistrarTable(&table, [] { return new FakeBrowser; });
            w->List1->setNames({u"a.ru"_s, u"b.ru"_s});
            w->Command1->click();
            QCOMPARE(w->Command1->text(), u"Остановить подбор"_s);
        } // closed in mid-run

        {
            FakeDesktop desktop; // answers "Нет"
            MainWindow main;
            SelectionWindow *w = main.showSelection();
            QCOMPARE(desktop.messages.size(), 1);
            QCOMPARE(desktop.messages.first().text, u"Продолжить прерванный подбор?"_s);
            QCOMPARE(w->List1->count(), 0);
        }
        FakeDesktop desktop;
        MainWindow main;
        main.showSelection();
        QVERIFY(desktop.messages.isEmpty()); // asked once, discarded for good
    }
};

TARVELIN_WEB_TEST_MAIN(TestCrash)
#include "tst_crash.moc"
