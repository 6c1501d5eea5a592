#pragma once

#include <QString>
#include <QUrl>

// Everything a window asks of the desktop: messages, file dialogs and opening
// a web address in the user's browser. Windows go through this interface only,
// so tests can put a recording stand-in in its place and no modal dialog ever
// waits for a person who isn't there.
class DesktopServices
{
public:
    virtual ~DesktopServices();

    virtual void showError(const QString &title, const QString &text) = 0;
    virtual void showInformation(const QString &title, const QString &text) = 0;
    // Both return an empty text when the user cancels. The filter uses Qt's
    // "Name (*.ext);;Name (*)" form.
    virtual QString askOpenFile(const QString &title, const QString &filter) = 0;
    virtual QString askSaveFile(const QString &title, const QString &filter) = 0;
    virtual void openUrl(const QUrl &url) = 0;
    // A question with "Да" and "Нет"; true for yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;

    static DesktopServices &current();
    // The caller keeps ownership; nullptr returns to the quiet fallback.
    static void install(DesktopServices *services);
};

// Services for a program without windows: every message goes to the error
// stream, every question is answered with "cancelled" or "no", nothing opens.
class ErrorStreamDesktop : public DesktopServices
{
public:
    void showError(const QString &title, const QString &text) override { tell(title, text); }
    void showInformation(const QString &title, const QString &text) override { tell(title, text); }
    QString askOpenFile(const QString &, const QString &) override { return {}; }
    QString askSaveFile(const QString &, const QString &) override { return {}; }
    void openUrl(const QUrl &) override {}
    bool askYesNo(const QString &, const QString &) override { return false; }

protected:
    // One message, as "title: text".
    virtual void tell(const QString &title, const QString &text);
};

// The filter every list file dialog of the program offers: "Текстовые
// файлы (*.txt)" and "Все файлы (*.*)", the latter matching every file.
QString textFileFilter();
