#pragma once

#include "checking/browser.h"

#include <QStringList>

// A browser whose pages arrive when the test says so, with the markup the
// test gives; it records every address it was sent to and numbers each load.
class FakeBrowser final : public Browser
{
public:
    using Browser::Browser;

    quint64 navigate(const QString &address) override
    {
        visits.append(address);
        return ++lastId;
    }
    const PageLoad &page() const override { return current; }
    QString locationUrl() const override { return visits.isEmpty() ? QString() : visits.last(); }
    void goBack() override {}
    void goForward() override {}
    void reload() override {}

    // The page of the newest load arrives whole (HTTP 200), holding this markup.
    void arrive(const QString &markup) { arriveFor(lastId, markup); }

    // The page of load `id` arrives whole, holding this markup.
    void arriveFor(quint64 id, const QString &markup)
    {
        PageLoad load;
        load.id = id;
        load.address = visits.value(int(id) - 1);
        load.finalAddress = load.address;
        load.delivery = Delivery::Whole;
        load.status = 200;
        load.markup = markup;
        deliver(load);
    }

    // The newest load ends as the test describes it.
    void deliver(PageLoad load)
    {
        if (load.id == 0)
            load.id = lastId;
        current = std::move(load);
        emit navigateComplete();
    }

    QStringList visits;
    quint64 lastId = 0;
    PageLoad current;
};
