// Fill rate of a ride frame over a real GLES2 context: the pixels the frame's quads and strips
// shade (overdraw counted, as the renderer's pixel counting clips each to the frame), in screens
// of 1280 × 720, against a budget of 2 screens; and, on standard error, the pictures that shade
// them, largest first. The frames are a ride on bike 0 with the throttle held (after the ride
// settles), so the camera and the rows move along the course. On a software rasterizer the
// frame's time goes almost wholly to these pixels.
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/game/common/ScreenDriver.h"
#include "tests/support/OffscreenGL.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kScreen = 1280.0 * 720.0;
constexpr double kBudgetScreens = 2.0;

std::string nameOf(const engine::Renderer::BatchRecord& batch)
{
    if (batch.custom)
    {
        return "(custom drawing)";
    }
    if (batch.texture == nullptr)
    {
        return "(no texture)";
    }
    return batch.texture->getPath().empty() ? std::string("(a texture with no file: a label)")
                                            : batch.texture->getPath();
}

// The counters, and the pictures' shares largest first on standard error.
void report(benchmark::State& state, double perFrame, double most, double frames,
            const std::map<std::string, double>& byPicture)
{
    state.counters["pixels_per_frame"] = perFrame;
    state.counters["screens"] = perFrame / kScreen;
    state.counters["most_screens"] = most / kScreen;
    state.counters["budget_screens"] = kBudgetScreens;
    state.counters["within_budget"] = perFrame / kScreen <= kBudgetScreens ? 1 : 0;
    state.counters["ride_frames"] = frames;
    std::vector<std::pair<std::string, double>> shares(byPicture.begin(), byPicture.end());
    std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(stderr, "ride, bike %d: screens shaded a frame, by picture:\n", static_cast<int>(state.range(0)));
    for (const auto& [name, shaded] : shares)
    {
        std::fprintf(stderr, "  %6.3f  %s\n", shaded / frames / kScreen, name.c_str());
    }
}

void BM_RideFramePixels(benchmark::State& state)
{
    if (OffscreenGL::get() == nullptr)
    {
        state.SkipWithError("no GLES2 context on the offscreen driver");
        return;
    }
    engine::setLogToStderr(false);
    const fs::path dir = fs::temp_directory_path() / ("rovastel-fill-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(ROVASTEL_SOURCE_DIR "/assets");
    files->setWritablePath(dir.string());
    engine::SettingsStore::getInstance()->open((dir / "settings.sqlite").string());
    SavedKeys::set(SavedKeys::tutorial, true);
    engine::Random::shared().seed(7);
    ScreenDriver::startDirector();
    engine::Director* director = engine::Director::getInstance();
    director->setDrawingEnabled(true);
    engine::Renderer* renderer = director->getRenderer();
    renderer->setDrawingEnabled(true);
    Pictures::addAtlases();
    MainScene::setnextbike(static_cast<int>(state.range(0)));
    director->runWithScene(MainScene::createScene());
    for (int i = 0; i < 120; ++i)
    {
        director->mainLoop(kFrame);
    }
    engine::TextureCache::getInstance()->waitForLoader();

    // The rider holds the throttle, so the camera and the rows move along the course as in a
    // ride; a frame is counted only while the ride is the running scene.
    ScreenDriver::press(engine::Vec2(960.0f, 360.0f));
    renderer->setPixelCounting(true);
    renderer->setBatchRecording(true);
    double pixels = 0.0;
    double most = 0.0;
    double counted = 0.0;
    std::map<std::string, double> byPicture;
    for (auto _ : state)
    {
        director->mainLoop(kFrame);
        glFinish();
        if (ScreenDriver::runningLayer<MainScene>() == nullptr)
        {
            continue;
        }
        ++counted;
        const double frame = renderer->getLastFrameStats().pixelsShaded;
        pixels += frame;
        most = std::max(most, frame);
        for (const engine::Renderer::BatchRecord& batch : renderer->getLastFrameBatches())
        {
            byPicture[nameOf(batch)] += batch.pixels;
        }
    }
    renderer->setPixelCounting(false);
    renderer->setBatchRecording(false);
    if (counted == 0.0)
    {
        state.SkipWithError("the ride was over before a frame was counted");
    }
    else
    {
        report(state, pixels / counted, most, counted, byPicture);
    }

    director->reset();
    engine::AutoreleasePool::shared().clear();
    engine::TextureCache::getInstance()->waitForLoader();
    engine::SettingsStore::getInstance()->close();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_RideFramePixels)->Arg(0)->Iterations(240)->Unit(benchmark::kMillisecond);

} // namespace
