#include "common/notices.h"

#include "common/service_slot.h"

namespace {

// Used when nothing is installed: a program without a desktop says nothing.
class SilentNotices final : public Notices
{
public:
    void show(const Notice &, std::function<void()>) override {}
};

using NoticesSlot = ServiceSlot<Notices, SilentNotices>;

} // namespace

Notices::~Notices() = default;

Notices &Notices::current()
{
    return NoticesSlot::current();
}

void Notices::install(Notices *notices)
{
    NoticesSlot::installed() = notices;
}
