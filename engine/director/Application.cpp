/*
 * Keeps the pointer to the process's application object and drives the game through its virtual
 * hooks. `run` goes through `launch` first, then repeats the Director's main loop, paced by the
 * animation interval, until the Director has ended or its view has closed.
 */
#include "engine/director/Application.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <cassert>
#include <chrono>
#include <thread>

namespace engine
{

namespace
{

Application* g_instance = nullptr;

} // namespace

Application::Application()
{
    assert(!g_instance && "only one application object may exist at a time");
    // Covers builds where assert is compiled out.
    if (g_instance)
    {
        log("Application: a second application object was made; the first stays the instance");
        return;
    }
    g_instance = this;
}

Application::~Application()
{
    // A second object never became the instance, so its destruction must not clear the first one's
    // pointer.
    if (g_instance == this)
    {
        g_instance = nullptr;
    }
}

Application* Application::getInstance()
{
    return g_instance;
}

void Application::initGLContextAttrs() {}

bool Application::launch(GLView* existingView)
{
    initGLContextAttrs();
    if (existingView)
    {
        Director::getInstance()->setOpenGLView(existingView);
    }
    if (!applicationDidFinishLaunching())
    {
        log("Application: the launch hook failed");
        return false;
    }
    return true;
}

void Application::enterBackground()
{
    applicationDidEnterBackground();
}

void Application::enterForeground()
{
    applicationWillEnterForeground();
}

int Application::run()
{
    if (!launch())
    {
        return 1;
    }
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    // Taken after the launch, so loading time does not count in the first frame's step.
    auto last = Clock::now();
    while (!director->hasEnded())
    {
        const GLView* view = director->getOpenGLView();
        // Having no view is not a reason to stop: a headless run goes on until the Director ends.
        if (view && !view->isOpen())
        {
            break;
        }
        const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        // The wait counts from the previous frame's start, so work uses up part of it: at a 16 ms
        // interval, 10 ms of work leaves a 6 ms sleep. After an overlong frame the time is already
        // past and there is no wait.
        std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(interval));
        const auto now = Clock::now();
        // Passes the measured time, not the nominal interval, so a late frame advances by as much
        // as really elapsed.
        director->mainLoop(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
    }
    return 0;
}

} // namespace engine
