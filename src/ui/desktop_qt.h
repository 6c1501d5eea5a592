#pragma once

#include "common/desktop.h"

// The real desktop: Qt's message boxes and file dialogs and the user's browser.
class QFileDialog;
class QWidget;

class QtDesktopServices final : public DesktopServices
{
public:
    // The dialog both file questions show, not yet shown.
    static QFileDialog *fileDialog(QWidget *parent, const QString &title, const QString &filter, bool save);

    void showError(const QString &title, const QString &text) override;
    void showInformation(const QString &title, const QString &text) override;
    QString askOpenFile(const QString &title, const QString &filter) override;
    QString askSaveFile(const QString &title, const QString &filter) override;
    void openUrl(const QUrl &url) override;
    bool askYesNo(const QString &title, const QString &text) override;
};
