#pragma once

#include "checking/check_source.h"
#include "checking/registrar_table.h"

#include <functional>

class Browser;

// A registrar's whois page as a source: the page of one name is loaded in a
// browser tab of its own and read as a person would read it.
class PageSource final : public CheckSource
{
    Q_OBJECT
public:
    // The source takes the browser as its child.
    PageSource(const RegistrarTable::Row &row, Browser *browser, Clock &clock, QObject *parent);

    const RegistrarTable::Row &row() const { return m_row; }
    Browser *browser() const { return m_browser; }
    static Info infoFor(const RegistrarTable::Row &row);

    // A source for every row of a table, each with a browser of its own.
    static QList<CheckSource *> forTable(const RegistrarTable &table, const std::function<Browser *()> &makeBrowser,
                                         Clock &clock, QObject *parent);

signals:
    // A page arrived and was read (its markup, for the window's page field).
    void pageRead(const QString &markup);

protected:
    void send(quint64 token, const QString &aceName) override;
    void cancel(quint64 token) override;

private:
    void arrived();

    RegistrarTable::Row m_row;
    Browser *m_browser;
    quint64 m_token = 0;  // the question under way, 0 when none
    quint64 m_loadId = 0; // the browser's number for its page
    QString m_name;
};
