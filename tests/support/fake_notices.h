#pragma once

#include "common/notices.h"

#include <QList>

// Records every notice with its click, so a test reads the texts and clicks
// a notice itself.
class FakeNotices final : public Notices
{
public:
    struct Shown
    {
        Notice notice;
        std::function<void()> onClick;
    };

    FakeNotices() { Notices::install(this); }
    ~FakeNotices() override { Notices::install(nullptr); }

    void show(const Notice &notice, std::function<void()> onClick) override
    {
        shown.append({notice, std::move(onClick)});
    }

    QList<Shown> shown;
};
