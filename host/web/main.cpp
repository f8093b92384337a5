#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/MessageBox.h"
#include "host/desktop/HostOptions.h"
#include "host/web/WebHost.h"

// The page's game. It lives as long as the page: main returns while the browser goes on running
// its frames.
namespace
{

std::unique_ptr<host::WebHost> g_host;

void runFrame()
{
    g_host->frame();
}

} // namespace

// What the page calls (rovastel.html).
extern "C"
{

EMSCRIPTEN_KEEPALIVE void rovastel_command(const char* line)
{
    if (g_host)
    {
        g_host->sendCommand(line);
    }
}

EMSCRIPTEN_KEEPALIVE void rovastel_motion_tilt(float g)
{
    if (g_host)
    {
        g_host->setMotionTilt(g);
    }
}

EMSCRIPTEN_KEEPALIVE void rovastel_page_hidden(int hidden)
{
    if (g_host)
    {
        g_host->setInBackground(hidden != 0);
    }
}

EMSCRIPTEN_KEEPALIVE int rovastel_ride_on_screen()
{
    return g_host && g_host->rideOnScreen() ? 1 : 0;
}

// What the page learnt only later (a share's outcome), told in the game's own box.
EMSCRIPTEN_KEEPALIVE void rovastel_show_message(const char* title, const char* text)
{
    engine::MessageBox::show(title, text);
}

// With ?timed: the frames drawn so far and the time spent in them (see WebHost).
EMSCRIPTEN_KEEPALIVE double rovastel_timed_frames()
{
    return g_host ? static_cast<double>(g_host->timedFrames()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE double rovastel_timed_ms()
{
    return g_host ? g_host->timedMs() : 0.0;
}

} // extern "C"

// The page passes its address's settings as the desktop's options (?seed=3&fixed-dt: --seed=3
// --fixed-dt); those that mean nothing in a page are refused by name. ?timed is the page's own.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The page's own setting: every frame drawn and timed, as the desktop's --timedemo does.
    const auto timed = std::find(args.begin(), args.end(), "--timed");
    const bool drawEveryFrame = timed != args.end();
    if (drawEveryFrame)
    {
        args.erase(timed);
    }
    std::string error;
    std::optional<host::HostOptions> options = host::HostOptions::parse(args, error);
    for (const std::string& arg : args)
    {
        for (const char* pageless : {"--script", "--timedemo", "--data", "--assets", "--java-classpath",
                                     "--headless", "--frames", "--fullscreen", "--demo"})
        {
            if (arg.rfind(pageless, 0) == 0)
            {
                error = std::string(pageless) + " means nothing in a page";
                options.reset();
            }
        }
    }
    if (!options)
    {
        std::cerr << "rovastel: " << error << "; the game starts with none of the page's settings\n";
        options = host::HostOptions{};
    }
    g_host = std::make_unique<host::WebHost>(*options, drawEveryFrame);
    if (!g_host->start())
    {
        std::cerr << "rovastel: the game could not start\n";
        EM_ASM({ Module.rovastelFailed(); });
        return 1;
    }
    EM_ASM({ Module.rovastelStarted(); });
    // The browser's own frame rate (requestAnimationFrame); the game paces itself by the delta.
    emscripten_set_main_loop(runFrame, 0, false);
    return 0;
}
