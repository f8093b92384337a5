#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

// An X server of the test's own (Xvfb, on a display number it picks itself, so tests running at
// the same time never collide; two servers starting at the same moment may still pick the same
// number, and the one that loses is started again), with a client connection through which a test can find the
// game's window and move the input focus, as a player switching to another program does.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when Xvfb is missing or did not start.
    bool ok() const;
    // The display name, ":N".
    const std::string& name() const;

    // The top-level window with this title, or 0.
    Window findWindow(const std::string& title) const;
    void focus(Window window) const;

    static bool installed();

private:
    // One attempt: true once the server accepts this client.
    bool start();
    void stop();

    static constexpr int kStartAttempts = 5;

    pid_t m_pid = -1;
    std::string m_name;
    Display* m_display = nullptr;
};
