#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

// Lets the report viewer's pages reach the web and, on the disk, the files
// under the program's temp/ folder alone.
class LocalFileGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    static bool allowed(const QUrl &url, const QString &tempFolder);
};

// Hands the viewer the pages under temp/ as they are on the disk, except that
// each frame waits in a template of its own until the page has loaded and the
// frame comes near the view, and a long table comes in groups of rows that
// are laid out only near the view.
//
// A report frames a counter on an outside host in every row. Every frame in
// a document costs the browser milliseconds to make, before it has asked
// anything, and a page with frames still loading isn't finished: a thousand
// rows kept the viewer busy for seconds and loading for half a minute with no
// network. And every row of a table costs the browser about half a
// millisecond to style, lay out and paint, again and again while the page
// comes in: 32,767 rows took twenty seconds to read to the end. Groups of
// rows out of view cost next to nothing, yet they are in the document, so
// the whole page can be searched and scrolled while it loads. The file
// itself stays as the program wrote it.
class HeldFramePages final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;

    static constexpr char kScheme[] = "tarvelin-page";
    // Whether the scheme could be made known to the web engine: only before
    // its first object exists.
    static bool registerScheme();
    // The address under which the viewer loads a file, and back.
    static QUrl pageAddress(const QString &path);
    static QUrl fileAddress(const QUrl &pageAddress);
    // The page as the viewer shows it: each frame set aside in a template,
    // in a placeholder of its size, and each long table in groups of rows.
    static QByteArray preparedPage(const QByteArray &page);
};

