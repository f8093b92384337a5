#pragma once

namespace engine
{

class GLView;

// The application object: the game derives from it and fills in the four hooks; the host
// creates exactly one, and drives it. One per process: `getInstance()` is the one alive.
//
// What the host does, in order:
//   1. create the object (the game's `AppDelegate`);
//   2. `launch(view)`: calls `initGLContextAttrs`, hands `view` (when the host already has one)
//      to the Director, then calls `applicationDidFinishLaunching`; false means the start failed;
//   3. once a frame: dispatch input, then `Director::mainLoop(dt)`;
//   4. `enterBackground()` / `enterForeground()` when the app leaves and comes back, which
//      call the matching hooks (the game stops and restarts the frame loop there).
// `run()` does 2 and 3 itself for a headless run with no host of its own.
class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Before the GL surface exists: set GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs();
    // After launch; the game sets up its view and runs its first scene. False is a failed start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    bool launch(GLView* existingView = nullptr);
    void enterBackground();
    void enterForeground();

    // Launches, then runs frames of the Director's animation interval at real-time pace until
    // the Director ends or the view closes. Returns 0 after a clean end, 1 when the launch fails.
    int run();
};

} // namespace engine
