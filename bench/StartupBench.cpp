// What the start-up costs, as a ratio to the floor it stands on, measured in the same run: a
// first launch from the start-up scene until the move to the menu is scheduled (the sound
// preloads, the picture loads decoding on the loader thread while the main thread runs frames,
// the first-run copies and the registry) against decoding the same 65 pictures one after another
// on one thread, with nothing else to do. Below 1 means the scene does not wait for the last loads
// and spends little on the main thread; far above 1 means the frames get in the loader's way.
#include "Classes/LoadingScene.h"
#include "Classes/SavedKeys.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The start-up scene's layer in the running scene, or nullptr.
LoadingScene* loadingLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty())
    {
        return nullptr;
    }
    return dynamic_cast<LoadingScene*>(scene->getChildren().front());
}

void StartupAgainstDecode(benchmark::State& state)
{
    // Sound preloads need a device, not speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setLogToStderr(false);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "rovastel-startup-bench";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(ROVASTEL_SOURCE_DIR "/assets");
    files->setWritablePath(data.string());
    engine::SettingsStore::getInstance()->open((data / "settings.sqlite").string());
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::HeadlessGLView::create(engine::Size(1280, 720)));
    director->setDrawingEnabled(false);
    engine::TextureCache* textures = engine::TextureCache::getInstance();

    double startupSeconds = 0.0;
    double decodeSeconds = 0.0;
    long long runs = 0;
    for (auto _ : state)
    {
        // A first launch every time: nothing decoded, nothing copied.
        textures->removeAllTextures();
        std::filesystem::remove(data / "Difficult.plist");
        std::filesystem::remove(data / "task.plist");
        SavedKeys::set(SavedKeys::isFirst, true);

        const auto start = Clock::now();
        director->runWithScene(LoadingScene::createScene());
        director->mainLoop(1.0f / 60.0f);
        LoadingScene* layer = loadingLayer();
        while (layer && layer->loadedCount < LoadingScene::kCompletionsBeforeMenu)
        {
            director->mainLoop(1.0f / 60.0f);
        }
        startupSeconds += secondsSince(start);
        if (!layer || SavedKeys::get(SavedKeys::isFirst))
        {
            state.SkipWithError("the start-up scene did not run or did not copy its files");
            break;
        }
        textures->waitForLoader();
        director->reset();
        engine::AutoreleasePool::shared().clear();

        const auto floorStart = Clock::now();
        for (const char* picture : LoadingScene::kPictures)
        {
            engine::Image image;
            benchmark::DoNotOptimize(image.loadFromFile(files->fullPathForFilename(picture)));
        }
        decodeSeconds += secondsSince(floorStart);
        ++runs;
    }
    if (runs > 0)
    {
        state.counters["startup_ms"] = startupSeconds / static_cast<double>(runs) * 1e3;
        state.counters["decode_ms"] = decodeSeconds / static_cast<double>(runs) * 1e3;
        state.counters["startup_per_decode"] = startupSeconds / decodeSeconds;
    }
    engine::SettingsStore::getInstance()->close();
    std::filesystem::remove_all(data);
}
BENCHMARK(StartupAgainstDecode)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
