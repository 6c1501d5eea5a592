#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLockFile;
class QNetworkAccessManager;
class QNetworkReply;

// Brings IANA's RDAP bootstrap up to date in the user's cache folder, at
// most once a week for every copy of the program together: the copy that
// takes the lock first and finds the last try a week old tries again, and
// the others leave it be. Only a file that reads as a bootstrap of many
// zones takes the place of the last good one, in one step; a failed or
// malformed download changes nothing and says nothing. The table read at a
// program's first check takes it up from then on.
class ZoneRefresh final : public QObject
{
    Q_OBJECT
public:
    ZoneRefresh(QString url, QString path, QObject *parent = nullptr);
    ~ZoneRefresh() override;

    // Starts a download when one is due; false when none starts.
    bool startIfDue();

    static constexpr qint64 kEveryMs = 7LL * 24 * 60 * 60 * 1000;
    static constexpr qint64 kLargest = 4 * 1024 * 1024;
    static constexpr int kFewestZones = 100; // fewer: no bootstrap of the root zone
    static constexpr int kTimeoutMs = 60000;

signals:
    void finished(bool updated);

private:
    void arrived();
    void end(bool updated);

    QString m_url;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
};
