#include "checking/registry_source.h"

#include "checking/domain_name.h"
#include "checking/reply_dates.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool holdsAny(const QString &text, const QStringList &phrases)
{
    for (const QString &phrase : phrases)
        if (text.contains(phrase, Qt::CaseInsensitive))
            return true;
    return false;
}

bool isName(QStringView value, const QString &ace, const QString &unicode)
{
    value = value.trimmed();
    return value.compare(ace, Qt::CaseInsensitive) == 0 || value.compare(unicode, Qt::CaseInsensitive) == 0;
}

// Whether the reply holds a line that names `ace` under one of the server's
// keys, in one of the forms it writes them: "Key: name" (or "Key......: name",
// dots leading to the colon), "Key:" with the name on the next line, or
// "Key    name".
bool namesIt(const QString &text, const QString &ace, const ZoneTable::WhoisServer &server)
{
    const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i].trimmed();
        for (const QString &key : server.nameKeys) {
            if (!line.startsWith(key, Qt::CaseInsensitive))
                continue;
            const QStringView rest = line.sliced(key.size()).trimmed();
            QStringView pastDots = rest;
            while (pastDots.startsWith(u'.'))
                pastDots = pastDots.sliced(1);
            for (const QString &form : server.nameForms) {
                if (form == u"colon"_s && pastDots.startsWith(u':') && isName(pastDots.sliced(1), ace, unicode))
                    return true;
                if (form == u"space"_s && line.size() > key.size() && line[key.size()].isSpace()
                    && isName(rest, ace, unicode))
                    return true;
                if (form == u"next-line"_s && (rest.isEmpty() || rest == u":"_s)) {
                    qsizetype next = i + 1;
                    while (next < lines.size() && lines[next].trimmed().isEmpty())
                        ++next;
                    if (next < lines.size() && isName(lines[next], ace, unicode))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

WhoisSource::WhoisSource(Info info, ZoneTable::WhoisServer server, QString host, quint16 port, Clock &clock,
                         QObject *parent)
    : CheckSource(Role::Registry, std::move(info), clock, parent)
    , m_server(std::move(server))
    , m_host(std::move(host))
    , m_port(port)
    , m_connection(new WhoisConnection(this))
{
    connect(m_connection, &WhoisConnection::finished, this, &WhoisSource::finished);
}

WhoisSource::~WhoisSource() = default;

Answer WhoisSource::judge(const QByteArray &reply, bool whole, const QString &aceName,
                          const ZoneTable::WhoisServer &server)
{
    const QString text = server.encoding.compare("utf-8", Qt::CaseInsensitive) == 0 ? QString::fromUtf8(reply)
                                                                                   : QString::fromLatin1(reply);
    if (holdsAny(text, server.refused))
        return {Answer::Refused, u"подключение с этого адреса запрещено"_s};
    if (holdsAny(text, server.limit))
        return {Answer::Pause, u"превышена частота запросов"_s};
    // Only a reply past what is read is not whole: a connection that breaks
    // is no answer at all, and the server closing is how a reply ends.
    if (!whole)
        return {Answer::NoProof, u"ответ больше %1 КБ"_s.arg(kMaxReply / 1024)};
    const bool saysFree = holdsAny(text, server.free);
    if (saysFree && server.freeFirst)
        return {Answer::Free, u"WHOIS: домен не зарегистрирован"_s};
    // The name's own record proves it registered, whatever else the reply holds.
    if (namesIt(text, aceName, server)) {
        Answer taken{Answer::Taken, u"WHOIS: запись домена"_s};
        taken.dates = ReplyDates::fromWhois(text, DomainName::zoneOf(aceName));
        return taken;
    }
    if (saysFree)
        return {Answer::Free, u"WHOIS: домен не зарегистрирован"_s};
    return {Answer::NoProof, u"ответ не разобран"_s};
}

QByteArray WhoisSource::query(const QString &aceName, const ZoneTable::WhoisServer &server)
{
    const QString name = server.unicodeQuery ? QUrl::fromAce(aceName.toLatin1(), QUrl::IgnoreIDNWhitelist) : aceName;
    QByteArray asked = server.query;
    return asked.replace("%s", server.encoding.compare("utf-8", Qt::CaseInsensitive) == 0 ? name.toUtf8()
                                                                                         : name.toLatin1());
}

void WhoisSource::send(quint64 token, const QString &aceName)
{
    m_token = token;
    m_name = aceName;
    m_connection->start(m_host, m_port, query(aceName, m_server), kMaxReply);
}

void WhoisSource::finished(const QByteArray &reply, WhoisConnection::Ending ending, const QString &why)
{
    const quint64 token = m_token;
    m_token = 0;
    // Only the server's close ends a reply: a connection that breaks, a
    // reset included, is no answer at all.
    if (ending == WhoisConnection::Ending::Broken)
        this->reply(token, {Answer::Broken, u"нет ответа (%1)"_s.arg(why)});
    else
        this->reply(token, judge(reply, ending == WhoisConnection::Ending::Closed, m_name, m_server));
}

void WhoisSource::cancel(quint64 token)
{
    if (token == m_token) {
        m_token = 0;
        m_connection->abort();
    }
}
