#include "host/desktop/DesktopHost.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Classes/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/EngineServices.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLDriver.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MessageBox.h"
#include "host/desktop/AutomationDriver.h"
#include "host/desktop/BotControls.h"
#include "host/desktop/InputDelivery.h"
#include "host/desktop/KeyboardLegend.h"
#include "host/desktop/RideReader.h"
#include "host/desktop/SdlGLView.h"

namespace host
{

namespace
{

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
    {
        dir += '/';
    }
    return dir;
}

} // namespace

DesktopHost::DesktopHost(HostOptions options, std::string executablePath)
    : m_options(std::move(options)), m_executablePath(std::move(executablePath)),
      m_input([this](float x, float y) { return m_view ? m_view->convertToDesign(x, y) : engine::Vec2(x, y); }),
      m_autopilot(m_input), m_taskPilot(m_input, m_autopilot)
{
}

DesktopHost::~DesktopHost()
{
    shutDown();
}

int DesktopHost::run()
{
    if (!start())
    {
        return kExitStartFailed;
    }

    engine::Director* director = engine::Director::getInstance();
    uint64_t frames = 0;
    int exitCode = kExitOk;
    bool scriptRunning = m_driver != nullptr;
    // --timedemo: the frames drawn and the time they took, from the first frame to the last.
    const bool timedemo = !m_options.timedemo.empty();
    const uint64_t timedemoStart = SDL_GetPerformanceCounter();
    while (!m_quit)
    {
        pumpEvents();
        if (m_quit)
        {
            break;
        }
        // In the background the frame loop stands still (and so does the script); wait for the
        // window to come back without spinning.
        if (m_inBackground)
        {
            SDL_WaitEventTimeout(nullptr, 100);
            m_lastCounter = SDL_GetPerformanceCounter();
            continue;
        }
        if (scriptRunning)
        {
            const AutomationDriver::Step step = m_driver->beginFrame();
            if (step == AutomationDriver::Step::Failed)
            {
                exitCode = kExitScriptFailed;
                break;
            }
            if (step == AutomationDriver::Step::Finished)
            {
                scriptRunning = false;
                exitCode = m_driver->hadFailures() ? kExitScriptFailed : kExitOk;
                // A run nobody sees ends with its script, unless --frames asks for more; a
                // window stays open for the developer to go on by hand.
                if ((m_unseen || timedemo) && !m_options.frames)
                {
                    break;
                }
            }
        }
        if (m_options.frames && frames >= *m_options.frames)
        {
            break;
        }

        if (m_demoPending && startDemoRide(m_options.bike.value_or(0)))
        {
            m_demoPending = false;
            engine::log("host: demo ride on bike %d, frame %llu", m_options.bike.value_or(0),
                        static_cast<unsigned long long>(director->getTotalFrames()));
        }
        m_taskPilot.update();
        const std::optional<RideView> ride = readRide();
        m_autopilot.update(ride);
        m_crashRumble.update(ride);
        m_autopilot.updateLevelsScreen(levelsContinuePoint());
        dispatchInput();
        deliverTilt(m_input.tiltX());
        syncViewport();
        // With a fixed delta a run must repeat exactly, so images asked for in one frame are
        // decoded before the next (their callbacks then always come in the same frame) instead of
        // whenever the loader thread happens to finish.
        if (m_options.fixedDt && engine::TextureCache::getInstance()->pendingAsyncCount() > 0)
        {
            engine::TextureCache::getInstance()->waitForLoader();
        }
        // Draws (and shows) the frame itself when drawing is on.
        director->mainLoop(nextDelta());
        ++frames;
        if (director->hasEnded() || !m_view->isOpen())
        {
            break;
        }
    }
    if (timedemo)
    {
        reportTimedemo(frames, timedemoStart);
    }
    shutDown();
    return exitCode;
}

// Waits for the GPU to finish the last frame so its cost is counted, then prints one line.
void DesktopHost::reportTimedemo(uint64_t frames, uint64_t startCounter)
{
    engine::GLDriver::finish();
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double averageMs = frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "timedemo: %llu frames drawn in %.3f s, %.3f ms a frame (%.1f fps)\n",
                  static_cast<unsigned long long>(frames), seconds, averageMs,
                  averageMs > 0.0 ? 1000.0 / averageMs : 0.0);
    // On standard output after the driver's answers: the run's result, for whoever started it.
    std::cout << line;
    std::cout.flush();
}

bool DesktopHost::start()
{
    // The engine's services first, then the roots and the random seed: the launch hooks may
    // already read files and draw numbers.
    engine::EngineServices::start();
    m_assetsRoot =
        withSlash(m_options.assetsDir.empty() ? HostOptions::defaultAssetsDir(m_executablePath) : m_options.assetsDir);
    engine::FileUtils::getInstance()->setAssetsRoot(m_assetsRoot);
    // Saved files are opened by their full path, which the file utilities take for a name to look
    // up when it is relative: a relative --data folder would come out doubled ("d/d/task.plist").
    const std::string dataDir = m_options.dataDir.empty() ? HostOptions::defaultDataDir() : m_options.dataDir;
    std::error_code noAbsolute;
    const std::filesystem::path absoluteData = std::filesystem::absolute(dataDir, noAbsolute);
    engine::FileUtils::getInstance()->setWritablePath(noAbsolute ? dataDir : absoluteData.string());
    if (m_options.seed)
    {
        engine::Random::shared().seed(*m_options.seed);
    }

    // The start-up's pictures decode on the loader thread while SDL, the window and the GL
    // context are made (a tenth of a second and more, on the main thread).
    AppDelegate::startDecodingPictures();

    // Headless runs have no display and need no speakers; the environment may still choose others.
    if (m_options.headless)
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (m_options.headless ? 0 : SDL_INIT_GAMECONTROLLER)) != 0)
    {
        std::cerr << "rovastel: SDL cannot start: " << SDL_GetError() << "\n";
        return false;
    }
    m_sdlStarted = true;
    // Without a display SDL falls back to a driver that shows nothing: no window anybody could
    // close, so nobody would ever end the run.
    const std::string videoDriver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    m_unseen = m_options.headless || videoDriver == "offscreen" || videoDriver == "dummy";
    if (m_unseen && !m_options.headless)
    {
        engine::log("host: no display (SDL chose its %s video driver); a script's end ends the run",
                    videoDriver.c_str());
    }

    // Before the game starts, so its first call (the menu's) finds the desktop's answers.
    m_services.install();
    m_application = std::make_unique<AppDelegate>();
    KeyboardLegend::tellTheGame();

    // The application makes its own view, as on a phone; the factory turns it into our window,
    // made after initGLContextAttrs so the surface gets the attributes the game asked for.
    const SdlGLView::Settings settings{m_options.windowWidth, m_options.windowHeight, m_options.fullscreen,
                                       m_options.headless};
    engine::GLView::setFactory([this, settings](const std::string& title) -> engine::GLView*
                               { return SdlGLView::create(title, settings, m_viewError); });
    // A script may ask for `sounds` at any line, and its first answer should hold what the game
    // asked to hear from the launch on, so a driven run records the sound log from here. Without
    // a script nobody reads the log, and a player's game keeps nothing of it.
    engine::AudioEngine::getInstance()->getSoundLog().setRecording(!m_options.script.empty());
    const bool launched = m_application->launch();
    m_view = dynamic_cast<SdlGLView*>(engine::Director::getInstance()->getOpenGLView());
    if (!m_view)
    {
        std::cerr << "rovastel: no window" << (m_viewError.empty() ? "" : ": " + m_viewError) << "\n";
        return false;
    }
    if (!launched)
    {
        std::cerr << "rovastel: the application did not start\n";
        return false;
    }

    engine::log("host: %s video, %s, window %dx%d", SDL_GetCurrentVideoDriver(),
                engine::GLDriver::rendererName().c_str(), m_options.windowWidth, m_options.windowHeight);

    // A real GL context either way; headless frames are drawn only when a picture is needed.
    engine::Director* director = engine::Director::getInstance();
    director->getRenderer()->setDrawingEnabled(true);
    director->setDrawingEnabled(!m_options.headless || !m_options.timedemo.empty());
    syncViewport();

    if (!m_options.script.empty())
    {
        std::istream* input = &std::cin;
        if (m_options.script != "-")
        {
            m_scriptFile = std::make_unique<std::ifstream>(m_options.script);
            if (!*m_scriptFile)
            {
                std::cerr << "rovastel: --script " << m_options.script << ": cannot be read\n";
                return false;
            }
            input = m_scriptFile.get();
        }
        AutomationDriver::Services services;
        services.screenshot = [this](const std::string& file, std::string& why) { return screenshot(file, why); };
        services.dispatchInput = [this] { dispatchInput(); };
        services.assetsRoot = m_assetsRoot;
        connectBots(services, m_autopilot, m_taskPilot);
        m_driver = std::make_unique<AutomationDriver>(*input, std::cout, m_input, std::move(services));
    }
    if (m_options.demo && (m_options.tasks || !m_options.bike))
    {
        // The demo is the circuit a player meets (menu, bike selection, store, ride, levels,
        // results, and round again): the task bot plays it from the main menu, as a player does,
        // with taps. Only a demo given a bike starts straight in a ride on it.
        m_taskPilot.setEnabled(true);
    }
    else if (m_options.demo)
    {
        m_demoPending = true;
        m_autopilot.setEnabled(true);
    }
    m_lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void DesktopHost::shutDown()
{
    // Scenes leave first (their exits may still ask for sounds and settings) and the Director
    // goes with them; then the caches their textures, frames and shaders went into, while the GL
    // context they were made in is still there, the sound device, the settings store and the
    // files; then the window and its context; SDL stops last. A start that failed part way
    // comes here too, so each step takes down only what is up.
    m_driver.reset();
    engine::MessageBox::tearDown();
    engine::EngineServices::stop();
    m_application.reset();
    m_services.uninstall();
    for (SDL_GameController* controller : m_controllers)
    {
        SDL_GameControllerClose(controller);
    }
    m_controllers.clear();
    if (m_view)
    {
        m_view->end();
        m_view.reset();
    }
    engine::GLView::setFactory({});
    if (m_sdlStarted)
    {
        SDL_Quit();
        m_sdlStarted = false;
    }
}

void DesktopHost::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setInBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setInBackground(false);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it)
            {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which)
                {
                    SDL_GameControllerClose(*it);
                    m_controllers.erase(it);
                    break;
                }
            }
            break;
        default:
        {
            int drawableW = 0;
            int drawableH = 0;
            int windowW = 0;
            int windowH = 0;
            m_view->getSizes(drawableW, drawableH, windowW, windowH);
            m_input.handle(event, drawableW, drawableH, windowW, windowH);
            break;
        }
        }
    }
}

void DesktopHost::openController(int joystickIndex)
{
    if (SDL_IsGameController(joystickIndex))
    {
        if (SDL_GameController* controller = SDL_GameControllerOpen(joystickIndex))
        {
            engine::log("host: game controller \"%s\" connected", SDL_GameControllerName(controller));
            m_controllers.push_back(controller);
        }
    }
}

void DesktopHost::handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        syncViewport();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        m_minimised = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_focused = true;
        break;
    default:
        return;
    }
    // A headless window has no user to leave it; its focus events mean nothing.
    if (!m_options.headless)
    {
        setInBackground(m_minimised || !m_focused);
    }
}

// The application hears about each change once: a focus loss while minimised is not a second
// trip to the background.
void DesktopHost::setInBackground(bool background)
{
    if (background == m_inBackground)
    {
        return;
    }
    m_inBackground = background;
    if (background)
    {
        m_application->enterBackground();
    }
    else
    {
        m_application->enterForeground();
        m_lastCounter = SDL_GetPerformanceCounter();
    }
}

// The view follows the window's size (the Director hands it to the renderer as it draws). Cheap,
// so it runs every frame.
void DesktopHost::syncViewport()
{
    m_view->updateFrameSize();
}

void DesktopHost::dispatchInput()
{
    deliverInput(m_input);
}

float DesktopHost::nextDelta()
{
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    if (!(m_options.fixedDt && (m_options.headless || !m_options.timedemo.empty())))
    {
        // Pace to the frame interval (a window's swap may already have waited for the display).
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - m_lastCounter) / frequency;
        if (elapsed < interval)
        {
            SDL_Delay(static_cast<Uint32>((interval - elapsed) * 1000.0));
        }
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - m_lastCounter) / frequency;
    m_lastCounter = now;
    if (m_options.fixedDt)
    {
        return static_cast<float>(interval);
    }
    // The Director clamps a long frame (a breakpoint, a stalled disk) itself.
    return static_cast<float>(real);
}

// Draws the current state into the default framebuffer and writes what is there: the whole
// window, letterbox borders included, exactly as a player would see it. A script names any path,
// so the picture only ever goes to a new file: an existing one, a symbolic link or a device node
// there is refused and left as it is.
bool DesktopHost::screenshot(const std::string& file, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec)
    {
        error = "cannot write " + file;
        return false;
    }
    struct stat existing{};
    if (::lstat(path.c_str(), &existing) == 0)
    {
        error = "refused " + path.string() + ": something is already there; a screenshot writes a new file only";
        return false;
    }
    syncViewport();
    m_view->captureNextSwap();
    engine::Director::getInstance()->drawScene();
    engine::Image picture = m_view->takeCapture();
    if (picture.empty())
    {
        error = "the frame could not be read back";
        return false;
    }
    const std::string bytes = picture.encode(engine::Image::Format::Png);
    if (bytes.empty() || !engine::FileUtils::getInstance()->writeNewFile(path.string(), bytes))
    {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace host
