#include "ui/notices_dbus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
// The action a click on the notice's body invokes.
const QString kDefaultAction = u"default"_s;

} // namespace

DBusNotices::DBusNotices(QObject *parent)
    : QObject(parent)
{
}

DBusNotices::DBusNotices(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

bool DBusNotices::reachBus()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected())
        return false;
    if (!m_listening) {
        m_listening = true;
        m_bus->connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                       SLOT(actionInvoked(uint, QString)));
        m_bus->connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                       SLOT(notificationClosed(uint, uint)));
        m_bus->connect(kService, kPath, kInterface, u"ActivationToken"_s, this,
                       SLOT(activationToken(uint, QString)));
    }
    return true;
}

void DBusNotices::show(const Notice &notice, std::function<void()> onClick)
{
    if (!reachBus())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // The desktop entry lets the desktop show the program's name and icon
    // and group its notices with it.
    const QVariantMap hints{{u"desktop-entry"_s, u"org.tarvelin.Tarvelin"_s}};
    call << u"Tarvelin"_s << uint(0) << u"org.tarvelin.Tarvelin"_s << notice.summary
         << notice.body << QStringList{kDefaultAction, u"Показать"_s} << hints
         << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onClick = std::move(onClick)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // No service, or it refused: the notice is simply not shown.
                if (reply.isError() || !onClick)
                    return;
                m_clicks.insert(reply.value(), onClick);
            });
}

void DBusNotices::actionInvoked(uint id, const QString &action)
{
    if (action != kDefaultAction)
        return;
    // Taken out first: a click counts once, whatever the callback does.
    const std::function<void()> onClick = m_clicks.take(id);
    if (onClick)
        onClick();
}

void DBusNotices::notificationClosed(uint id, uint)
{
    // Closed notices take their callbacks with them, so a long session does
    // not gather them. The click, if any, came before the close.
    m_clicks.remove(id);
}

void DBusNotices::activationToken(uint id, const QString &token)
{
    // Sent just before the click: with it the window may take the focus on
    // desktops that forbid a program in the background to take it unasked.
    if (m_clicks.contains(id) && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

#include "moc_notices_dbus.cpp"
