#pragma once

#include "common/notices.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// The desktop's notification service (org.freedesktop.Notifications) on
// the session bus. Nothing waits for the bus: a desktop without the service
// gets no notice and the program goes on.
class DBusNotices final : public QObject, public Notices
{
    Q_OBJECT
public:
    explicit DBusNotices(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                         QObject *parent = nullptr);

    void show(const Notice &notice, std::function<void()> onClick) override;

    // Notices shown whose click could still come.
    int waiting() const { return int(m_clicks.size()); }

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);
    void activationToken(uint id, const QString &token);

private:
    QDBusConnection m_bus;
    QHash<uint, std::function<void()>> m_clicks;
};
