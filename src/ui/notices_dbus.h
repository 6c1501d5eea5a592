#pragma once

#include "common/notices.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

// The desktop's notification service (org.freedesktop.Notifications) on
// the session bus. Nothing waits for the bus: a desktop without the service
// gets no notice and the program goes on.
class DBusNotices final : public QObject, public Notices
{
    Q_OBJECT
public:
    // The session bus, reached at the first notice: a start of the program
    // does not wait for it.
    explicit DBusNotices(QObject *parent = nullptr);
    explicit DBusNotices(const QDBusConnection &bus, QObject *parent = nullptr);

    void show(const Notice &notice, std::function<void()> onClick) override;

    // Notices shown whose click could still come.
    int waiting() const { return int(m_clicks.size()); }

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);
    void activationToken(uint id, const QString &token);

private:
    // The bus with the service's signals listened to; false when there is none.
    bool reachBus();

    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
    QHash<uint, std::function<void()>> m_clicks;
};
