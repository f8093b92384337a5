#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "host/desktop/Autopilot.h"
#include "host/desktop/DesktopServices.h"
#include "host/desktop/HostOptions.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/TaskPilot.h"
#include "host/web/WebStorage.h"

namespace engine
{
class Application;
}

namespace host
{

class DriverLink;
class SdlGLView;

// The browser host: what a phone's operating system and the Java activity are to the game, in a
// page. It opens SDL on the page's canvas (a WebGL context is GLES 2), creates the game and runs
// its launch hooks, and then runs one frame each time the browser offers one (never blocking
// it): input first (the canvas's touches, mouse and keys through the desktop's InputMapper, the
// page's tilt, the automation driver's commands), then one Director frame, then the picture,
// then saved progress copied to IndexedDB when the frame wrote any.
//
// The page (rovastel.html) owns what only JavaScript reaches: the canvas's size, full screen and the
// sound on the first tap, `devicemotion` turned into a tilt in g, the page hidden or shown, and
// the browser's share sheet. It hands them over through the functions below.
//
// Frame timing as on the desktop: each frame's delta is the real time since the last (at most
// 0.1 s), or exactly 1/60 s with --fixed-dt, when frames that a driver's wait runs are run
// several to a browser frame (as fast as the game can, the last one drawn). One per page.
class WebHost
{
public:
    // `drawEveryFrame` (the page's ?timed, with --fixed-dt): a driver's waits draw every frame they
    // run, one to a browser frame, and the time they take is counted, for comparison with the
    // desktop's --timedemo.
    WebHost(HostOptions options, bool drawEveryFrame);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    bool start();
    // One browser frame.
    void frame();
    // From the page.
    void sendCommand(const std::string& line);
    void setMotionTilt(float g);
    void setInBackground(bool background);
    // Whether a ride is on the screen (the page asks for the tilt permission on a ride's tap).
    bool rideOnScreen() const;
    // While timed: the frames run, and the milliseconds from the first one's start to the last
    // one's end.
    uint64_t timedFrames() const;
    double timedMs() const;

private:
    // False when the frame wrote saved progress: the next frame waits for its copy.
    bool runGameFrame(float delta);
    void dispatchInput();
    void syncViewport();
    bool screenshot(const std::string& file, std::string& error);
    float realDelta();

    HostOptions m_options;
    std::unique_ptr<engine::Application> m_application;
    engine::RefPtr<SdlGLView> m_view;
    std::string m_viewError;
    InputMapper m_input;
    Autopilot m_autopilot;
    TaskPilot m_taskPilot;
    DesktopServices m_services;
    WebStorage m_storage;
    std::unique_ptr<DriverLink> m_driver;
    float m_motionTiltG = 0.0f;
    bool m_inBackground = false;
    bool m_rideOnScreen = false;
    double m_lastMs = 0.0;
    bool m_drawEveryFrame = false;
    uint64_t m_timedFrames = 0;
    double m_timedStartMs = 0.0;
    double m_timedMs = 0.0;
};

} // namespace host
