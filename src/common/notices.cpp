#include "common/notices.h"

namespace {

// Used when nothing is installed: a program without a desktop says nothing.
class SilentNotices final : public Notices
{
public:
    void show(const Notice &, std::function<void()>) override {}
};

Notices *&installed()
{
    static Notices *notices = nullptr;
    return notices;
}

} // namespace

Notices::~Notices() = default;

Notices &Notices::current()
{
    static SilentNotices silent;
    return installed() ? *installed() : silent;
}

void Notices::install(Notices *notices)
{
    installed() = notices;
}
