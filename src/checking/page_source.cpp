#include "checking/page_source.h"

#include "checking/browser.h"
#include "checking/domain_name.h"
#include "checking/classification.h"
#include "checking/source_record.h"

#include <QUrl>

using namespace Qt::StringLiterals;

PageSource::PageSource(const RegistrarTable::Row &row, Browser *browser, Clock &clock, QObject *parent)
    : CheckSource(Role::Page, infoFor(row), clock, parent)
    , m_row(row)
    , m_browser(browser)
{
    m_browser->setParent(this);
    connect(m_browser, &Browser::navigateComplete, this, &PageSource::arrived);
}

CheckSource::Info PageSource::infoFor(const RegistrarTable::Row &row)
{
    Info info;
    const QString host = QUrl(row.checkPrefix).host();
    info.id = u"page-"_s + host;
    info.title = host.isEmpty() ? row.checkPrefix : host;
    info.address = row.checkPrefix;
    info.publishedPerSecond = 1;
    info.defaultPerSecond = 1.0 / 3.6;
    info.publishedLimit = u"страница: одна за другой"_s;
    // The registrars' pages answer for the seven zones and .рф.
    info.zones = DomainName::rowZones();
    if (!row.knownTaken.isEmpty())
        info.knownTaken = {row.knownTaken};
    info.deadlineMs = 35000; // the browser gives up at 30 s itself
    info.paceHost = u"page:"_s + host.toLower();
    return info;
}

QList<CheckSource *> PageSource::forTable(const RegistrarTable &table, const std::function<Browser *()> &makeBrowser,
                                          Clock &clock, QObject *parent)
{
    QList<CheckSource *> sources;
    for (int row = 0; row < table.rowCount(); ++row) {
        sources.append(new PageSource(table.row(row), makeBrowser(), clock, parent));
        sources.last()->setRecord(&SourceRecord::shared());
    }
    return sources;
}

void PageSource::send(quint64 token, const QString &aceName)
{
    m_token = token;
    m_name = aceName;
    // A browser tab: the new load abandons any older one.
    m_loadId = 0;
    m_loadId = m_browser->navigate(m_row.checkPrefix + aceName);
}

void PageSource::cancel(quint64 token)
{
    if (token == m_token)
        m_token = 0;
}

void PageSource::arrived()
{
    const PageLoad &page = m_browser->page();
    emit pageRead(page.markup);
    if (m_token == 0 || page.id != m_loadId)
        return; // a frame of a page already read, or a load given up
    const quint64 token = m_token;
    m_token = 0;
    using Classification::Outcome;
    const Classification::Judgement judgement =
        Classification::judge(page, m_row.takenMarker, m_row.freeMarker, m_name);
    const QString status = page.status ? u"HTTP %1"_s.arg(page.status) : QString();
    switch (judgement.outcome) {
    case Outcome::Taken:
        reply(token, {Answer::Taken, u"страница: «занято»"_s});
        break;
    case Outcome::Free:
        reply(token, {Answer::Free, u"страница: «свободно»"_s});
        break;
    case Outcome::Failed:
        reply(token, {Answer::Broken, judgement.reason});
        break;
    case Outcome::Blocked:
        reply(token, {Answer::Pause, judgement.reason, judgement.retryAfterSeconds});
        break;
    case Outcome::NoAnswer:
        reply(token, {Answer::NoProof, judgement.reason});
        break;
    }
}

#include "moc_page_source.cpp"
