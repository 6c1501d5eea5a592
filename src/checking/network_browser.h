#pragma once

#include "checking/browser.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The seconds a reply's Retry-After header asks to wait; -1 without one.
int retryAfterSeconds(const QNetworkReply *reply);

// Loads pages over HTTP the way one browser tab does: a new address abandons
// the page still loading, so a late page never arrives after a newer request.
// It says how each load ended, and calls a load whole only when it is: HTTP
// 200, the body complete, on the host that was asked, within one deadline.
class NetworkBrowser : public Browser
{
    Q_OBJECT
public:
    explicit NetworkBrowser(QObject *parent = nullptr);
    ~NetworkBrowser() override;

    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;
    static constexpr int kDeadlineMs = 30000; // from the navigate, however slowly bytes come
    static constexpr int kMaxRedirects = 10;

    quint64 navigate(const QString &address) override;
    const PageLoad &page() const override { return m_page; }
    QString locationUrl() const override { return m_page.finalAddress; }
    void goBack() override;
    void goForward() override;
    void reload() override;

    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }

    // The browser's own page for a load that broke; it never repeats the address.
    static QString unreachablePage(const QString &reason);

private:
    void load(const QString &address);
    void request(const QUrl &url);
    void abandon();
    void finished(QNetworkReply *reply);
    void broken(const QString &reason);
    void arrive(PageLoad page);

    QNetworkAccessManager *m_network;
    QTimer *m_deadline;
    int m_deadlineMs = kDeadlineMs;
    QPointer<QNetworkReply> m_reply;
    quint64 m_lastId = 0;
    PageLoad m_loading; // the load under way
    QUrl m_asked;
    int m_redirects = 0;
    QByteArray m_body;
    PageLoad m_page; // the page that arrived last
    QStringList m_history;
    int m_position = -1;
};
