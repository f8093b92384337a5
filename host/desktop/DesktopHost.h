#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "host/desktop/Autopilot.h"
#include "host/desktop/CrashRumble.h"
#include "host/desktop/DesktopServices.h"
#include "host/desktop/HostOptions.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/TaskPilot.h"

namespace engine
{
class Application;
}

namespace host
{

class AutomationDriver;
class SdlGLView;

// The desktop host: what a phone's operating system and the Java activity are to the game. It
// opens SDL, makes the window and its GLES 2 context (or, headless, an offscreen one), creates the
// application object and runs its launch hooks, then drives the frame loop: input first (SDL
// events through the InputMapper, the automation driver's commands), then one Director frame,
// then the picture. The autopilot's inputs join the player's before they go out. Unless a Java VM
// was started for them, the game's calls for its host's services are answered by DesktopServices,
// and a crash makes the connected controllers rumble (CrashRumble). Minimising the window or losing its focus sends the application to the
// background; restoring it or regaining focus brings it back.
//
// Frame timing: the frame interval is the Director's (1/60 s). A window paces itself to it; each
// frame's delta is the real time since the last one (the Director counts at most 0.1 s of it) or,
// with --fixed-dt, exactly the interval. Headless with --fixed-dt runs as fast as the game can;
// headless without it paces like a window. Headless frames run logic only; a frame is drawn only when its picture is needed.
// With --fixed-dt the images loaded in the background are also finished frame by frame, so a
// seeded script sees every load complete in the same frame on every run.
// --timedemo runs its script with the fixed delta, unpaced, and draws every frame (headless too);
// when the script ends it prints the frames drawn and their average time.
//
// One per process, made by main; everything on the main thread.
class DesktopHost
{
public:
    // Exit codes of `run`.
    static constexpr int kExitOk = 0;
    static constexpr int kExitScriptFailed = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitStartFailed = 3;

    DesktopHost(HostOptions options, std::string executablePath);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    int run();

private:
    bool start();
    void shutDown();
    void pumpEvents();
    void handleWindowEvent(const SDL_WindowEvent& event);
    void setInBackground(bool background);
    void syncViewport();
    void dispatchInput();
    void openController(int joystickIndex);
    bool screenshot(const std::string& file, std::string& error);
    float nextDelta();
    void reportTimedemo(uint64_t frames, uint64_t startCounter);

    HostOptions m_options;
    std::string m_executablePath;
    std::string m_assetsRoot;
    std::unique_ptr<engine::Application> m_application;
    engine::RefPtr<SdlGLView> m_view;
    std::string m_viewError;
    InputMapper m_input;
    Autopilot m_autopilot;
    // --demo --tasks and `autopilot tasks`: the bot that plays the circuit for the tasks.
    TaskPilot m_taskPilot;
    // --demo --bike N: the ride starts as soon as the game's start-up reaches the menu.
    bool m_demoPending = false;
    std::unique_ptr<std::istream> m_scriptFile;
    std::unique_ptr<AutomationDriver> m_driver;
    std::vector<SDL_GameController*> m_controllers;
    CrashRumble m_crashRumble{m_controllers};
    // The game's services when no Java host was started.
    DesktopServices m_services;
    bool m_sdlStarted = false;
    // Headless, or no display to show a window on.
    bool m_unseen = false;
    bool m_quit = false;
    bool m_inBackground = false;
    bool m_minimised = false;
    bool m_focused = true;
    uint64_t m_lastCounter = 0;
};

} // namespace host
