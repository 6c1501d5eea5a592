#include "checking/zone_refresh.h"

#include "checking/zone_table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

QString stampPath(const QString &path)
{
    return path + u".tried"_s;
}

// When the last try began, by any copy; 0 when none is known.
qint64 lastTry(const QString &path)
{
    QFile stamp(stampPath(path));
    if (!stamp.open(QIODevice::ReadOnly))
        return 0;
    return stamp.read(32).trimmed().toLongLong();
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

ZoneRefresh::ZoneRefresh(QString url, QString path, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_path(std::move(path))
{
}

ZoneRefresh::~ZoneRefresh()
{
    // A download still out when the window closes ends here, unheard: it
    // writes nothing, and its lock goes with it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool ZoneRefresh::startIfDue()
{
    if (m_lock)
        return false; // one under way
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_path + u".lock"_s);
    // A copy killed while it fetched leaves its lock; it holds a few minutes at most.
    m_lock->setStaleLockTime(5 * 60 * 1000);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 last = lastTry(m_path);
    // A try "later than now" is a clock put back: it is due.
    if (!m_lock->tryLock(0) || (last <= now && now - last < kEveryMs)
        || !writeAtomically(stampPath(m_path), QByteArray::number(now))) {
        m_lock.reset();
        return false;
    }
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(m_url)};
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_body += m_reply->read(kLargest + 1 - m_body.size());
        if (m_body.size() > kLargest) {
            m_reply->disconnect(this);
            m_reply->abort();
            end(false);
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &ZoneRefresh::arrived);
    return true;
}

void ZoneRefresh::arrived()
{
    m_body += m_reply->read(kLargest + 1 - m_body.size());
    const bool whole = m_reply->error() == QNetworkReply::NoError
                       && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    bool updated = false;
    if (whole && m_body.size() <= kLargest && ZoneTable::parseBootstrap(m_body).size() >= kFewestZones)
        updated = writeAtomically(m_path, m_body);
    end(updated);
}

void ZoneRefresh::end(bool updated)
{
    if (m_reply)
        m_reply->deleteLater();
    m_reply = nullptr;
    m_body.clear();
    m_lock.reset();
    emit finished(updated);
}
