#include "cli/console.h"

#include "cli/signals.h"
#include "common/safe_text.h"

#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Console::Console()
    : m_progress(isatty(STDERR_FILENO) == 1)
{
}

Console::~Console()
{
    endProgress();
}

bool Console::write(int descriptor, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        // A reader that takes nothing holds the write; a stop asked for meanwhile ends it.
        if (n < 0 && errno == EINTR && !Signals::requested())
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool Console::outputClosed()
{
    // A pipe whose reader has gone tells so to whoever polls its other end.
    pollfd out{STDOUT_FILENO, 0, 0};
    if (!m_outClosed && ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)))
        m_outClosed = true;
    return m_outClosed;
}

void Console::out(const QString &text)
{
    if (m_outClosed || (Signals::requested() && !m_lastWords))
        return;
    hide();
    if (!write(STDOUT_FILENO, text) && errno == EPIPE) {
        // Whoever read the output has gone: nothing more is asked for it.
        m_outClosed = true;
        Signals::request();
    }
    show();
}

void Console::err(const QString &text)
{
    hide();
    write(STDERR_FILENO, SafeText::escaped(text) + u'\n');
    show();
}

void Console::progress(const QString &text)
{
    if (!m_progress)
        return;
    m_line = SafeText::escaped(text);
    show();
}

void Console::endProgress()
{
    hide();
    m_line.clear();
}

void Console::hide()
{
    if (m_shown)
        write(STDERR_FILENO, u"\r\x1b[K"_s);
    m_shown = false;
}

void Console::show()
{
    if (!m_progress || m_line.isEmpty())
        return;
    // One line only: a wrapped line could not be taken back by a carriage return.
    winsize size{};
    const int width = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
    write(STDERR_FILENO, u"\r\x1b[K"_s + m_line.left(width));
    m_shown = true;
}

void ConsoleDesktop::tell(const QString &title, const QString &text)
{
    // A message of several lines (a run's summary: one reason a line) keeps them.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    m_console.err(title + u": "_s + lines.value(0));
    for (const QString &line : lines.mid(1))
        m_console.err(u"  "_s + line);
}
