// Draw calls per frame of every screen of the game, as the real renderer counts them with a real
// GLES2 context behind it (SDL's offscreen driver): the budget is 12 a frame. Each screen is built
// from the shipped assets, run for a while so its actions and loads settle, and then one frame is
// timed per iteration; the counters are the figures of the last finished frame. With
// ROVASTEL_BUDGET_LIST set, each screen also prints the draw calls of its last frame (the texture
// each batch bound and its quads) and its visible pictures in drawing order (global z, then the
// tree by local z), which shows where consecutive quads change texture and so break the batch. The
// screens are built the way the game builds them after its start-up: with the atlases registered.
#include "Classes/LoadingScene.h"
#include "Classes/MainMenu.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/game/common/EveryScreen.h"
#include "tests/game/common/ScreenDriver.h"
#include "tests/support/OffscreenGL.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kDrawCallBudget = 12;

// The shipped assets with a fresh writable folder and settings store, for one screen at a time.
class Screen
{
public:
    Screen()
    {
        engine::setLogToStderr(false);
        // The screens' sounds play to SDL's silent driver, unless whoever runs this chose another.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_dir = fs::temp_directory_path() / ("rovastel-budget-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetsRoot(ROVASTEL_SOURCE_DIR "/assets");
        files->setWritablePath(m_dir.string());
        engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());
        SavedKeys::set(SavedKeys::tutorial, true);
        engine::Random::shared().seed(7);
        ScreenDriver::startDirector();
        engine::Director* director = engine::Director::getInstance();
        director->setDrawingEnabled(true);
        director->getRenderer()->setDrawingEnabled(true);
        // The atlases the start-up scene registers before anything is drawn.
        Pictures::addAtlases();
    }

    ~Screen()
    {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::shared().clear();
        engine::TextureCache::getInstance()->waitForLoader();
        engine::SettingsStore::getInstance()->close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    static void frame()
    {
        engine::Director::getInstance()->mainLoop(kFrame);
        glFinish();
    }

private:
    fs::path m_dir;
};

struct Drawn
{
    float globalZ = 0.0f;
    std::string what;
};

// The visible sprites under `node` in the order the scene visits them.
void collectDrawn(engine::Node* node, std::vector<Drawn>& out)
{
    if (node == nullptr || !node->isVisible())
    {
        return;
    }
    std::vector<engine::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b)
                     { return a->getLocalZOrder() < b->getLocalZOrder(); });
    auto self = [&]
    {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        {
            const engine::Texture2D* texture = sprite->getTexture();
            out.push_back({node->getGlobalZOrder(),
                           (texture ? texture->getPath() : std::string("(no texture)")) + "  [" + node->getName() + "]"});
        }
    };
    bool selfDone = false;
    for (engine::Node* child : children)
    {
        if (!selfDone && child->getLocalZOrder() >= 0)
        {
            self();
            selfDone = true;
        }
        collectDrawn(child, out);
    }
    if (!selfDone)
    {
        self();
    }
}

void listDrawn(const char* screen)
{
    if (std::getenv("ROVASTEL_BUDGET_LIST") == nullptr)
    {
        return;
    }
    // The draw calls themselves, as the renderer issued them in the last frame.
    const auto& batches = engine::Director::getInstance()->getRenderer()->getLastFrameBatches();
    std::fprintf(stderr, "%s: %zu draw calls:\n", screen, batches.size());
    for (const engine::Renderer::BatchRecord& batch : batches)
    {
        const std::string what = batch.custom ? std::string("(custom drawing)")
                                 : batch.texture == nullptr ? std::string("(no texture)")
                                 : batch.texture->getPath().empty() ? std::string("(a texture with no file: a label)")
                                                                   : batch.texture->getPath();
        std::fprintf(stderr, "  %s x%u\n", what.c_str(), batch.quads);
    }
    std::vector<Drawn> drawn;
    collectDrawn(engine::Director::getInstance()->getRunningScene(), drawn);
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.globalZ < b.globalZ; });
    // Runs of one picture drawn back to back batch together; each change of picture is a break.
    std::fprintf(stderr, "%s: %zu visible sprites in drawing order (runs of one picture):\n", screen, drawn.size());
    std::size_t i = 0;
    while (i < drawn.size())
    {
        std::size_t j = i;
        while (j < drawn.size() && drawn[j].what == drawn[i].what && drawn[j].globalZ == drawn[i].globalZ)
        {
            ++j;
        }
        std::fprintf(stderr, "  z %g  %s x%zu\n", static_cast<double>(drawn[i].globalZ), drawn[i].what.c_str(), j - i);
        i = j;
    }
}

void reportFrame(benchmark::State& state)
{
    const engine::Renderer::FrameStats& stats = engine::Director::getInstance()->getRenderer()->getLastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_binds"] = engine::Director::getInstance()->getRenderer()->getTextureBinds();
    state.counters["vertices"] = stats.vertices;
    state.counters["budget"] = kDrawCallBudget;
    state.counters["within_budget"] = stats.drawCalls <= kDrawCallBudget ? 1 : 0;
}

// Two seconds let a screen's entrance actions, transitions and picture loads settle; a screen that
// moves on by itself is measured on its first frames.
constexpr int kSettleFrames = 120;
constexpr int kFirstFrames = 3;

void measureScreen(benchmark::State& state, const EveryScreen& screen)
{
    if (OffscreenGL::get() == nullptr)
    {
        state.SkipWithError("no GLES2 context on the offscreen driver");
        return;
    }
    Screen fresh;
    engine::Director::getInstance()->runWithScene(screen.make());
    const int settle = screen.movesOn ? kFirstFrames : kSettleFrames;
    for (int i = 0; i < settle; ++i)
    {
        Screen::frame();
    }
    if (screen.then)
    {
        screen.then();
        for (int i = 0; i < kSettleFrames; ++i)
        {
            Screen::frame();
        }
    }
    if (!screen.movesOn)
    {
        engine::TextureCache::getInstance()->waitForLoader();
    }
    engine::Director::getInstance()->getRenderer()->setBatchRecording(std::getenv("ROVASTEL_BUDGET_LIST") != nullptr);
    Screen::frame();
    for (auto _ : state)
    {
        Screen::frame();
    }
    reportFrame(state);
    listDrawn(screen.name.c_str());
}

void BM_ScreenDrawCalls(benchmark::State& state, const EveryScreen& screen)
{
    measureScreen(state, screen);
}

const bool g_screensRegistered = []
{
    for (const EveryScreen& screen : EveryScreen::all())
    {
        benchmark::RegisterBenchmark(("BM_ScreenDrawCalls/" + screen.name).c_str(),
                                     [&screen](benchmark::State& state) { BM_ScreenDrawCalls(state, screen); })
            ->Iterations(60)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// The first layer of the running scene of type T, or nullptr (also while a transition runs).
template <typename T>
T* runningLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
    {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren())
    {
        if (auto* layer = dynamic_cast<T*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}

// A first launch drawn over real GL, from the start-up scene's creation to the first finished frame
// of the main menu, with frames paced as the host paces them (each frame's delta is the real time
// since the one before, and a frame that finishes early waits for the 1/60 s interval), against
// the floor a launch stands on: the pictures the start-up loads, decoded one after another on one
// thread (a picture packed in an atlas comes with the atlas, decoded once), plus the 0.6 s the
// start-up scene waits on purpose (0.1 s after its 56th load, then a 0.5 s fade). Goal 1.2.
// Where the time goes: "loads_ms" until the 56th load completed, "wait_ms" from there to the
// menu's first frame (the 0.6 s and the menu's own building), and "splash_ms" the first drawn
// frame, the one that shows the splash (budget 250 ms). Each launch is a first one: no textures,
// no copied files.
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The start-up's own wait before the menu shows: 0.1 s after the 56th load and the 0.5 s fade.
constexpr double kStartupWaitSeconds = 0.6;

// One frame as the host runs it: the real time since the last frame as its delta, then a wait for
// what is left of the frame interval.
void pacedFrame(Clock::time_point& last)
{
    const Clock::time_point now = Clock::now();
    engine::Director::getInstance()->mainLoop(static_cast<float>(std::chrono::duration<double>(now - last).count()));
    glFinish();
    last = now;
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(static_cast<double>(kFrame))));
}

void BM_LaunchToMenuAgainstDecode(benchmark::State& state)
{
    if (OffscreenGL::get() == nullptr)
    {
        state.SkipWithError("no GLES2 context on the offscreen driver");
        return;
    }
    Screen screen;
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path writable = files->getWritablePath();
    double launchSeconds = 0.0;
    double loadsSeconds = 0.0;
    double splashSeconds = 0.0;
    double worstSplashSeconds = 0.0;
    double decodeSeconds = 0.0;
    long long runs = 0;
    long long framesToMenu = 0;
    constexpr int kFrameLimit = 60 * 60; // a minute of frames: a start-up that never reaches the menu
    for (auto _ : state)
    {
        director->reset();
        engine::AutoreleasePool::shared().clear();
        textures->waitForLoader();
        textures->removeAllTextures();
        std::error_code ignored;
        fs::remove(writable / "Difficult.plist", ignored);
        fs::remove(writable / "task.plist", ignored);
        SavedKeys::set(SavedKeys::isFirst, true);

        const auto start = Clock::now();
        Clock::time_point last = start;
        director->runWithScene(LoadingScene::createScene());
        pacedFrame(last);
        const double splash = secondsSince(start);
        double loads = -1.0;
        int frames = 1;
        while (runningLayer<MainMenu>() == nullptr && frames < kFrameLimit)
        {
            pacedFrame(last);
            ++frames;
            const auto* loading = runningLayer<LoadingScene>();
            if (loads < 0.0 && (loading == nullptr || loading->loadedCount >= LoadingScene::kCompletionsBeforeMenu))
            {
                loads = secondsSince(start);
            }
        }
        // The frame that shows the menu for the first time.
        engine::Director::getInstance()->mainLoop(
            static_cast<float>(std::chrono::duration<double>(Clock::now() - last).count()));
        glFinish();
        const double launch = secondsSince(start);
        if (runningLayer<MainMenu>() == nullptr)
        {
            state.SkipWithError("the start-up did not reach the main menu");
            break;
        }
        launchSeconds += launch;
        loadsSeconds += loads;
        framesToMenu += frames + 1;
        splashSeconds += splash;
        worstSplashSeconds = std::max(worstSplashSeconds, splash);

        // What the start-up decodes: a picture packed in an atlas is answered from the atlas, which
        // is decoded once for all its pictures.
        const auto floorStart = Clock::now();
        std::set<std::string> decoded;
        for (const char* picture : LoadingScene::kPictures)
        {
            const std::string atlas = textures->atlasFor(picture);
            const std::string file = atlas.empty() ? std::string(picture) : atlas;
            if (!decoded.insert(file).second)
            {
                continue;
            }
            engine::Image image;
            benchmark::DoNotOptimize(image.loadFromFile(files->fullPathForFilename(file)));
        }
        decodeSeconds += secondsSince(floorStart);
        ++runs;
    }
    if (runs > 0)
    {
        const auto n = static_cast<double>(runs);
        state.counters["launch_to_menu_ms"] = launchSeconds / n * 1e3;
        state.counters["decode_ms"] = decodeSeconds / n * 1e3;
        state.counters["floor_ms"] = (decodeSeconds / n + kStartupWaitSeconds) * 1e3;
        state.counters["menu_per_floor"] = launchSeconds / (decodeSeconds + kStartupWaitSeconds * n);
        state.counters["goal"] = 1.2;
        state.counters["loads_ms"] = loadsSeconds / n * 1e3;
        state.counters["wait_ms"] = (launchSeconds - loadsSeconds) / n * 1e3;
        state.counters["frames_to_menu"] = static_cast<double>(framesToMenu) / n;
        state.counters["splash_ms"] = splashSeconds / n * 1e3;
        state.counters["worst_splash_ms"] = worstSplashSeconds * 1e3;
    }
}
BENCHMARK(BM_LaunchToMenuAgainstDecode)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
