#pragma once

#include "common/desktop.h"

#include <QString>

// Standard output and error of tarvelin-check. While standard error is a
// terminal its last line shows the progress, and every other line is
// written above it. Everything from outside is made harmless first (see
// SafeText). A reader that left (a closed pipe) is noticed: nothing more is
// written to it, and the command is asked to stop as Ctrl+C asks.
class Console
{
public:
    Console();
    ~Console();

    bool progressShown() const { return m_progress; }
    // The output's reader has gone: noticed when a write fails, or asked
    // here without writing anything.
    bool outputClosed();

    // Lines for standard output, already made harmless by their writer.
    // After Ctrl+C nothing more goes out, but for what is printed last of
    // names already decided (see lastWords).
    void out(const QString &text);
    void lastWords() { m_lastWords = true; }
    // A message for standard error, on a line of its own.
    void err(const QString &text);
    void progress(const QString &text);
    void endProgress();

private:
    void hide();
    void show();
    bool write(int descriptor, const QString &text);

    bool m_progress;
    bool m_shown = false;
    bool m_outClosed = false;
    bool m_lastWords = false;
    QString m_line;
};

// The command's desktop: a message goes above the progress line, on one line.
class ConsoleDesktop final : public ErrorStreamDesktop
{
public:
    explicit ConsoleDesktop(Console &console)
        : m_console(console)
    {
    }

protected:
    void tell(const QString &title, const QString &text) override;

private:
    Console &m_console;
};
