#include "ui/notices_dbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;

} // namespace

// The desktop's notification service as the program meets it on the bus:
// it notes every notice and answers with ids of its own.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call
    {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;
    uint lastId = 40;

public slots:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({app, replaces, icon, summary, body, actions, hints, timeout});
        return ++lastId;
    }
    QStringList GetCapabilities() { return {u"actions"_s, u"body"_s}; }
};

class TestNotices : public QObject
{
    Q_OBJECT

    QProcess daemon;
    QString address;
    FakeNotificationService *service = nullptr;

    QDBusConnection serviceBus() const { return QDBusConnection(u"service"_s); }
    QDBusConnection clientBus() const { return QDBusConnection(u"client"_s); }

    // A signal of the service, as the desktop sends it.
    void emitSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
        signal.setArguments(arguments);
        QVERIFY(serviceBus().send(signal));
    }

    // Shows a notice and waits for the service to take it; its id comes
    // back. The reply goes out before any signal the test sends next, and
    // the bus keeps their order.
    uint showCounting(DBusNotices &notices, int &clicks, QByteArray *tokenSeen = nullptr)
    {
        const qsizetype before = service->calls.size();
        notices.show({u"Готово"_s, u"Свободны: 1"_s}, [&clicks, tokenSeen] {
            ++clicks;
            if (tokenSeen)
                *tokenSeen = qgetenv("XDG_ACTIVATION_TOKEN");
        });
        if (!QTest::qWaitFor([&] { return service->calls.size() > before; }))
            return 0;
        return service->lastId;
    }

private slots:
    void initTestCase()
    {
        // The program's notices never touch the desktop the tests run on:
        // a bus of the test's own carries them.
        const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (program.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/setup --tests installs it)");
        daemon.start(program, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        QVERIFY(daemon.waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return daemon.canReadLine(); }, 10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(QDBusConnection::connectToBus(address, u"service"_s).isConnected());
        QVERIFY(QDBusConnection::connectToBus(address, u"client"_s).isConnected());
        service = new FakeNotificationService;
        QVERIFY(serviceBus().registerService(kService));
        QVERIFY(serviceBus().registerObject(kPath, service, QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(u"client"_s);
        QDBusConnection::disconnectFromBus(u"service"_s);
        delete service;
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
    void init() { service->calls.clear(); }

    void theNoticeReachesTheService()
    {
        DBusNotices notices(clientBus());
        int clicks = 0;
        QVERIFY(showCounting(notices, clicks));
        QCOMPARE(service->calls.size(), 1);
        const FakeNotificationService::Call &call = service->calls[0];
        QCOMPARE(call.app, u"Tarvelin"_s);
        QCOMPARE(call.replaces, 0u);
        QCOMPARE(call.summary, u"Готово"_s);
        QCOMPARE(call.body, u"Свободны: 1"_s);
        // A click on the body is the "default" action; without it, none comes.
        QVERIFY(call.actions.size() % 2 == 0);
        QVERIFY(call.actions.indexOf(u"default"_s) % 2 == 0);
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"org.tarvelin.Tarvelin"_s);
        QCOMPARE(call.timeout, -1);
        QCOMPARE(clicks, 0);
    }

    void aClickReachesItsNoticeOnly_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("clicks");
        QTest::newRow("a click on it") << u"click"_s << 1;
        QTest::newRow("clicked twice") << u"twice"_s << 1;
        QTest::newRow("another program's notice") << u"other id"_s << 0;
        QTest::newRow("another action") << u"other action"_s << 0;
        QTest::newRow("closed, then a stray click") << u"closed"_s << 0;
    }
    void aClickReachesItsNoticeOnly()
    {
        QFETCH(QString, what);
        QFETCH(int, clicks);
        DBusNotices notices(clientBus());
        int clicked = 0;
        const uint id = showCounting(notices, clicked);
        QVERIFY(id);
        if (what == u"click" || what == u"twice")
            emitSignal(u"ActionInvoked"_s, {id, u"default"_s});
        if (what == u"twice")
            emitSignal(u"ActionInvoked"_s, {id, u"default"_s});
        if (what == u"other id")
            emitSignal(u"ActionInvoked"_s, {id + 100, u"default"_s});
        if (what == u"other action")
            emitSignal(u"ActionInvoked"_s, {id, u"settings"_s});
        if (what == u"closed") {
            emitSignal(u"NotificationClosed"_s, {id, 2u});
            emitSignal(u"ActionInvoked"_s, {id, u"default"_s});
        }
        // The service's signals arrive in order: once a later notice's click
        // is in, every signal above has been dealt with.
        int marker = 0;
        const uint markerId = showCounting(notices, marker);
        QVERIFY(markerId);
        emitSignal(u"ActionInvoked"_s, {markerId, u"default"_s});
        QTRY_COMPARE(marker, 1);
        QCOMPARE(clicked, clicks);
        // Nothing is kept of a notice that was clicked or closed.
        QCOMPARE(notices.waiting(), what == u"other id" || what == u"other action" ? 1 : 0);
    }

    void theDesktopsTokenIsThereForTheClick()
    {
        // Desktops that keep a program behind from taking the focus unasked
        // send a token just before the click; the window needs it then.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        DBusNotices notices(clientBus());
        int clicked = 0;
        QByteArray token;
        const uint id = showCounting(notices, clicked, &token);
        QVERIFY(id);
        emitSignal(u"ActivationToken"_s, {id, u"token-1"_s});
        emitSignal(u"ActionInvoked"_s, {id, u"default"_s});
        QTRY_COMPARE(clicked, 1);
        QCOMPARE(token, QByteArray("token-1"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_notices.moc"
