#pragma once

#include "common/desktop.h"

// The real desktop: Qt's message boxes and file dialogs and the user's browser.
class QtDesktopServices final : public DesktopServices
{
public:
    void showError(const QString &title, const QString &text) override;
    void showInformation(const QString &title, const QString &text) override;
    QString askOpenFile(const QString &title, const QString &filter) override;
    QString askSaveFile(const QString &title, const QString &filter) override;
    void openUrl(const QUrl &url) override;
    bool askYesNo(const QString &title, const QString &text) override;
};
