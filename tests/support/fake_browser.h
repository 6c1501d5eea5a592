#pragma once

#include "checking/browser.h"

#include <QStringList>

// A browser whose pages arrive when the test says so, with the markup the
// test gives; it records every address it was sent to.
class FakeBrowser final : public Browser
{
public:
    using Browser::Browser;

    void navigate(const QString &address) override { visits.append(address); }
    QString markup() const override { return page; }
    QString locationUrl() const override { return visits.isEmpty() ? QString() : visits.last(); }
    void goBack() override {}
    void goForward() override {}
    void reload() override {}

    // The page now loaded arrives (and tells so), holding this markup.
    void arrive(const QString &markup)
    {
        page = markup;
        emit navigateComplete();
    }

    QStringList visits;
    QString page;
};
