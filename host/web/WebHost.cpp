#include "host/web/WebHost.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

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
#include "host/desktop/BotControls.h"
#include "host/desktop/InputDelivery.h"
#include "host/desktop/KeyboardLegend.h"
#include "host/desktop/RideReader.h"
#include "host/desktop/SdlGLView.h"
#include "host/web/DriverLink.h"

namespace host
{

namespace
{

// As on the desktop: a stalled tab counts as this long, so the physics never takes a giant step.
constexpr float kMaxDeltaSeconds = 0.1f;
// With --fixed-dt, the frames a driver's wait runs in one browser frame stop after this long, so
// the page still answers while a long wait runs.
constexpr double kFixedFrameBudgetMs = 12.0;
// Where the page packs the assets.
constexpr const char* kAssetsRoot = "/assets/";

// Shows the browser's share sheet where it has one, else copies to the clipboard; the game's box
// tells the outcome only once the browser has given it.
EM_JS(void, rovastel_page_share, (const char* text, const char* shown), {
    Module.rovastelShare(UTF8ToString(text), UTF8ToString(shown));
});

} // namespace

WebHost::WebHost(HostOptions options, bool drawEveryFrame)
    : m_options(std::move(options)),
      m_input([this](float x, float y) { return m_view ? m_view->convertToDesign(x, y) : engine::Vec2(x, y); }),
      m_autopilot(m_input), m_taskPilot(m_input, m_autopilot), m_drawEveryFrame(drawEveryFrame)
{
}

WebHost::~WebHost()
{
    // The scenes leave with the Director, then the caches, the sound and the settings store go
    // while the page's GL context is still there; the view and SDL last.
    m_driver.reset();
    engine::MessageBox::tearDown();
    engine::EngineServices::stop();
    m_application.reset();
    m_services.uninstall();
    DesktopServices::setShareHandler({});
    m_storage.uninstall();
    if (m_view)
    {
        m_view->end();
    }
    engine::GLView::setFactory({});
    SDL_Quit();
}

bool WebHost::start()
{
    engine::EngineServices::start();
    engine::FileUtils::getInstance()->setAssetsRoot(kAssetsRoot);
    engine::FileUtils::getInstance()->setWritablePath(WebStorage::kFolder);
    if (m_options.seed)
    {
        engine::Random::shared().seed(*m_options.seed);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        engine::log("host: SDL cannot start: %s", SDL_GetError());
        return false;
    }
    m_storage.install();
    m_services.install();
    DesktopServices::setShareHandler([](const std::string& text, const std::string& shown)
                                     { rovastel_page_share(text.c_str(), shown.c_str()); });
    m_application = std::make_unique<AppDelegate>();
    KeyboardLegend::tellTheGame();
    const SdlGLView::Settings settings{m_options.windowWidth, m_options.windowHeight, false, false};
    engine::GLView::setFactory([this, settings](const std::string& title) -> engine::GLView*
                               { return SdlGLView::create(title, settings, m_viewError); });
    // The page's driver may ask for `sounds` at any time, from the launch on.
    engine::AudioEngine::getInstance()->getSoundLog().setRecording(true);
    const bool launched = m_application->launch();
    m_view = dynamic_cast<SdlGLView*>(engine::Director::getInstance()->getOpenGLView());
    if (!m_view || !launched)
    {
        engine::log("host: the game did not start%s", m_viewError.empty() ? "" : (": " + m_viewError).c_str());
        return false;
    }
    engine::log("host: %s video, %s", SDL_GetCurrentVideoDriver(), engine::GLDriver::rendererName().c_str());
    engine::Director::getInstance()->getRenderer()->setDrawingEnabled(true);
    engine::Director::getInstance()->setDrawingEnabled(true);
    syncViewport();

    AutomationDriver::Services services;
    services.screenshot = [this](const std::string& file, std::string& why) { return screenshot(file, why); };
    services.dispatchInput = [this] { dispatchInput(); };
    services.assetsRoot = kAssetsRoot;
    connectBots(services, m_autopilot, m_taskPilot);
    m_driver = std::make_unique<DriverLink>(m_input, std::move(services));
    m_lastMs = emscripten_get_now();
    return true;
}

void WebHost::frame()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        int drawableW = 0;
        int drawableH = 0;
        int windowW = 0;
        int windowH = 0;
        m_view->getSizes(drawableW, drawableH, windowW, windowH);
        m_input.handle(event, drawableW, drawableH, windowW, windowH);
    }
    // A hidden page stands still, script and all.
    if (m_inBackground)
    {
        m_lastMs = emscripten_get_now();
        return;
    }
    const float delta = realDelta();
    if (!m_options.fixedDt)
    {
        m_driver->beginFrame();
        runGameFrame(delta);
        return;
    }
    // Fixed delta: the driver's frames only, as a script from a pipe holds the desktop's game
    // still between commands, so the same commands give the same run whenever they arrive. A
    // wait runs its frames back to back, drawing only the last one of a browser frame.
    const double started = emscripten_get_now();
    engine::Director* director = engine::Director::getInstance();
    uint64_t commandedFrames = 0;
    bool drewLast = true;
    while (m_driver->beginFrame())
    {
        ++commandedFrames;
        // Timed, each frame gets a browser frame of its own, as a page playing at full speed.
        const bool more = !m_drawEveryFrame && emscripten_get_now() - started < kFixedFrameBudgetMs;
        drewLast = !more || m_drawEveryFrame;
        director->setDrawingEnabled(drewLast);
        if (!runGameFrame(static_cast<float>(director->getAnimationInterval())) || !more)
        {
            break;
        }
    }
    director->setDrawingEnabled(true);
    // The wait ended inside the budget: what it came to is still to be shown.
    if (!drewLast)
    {
        director->drawScene();
    }
    if (m_drawEveryFrame && commandedFrames > 0)
    {
        // From the first timed frame to the end of the last, the time between browser frames
        // included: the browser offers the next one only when it has drawn the last (the GPU's
        // share, which a call here cannot wait for), so this is what the page's frames cost.
        if (m_timedFrames == 0)
        {
            m_timedStartMs = started;
        }
        m_timedFrames += commandedFrames;
        m_timedMs = emscripten_get_now() - m_timedStartMs;
    }
}

uint64_t WebHost::timedFrames() const
{
    return m_timedFrames;
}

double WebHost::timedMs() const
{
    return m_timedMs;
}

// One Director frame with the bots' and the player's input, in the desktop host's order.
bool WebHost::runGameFrame(float delta)
{
    m_taskPilot.update();
    const std::optional<RideView> ride = readRide();
    m_rideOnScreen = ride.has_value();
    m_autopilot.update(ride);
    m_autopilot.updateLevelsScreen(levelsContinuePoint());
    dispatchInput();
    // The keys' and the driver's tilt plus the device's own.
    deliverTilt(m_input.tiltX() + m_motionTiltG);
    syncViewport();
    // As with the desktop's fixed delta, images asked for in one frame are ready for the next.
    if (engine::TextureCache::getInstance()->pendingAsyncCount() > 0)
    {
        engine::TextureCache::getInstance()->waitForLoader();
    }
    engine::Director::getInstance()->mainLoop(delta);
    return !m_storage.flushIfChanged();
}

float WebHost::realDelta()
{
    const double now = emscripten_get_now();
    const double seconds = (now - m_lastMs) / 1000.0;
    m_lastMs = now;
    return std::min(static_cast<float>(seconds), kMaxDeltaSeconds);
}

void WebHost::sendCommand(const std::string& line)
{
    m_driver->send(line);
}

void WebHost::setMotionTilt(float g)
{
    m_motionTiltG = std::isfinite(g) ? std::clamp(g, -1.0f, 1.0f) : 0.0f;
}

void WebHost::setInBackground(bool background)
{
    if (background == m_inBackground || !m_application)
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
        m_lastMs = emscripten_get_now();
    }
}

bool WebHost::rideOnScreen() const
{
    return m_rideOnScreen;
}

void WebHost::dispatchInput()
{
    deliverInput(m_input);
}

void WebHost::syncViewport()
{
    m_view->updateFrameSize();
    const engine::Size frame = m_view->getFrameSize();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    renderer->setDesignSize(m_view->getDesignResolutionSize());
    renderer->setViewport(static_cast<int>(frame.width), static_cast<int>(frame.height), m_view->getViewportRect());
}

// As on the desktop: the whole canvas as a player sees it, into a new file of the page's memory
// (the page reads it out with rovastel.readFile).
bool WebHost::screenshot(const std::string& file, std::string& error)
{
    struct stat existing{};
    if (file.empty() || file.front() != '/')
    {
        error = "refused " + file + ": the page writes pictures only to absolute paths";
        return false;
    }
    if (::lstat(file.c_str(), &existing) == 0)
    {
        error = "refused " + file + ": something is already there; a screenshot writes a new file only";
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
    if (bytes.empty() || !engine::FileUtils::getInstance()->writeNewFile(file, bytes))
    {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace host
