#pragma once

#include "checking/browser.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// Loads pages over HTTP the way one browser tab does: a new address abandons
// the page still loading, so a late page never arrives after a newer request.
class NetworkBrowser : public Browser
{
    Q_OBJECT
public:
    explicit NetworkBrowser(QObject *parent = nullptr);
    ~NetworkBrowser() override;

    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000; // a page that stalls this long counts as unreachable

    void navigate(const QString &address) override;
    QString markup() const override { return m_markup; }
    QString locationUrl() const override { return m_location; }
    void goBack() override;
    void goForward() override;
    void reload() override;

    // The text of a page in the charset its header names, else its meta
    // charset, else UTF-8 when it is valid UTF-8, else Windows-1251.
    static QString decodePage(const QByteArray &body, const QByteArray &contentType);
    static QString unreachablePage(const QString &address, const QString &reason);

private:
    void load(const QString &address);
    void abandon();
    void arrived();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_cut = false;
    QString m_markup;
    QString m_location;
    QStringList m_history;
    int m_position = -1;
};
