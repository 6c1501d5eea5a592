#include "common/desktop.h"

#include "common/service_slot.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Used before main() installs the real services: tells on the error stream
// and answers every question with "cancelled".
class QuietDesktop final : public DesktopServices
{
public:
    void showError(const QString &title, const QString &text) override { tell(title, text); }
    void showInformation(const QString &title, const QString &text) override { tell(title, text); }
    QString askOpenFile(const QString &, const QString &) override { return {}; }
    QString askSaveFile(const QString &, const QString &) override { return {}; }
    void openUrl(const QUrl &) override {}
    bool askYesNo(const QString &, const QString &) override { return false; }

private:
    static void tell(const QString &title, const QString &text)
    {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
    }
};

using Slot = ServiceSlot<DesktopServices, QuietDesktop>;

} // namespace

DesktopServices::~DesktopServices() = default;

DesktopServices &DesktopServices::current()
{
    return Slot::current();
}

void DesktopServices::install(DesktopServices *services)
{
    Slot::installed() = services;
}

QString textFileFilter()
{
    // Each choice reads as its caption; the last brackets hold what it
    // matches, and the dialog shows only the caption.
    return u"Текстовые файлы (*.txt) (*.txt);;Все файлы (*.*) (*)"_s;
}
