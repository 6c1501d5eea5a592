#include "viewer/page_guard.h"

#include "common/paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

using namespace Qt::StringLiterals;

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allowed(info.requestUrl(), Paths::inProgram(u"/temp"_s)))
        info.block(true);
}

bool LocalFileGuard::allowed(const QUrl &url, const QString &tempFolder)
{
    if (url.scheme() == QLatin1StringView(HeldFramePages::kScheme))
        return allowed(HeldFramePages::fileAddress(url), tempFolder);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s || scheme == u"data"_s || scheme == u"about"_s)
        return true;
    if (scheme != u"file"_s)
        return false;
    // Links resolved, so neither ".." nor a link inside temp/ leads out of it.
    const QString temp = QFileInfo(tempFolder).canonicalFilePath();
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !temp.isEmpty() && !path.isEmpty() && path.startsWith(temp + u'/');
}


bool HeldFramePages::registerScheme()
{
    static const bool known = [] {
        if (QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty()) {
            QWebEngineUrlScheme scheme(kScheme);
            // One host for every file: the pages under temp/ are one site,
            // and their links resolve as a browser resolves any.
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
            // Local as the files are: pages from the web can't reach it,
            // and its pages may show the pictures under temp/.
            scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
        return !QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty();
    }();
    return known;
}

QUrl HeldFramePages::pageAddress(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(u"local"_s);
    url.setPath(QFileInfo(path).absoluteFilePath(), QUrl::DecodedMode);
    return url;
}

QUrl HeldFramePages::fileAddress(const QUrl &pageAddress)
{
    QUrl file = QUrl::fromLocalFile(pageAddress.path(QUrl::FullyDecoded));
    if (pageAddress.hasFragment())
        file.setFragment(pageAddress.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return file;
}

void HeldFramePages::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl file = fileAddress(job->requestUrl());
    if (job->requestMethod() != "GET" || !LocalFileGuard::allowed(file, Paths::inProgram(u"/temp"_s))) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The very file the guard let through, links resolved.
    const QString path = QFileInfo(file.toLocalFile()).canonicalFilePath();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const bool page = type.inherits(u"text/html"_s);
    auto *body = new QBuffer(job);
    body->setData(page ? preparedPage(source.readAll()) : source.readAll());
    job->reply(page ? QByteArrayLiteral("text/html") : type.name().toLatin1(), body);
}


#include "moc_page_guard.cpp"
