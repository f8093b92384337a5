#pragma once

#include "engine/director/Application.h"

// The game's application object, the first game code that runs: the host makes exactly one and
// calls its four hooks. They fix the GL surface format, the 1280 × 720 design space (show-all:
// all of it always visible, scaled uniformly, borders on the axis that does not fill), the
// 1/60 s frame interval and the first scene, and stop and restart the frame loop when the app
// leaves and comes back. It holds no game state.
class AppDelegate : public engine::Application
{
public:
    // Red, green, blue and alpha 8 bits each, depth 24, stencil 8.
    void initGLContextAttrs() override;
    // Uses the host's view when there is one (no title set on it), otherwise makes one titled
    // "Rovastel"; sets the design resolution and the frame interval and runs the start-up loading
    // scene. Always true. A launch whose saved progress cannot be opened says so in a message box.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop: nothing is drawn or updated. Music and effects are left alone.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop; the scene, its schedules and its actions go on where they were.
    void applicationWillEnterForeground() override;

    // For a host that can do it before its window exists: starts decoding the start-up scene's
    // pictures on the texture loader's thread (the assets folder must be set).
    static void startDecodingPictures();

    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;
    static constexpr double kFrameIntervalSeconds = 1.0 / 60.0;
    static constexpr const char* kWindowTitle = "Rovastel";

private:
    // Shows a message box when the settings store could not open its file this launch.
    static void tellWhenProgressIsNotKept();
};
