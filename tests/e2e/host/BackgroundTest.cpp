#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "HostProcess.h"

namespace
{

// An X server of the test's own (Xvfb), so the test can move the input focus away from the
// game's window and back, as a player switching to another program does.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
        {
            return;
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
        // Xvfb writes its display number once it accepts clients.
        char number[16] = {};
        const ssize_t n = ::read(fds[0], number, sizeof number - 1);
        ::close(fds[0]);
        if (n > 0)
        {
            m_name = ":" + std::string(number, static_cast<size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
            m_display = XOpenDisplay(m_name.c_str());
        }
        // A focus change the server refuses (a window not yet mapped) must not end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XServer()
    {
        if (m_display != nullptr)
        {
            XCloseDisplay(m_display);
        }
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool ok() const
    {
        return m_display != nullptr;
    }
    const std::string& name() const
    {
        return m_name;
    }

    // The top-level window with this title, or 0.
    Window findWindow(const std::string& title) const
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

    void focus(Window window) const
    {
        XSetInputFocus(m_display, window, RevertToNone, CurrentTime);
        XSync(m_display, False);
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

// Moving the focus away from the window sends the game to the background: its frame loop (and
// the script with it) stands still until the focus comes back, and then goes on from the frame
// where it stopped.
TEST(HostBackground, LosingTheFocusStopsTheFrameLoopUntilItComesBack)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
    {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    XServer x;
    ASSERT_TRUE(x.ok());
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("rovastel-background-" + std::to_string(::getpid()));

    HostProcess host({"--showcase", "--fixed-dt", "--data", data.string(), "--script", "-"},
                     {"env", "-u", "SDL_VIDEODRIVER", "DISPLAY=" + x.name()});
    ASSERT_TRUE(host.ask("wait-scene ShowcaseScene 10")) << host.errorOutput();
    const Window window = x.findWindow("Rovastel engine showcase");
    ASSERT_NE(window, 0u);
    x.focus(window);
    auto reply = host.ask("wait 3");
    ASSERT_TRUE(reply);
    int frame = (*reply)["frame"].get<int>();

    // The window hears of the focus loss a moment later; until then frames still run. From then
    // on a wait gets no answer.
    x.focus(PointerRoot);
    bool inBackground = false;
    for (int attempt = 0; attempt < 20 && !inBackground; ++attempt)
    {
        host.send("wait 1");
        reply = host.answer(1);
        inBackground = !reply;
        frame = reply ? (*reply)["frame"].get<int>() : frame;
    }
    ASSERT_TRUE(inBackground) << "the frame loop never stopped";
    EXPECT_FALSE(host.answer(2)) << "no frame runs in the background";

    x.focus(window);
    reply = host.answer(10);
    ASSERT_TRUE(reply) << host.errorOutput();
    EXPECT_EQ((*reply)["frame"].get<int>(), frame + 1) << "the loop goes on from where it stopped";
    // A window stays open after its script; quitting it is a clean end.
    EXPECT_EQ(host.quit(20), 0) << host.errorOutput();

    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

} // namespace
