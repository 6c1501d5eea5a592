#include "cli/signals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Signals {

namespace {

volatile std::sig_atomic_t g_requested = 0;
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int)
{
    g_requested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

bool install()
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_requested = 0;
    // No SA_RESTART: a read of standard input that waits is cut short, so a
    // stop asked for while the input comes in is heard at once.
    struct sigaction action{};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return true;
}

void uninstall()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

bool requested()
{
    return g_requested != 0;
}

int descriptor()
{
    return g_pipe[0];
}

void request()
{
    onSignal(0);
}

} // namespace Signals
