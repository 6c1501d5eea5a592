#pragma once

#include "common/desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records every message and answers file questions from a queue, so tests see
// exact texts and nothing modal ever waits.
class FakeDesktop final : public DesktopServices
{
public:
    struct Message
    {
        QString kind; // "error" or "information"
        QString title;
        QString text;
    };

    FakeDesktop() { DesktopServices::install(this); }
    ~FakeDesktop() override { DesktopServices::install(nullptr); }

    void showError(const QString &title, const QString &text) override
    {
        messages.append({QStringLiteral("error"), title, text});
    }
    void showInformation(const QString &title, const QString &text) override
    {
        messages.append({QStringLiteral("information"), title, text});
    }
    QString askOpenFile(const QString &title, const QString &filter) override
    {
        dialogs.append({QStringLiteral("open"), title, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString askSaveFile(const QString &title, const QString &filter) override
    {
        dialogs.append({QStringLiteral("save"), title, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void openUrl(const QUrl &url) override { urls.append(url); }
    bool askYesNo(const QString &title, const QString &text) override
    {
        messages.append({QStringLiteral("question"), title, text});
        return yesNo.isEmpty() ? false : yesNo.takeFirst();
    }

    QList<Message> messages;
    QList<Message> dialogs; // kind is "open" or "save", text holds the filter
    QStringList answers;    // file names the dialogs give, in turn; empty: cancel
    QList<QUrl> urls;
    QList<bool> yesNo; // answers to questions, in turn; none left: "Нет"
};
