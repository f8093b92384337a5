#include "XServer.h"

#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

XServer::XServer()
{
    if (!installed())
    {
        return;
    }
    for (int attempt = 0; attempt < kStartAttempts && !start(); ++attempt)
    {
        stop();
    }
    // A focus change the server refuses (a window not yet mapped) must not end the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XServer::~XServer()
{
    stop();
}

bool XServer::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
    {
        return false;
    }
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes its display number once it accepts clients; a server that lost the race for
    // its number exits without writing one.
    char number[16] = {};
    const ssize_t n = m_pid > 0 ? ::read(fds[0], number, sizeof number - 1) : -1;
    ::close(fds[0]);
    if (n > 0)
    {
        // Made in a local and moved: GCC 12 warns falsely about copying a short literal into
        // the member (-Wrestrict).
        std::string name(1, ':');
        name.append(number, static_cast<size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
        m_name = std::move(name);
        m_display = XOpenDisplay(m_name.c_str());
    }
    return m_display != nullptr;
}

void XServer::stop()
{
    if (m_display != nullptr)
    {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    m_name.clear();
}

bool XServer::installed()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

bool XServer::ok() const
{
    return m_display != nullptr;
}

const std::string& XServer::name() const
{
    return m_name;
}

Window XServer::findWindow(const std::string& title) const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && found == 0; ++i)
        {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) != 0 && name != nullptr)
            {
                found = title == name ? children[i] : 0;
                XFree(name);
            }
        }
        XFree(children);
    }
    return found;
}

void XServer::focus(Window window) const
{
    XSetInputFocus(m_display, window, RevertToNone, CurrentTime);
    XSync(m_display, False);
}
