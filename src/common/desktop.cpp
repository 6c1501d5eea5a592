#include "common/desktop.h"

#include "common/service_slot.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Before main() installs the real services, messages go to the error stream.
using DesktopSlot = ServiceSlot<DesktopServices, ErrorStreamDesktop>;

} // namespace

DesktopServices::~DesktopServices() = default;

void ErrorStreamDesktop::tell(const QString &title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

DesktopServices &DesktopServices::current()
{
    return DesktopSlot::current();
}

void DesktopServices::install(DesktopServices *services)
{
    DesktopSlot::installed() = services;
}

QString textFileFilter()
{
    // Each choice reads as its caption; the last brackets hold what it
    // matches, and the dialog shows only the caption.
    return u"Текстовые файлы (*.txt) (*.txt);;Все файлы (*.*) (*)"_s;
}
