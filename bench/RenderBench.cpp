// Rendering figures, each a ratio against its own limit measured in the same run:
//  - BM_HundredSpriteScene: draw calls, vertices and texture binds per frame of a 100-sprite
//    scene of 3 textures, grouped by texture and interleaved (with and without z-orders), and
//    of the same 3 pictures packed in one atlas, interleaved;
//  - BM_FrameBuild: the CPU cost of one frame of N sprites against an empty frame, with drawing
//    off (null backend) and on (a real GLES2 context on SDL's offscreen driver, glFinish'ed);
//  - BM_LoaderThread: the texture cache decoding the game's start-up pictures on its loader
//    thread and delivering them through the per-frame poll, against SDL2_image decoding the
//    same files in a plain loop;
//  - BM_ScreenPictureReturns: a picture released with its screen decoded and uploaded again
//    when the screen returns (synchronously, in the screen's first frame), the slowest of them
//    against a 60 Hz frame.
#include "Classes/Pictures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/OffscreenGL.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Three small textures, uploaded when a context is current.
std::vector<engine::Texture2D*> textures()
{
    static std::vector<engine::Texture2D*> made = []
    {
        std::vector<engine::Texture2D*> list;
        for (int i = 0; i < 3; ++i)
        {
            engine::Image image(32, 32);
            for (size_t p = 0; p < image.data().size(); p += 4)
            {
                image.data()[p + static_cast<size_t>(i)] = 255;
                image.data()[p + 3] = 255;
            }
            auto* texture = new engine::Texture2D();
            texture->initWithImage(image);
            list.push_back(texture);
        }
        return list;
    }();
    return made;
}

// The same three pictures packed side by side in one atlas, as regions of it.
std::vector<engine::Texture2D*> packedTextures()
{
    static std::vector<engine::Texture2D*> made = []
    {
        engine::Image image(96, 32);
        for (size_t p = 0; p < image.data().size(); p += 4)
        {
            const size_t x = (p / 4) % 96;
            image.data()[p + x / 32] = 255;
            image.data()[p + 3] = 255;
        }
        auto* atlas = new engine::Texture2D();
        atlas->initWithImage(image);
        std::vector<engine::Texture2D*> list;
        for (int i = 0; i < 3; ++i)
        {
            auto* region = new engine::Texture2D();
            region->initAsRegion(atlas, engine::Rect(static_cast<float>(32 * i), 0.0f, 32.0f, 32.0f), false);
            list.push_back(region);
        }
        return list;
    }();
    return made;
}

// A scene of `count` sprites spread over the design area; `interleaved` alternates the three
// textures sprite by sprite, `zByTexture` gives each texture its own global z-order, `packed`
// takes the pictures from one atlas.
engine::Scene* spriteScene(int count, bool interleaved, bool zByTexture, bool packed = false)
{
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    for (int i = 0; i < count; ++i)
    {
        const int t = interleaved ? i % 3 : (i * 3) / std::max(count, 1);
        engine::Sprite* sprite =
            engine::Sprite::createWithTexture((packed ? packedTextures() : textures())[static_cast<size_t>(t)]);
        sprite->setPosition(static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720));
        sprite->setRotation(static_cast<float>(i % 360));
        if (zByTexture)
        {
            sprite->setGlobalZOrder(static_cast<float>(t));
        }
        scene->addChild(sprite);
    }
    engine::AutoreleasePool::shared().clear();
    return scene;
}

void drawFrame(engine::Renderer& renderer, engine::Scene* scene, bool finish)
{
    renderer.beginFrame();
    scene->visit(renderer, engine::AffineTransform::identity(), false);
    renderer.endFrame();
    if (finish)
    {
        glFinish();
    }
}

void BM_HundredSpriteScene(benchmark::State& state)
{
    const bool interleaved = state.range(0) != 0;
    const bool zByTexture = state.range(1) != 0;
    const bool packed = state.range(2) != 0;
    const bool gl = OffscreenGL::get() != nullptr;
    engine::Scene* scene = spriteScene(100, interleaved, zByTexture, packed);
    engine::Renderer renderer;
    renderer.setDrawingEnabled(gl);
    for (auto _ : state)
    {
        drawFrame(renderer, scene, gl);
    }
    state.counters["draw_calls"] = renderer.getDrawCalls();
    state.counters["vertices"] = renderer.getVertices();
    state.counters["texture_binds"] = renderer.getTextureBinds();
    state.counters["real_gl"] = gl ? 1 : 0;
    state.SetLabel(std::string(interleaved ? "interleaved" : "grouped") + (zByTexture ? ", z per texture" : "") +
                   (packed ? ", one atlas" : ""));
    scene->release();
}
BENCHMARK(BM_HundredSpriteScene)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// Each iteration draws the empty frame and the N-sprite frame back to back, so the ratio and
// the cost per sprite come from the same moments of a noisy machine.
void BM_FrameBuild(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool gl = state.range(1) != 0;
    if (gl && OffscreenGL::get() == nullptr)
    {
        state.SkipWithError("no GLES2 context on the offscreen driver");
        return;
    }
    engine::Scene* empty = spriteScene(0, false, false);
    engine::Scene* full = spriteScene(count, false, false);
    engine::Renderer renderer;
    renderer.setDrawingEnabled(gl);
    double emptySeconds = 0.0;
    double fullSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        drawFrame(renderer, empty, gl);
        const auto t1 = Clock::now();
        drawFrame(renderer, full, gl);
        const auto t2 = Clock::now();
        emptySeconds += std::chrono::duration<double>(t1 - t0).count();
        fullSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["empty_frame_us"] = emptySeconds / frames * 1e6;
    state.counters["frame_us"] = fullSeconds / frames * 1e6;
    state.counters["ratio_to_empty"] = fullSeconds / std::max(emptySeconds, 1e-12);
    state.counters["ns_per_sprite"] = (fullSeconds - emptySeconds) / frames / count * 1e9;
    state.counters["draw_calls"] = renderer.getDrawCalls();
    state.SetLabel(gl ? "real GL" : "null GL");
    empty->release();
    full->release();
}
BENCHMARK(BM_FrameBuild)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// The start-up pictures: every .png and .jpg at the top of the assets folder.
std::vector<std::string> pictureNames()
{
    std::vector<std::string> names;
    const std::string root = std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    if (!std::filesystem::is_directory(root))
    {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(root))
    {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg"))
        {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each iteration decodes the whole set twice: bare IMG_Load in a loop, then through the cache's
// loader thread and the per-frame poll (drawing off: no upload), emptying the cache after.
void BM_LoaderThread(benchmark::State& state)
{
    const std::vector<std::string> names = pictureNames();
    if (names.empty())
    {
        state.SkipWithError("no pictures in assets/");
        return;
    }
    engine::FileUtils::getInstance()->setAssetsRoot(std::string(ROVASTEL_SOURCE_DIR) + "/assets");
    engine::Image::initDecoders();
    OffscreenGL* gl = OffscreenGL::get();
    if (gl)
    {
        SDL_GL_MakeCurrent(gl->window(), nullptr); // decode only, as with drawing off
    }
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Director* director = engine::Director::getInstance();
    double bareSeconds = 0.0;
    double loaderSeconds = 0.0;
    double bytes = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (const std::string& name : names)
        {
            SDL_Surface* surface = IMG_Load(engine::FileUtils::getInstance()->fullPathForFilename(name).c_str());
            if (surface)
            {
                bytes += surface->w * surface->h * 4;
                SDL_FreeSurface(surface);
            }
        }
        const auto t1 = Clock::now();
        size_t answered = 0;
        for (const std::string& name : names)
        {
            cache->addImageAsync(name, [&answered](engine::Texture2D*) { ++answered; });
        }
        while (answered < names.size())
        {
            director->mainLoop(1.0f / 60.0f);
        }
        const auto t2 = Clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        loaderSeconds += std::chrono::duration<double>(t2 - t1).count();
        cache->removeAllTextures();
    }
    if (gl)
    {
        SDL_GL_MakeCurrent(gl->window(), gl->context());
    }
    state.counters["files"] = static_cast<double>(names.size());
    state.counters["bare_decode_ms"] = bareSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["loader_ms"] = loaderSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["loader_to_bare"] = loaderSeconds / std::max(bareSeconds, 1e-12);
    state.counters["decoded_MB_per_s"] = bytes / 2.0 / std::max(bareSeconds, 1e-12) / 1e6;
}
BENCHMARK(BM_LoaderThread)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration loads every picture the game releases with its screen as a returning screen
// does (decode and upload on the main thread, a GL context current), and removes it again.
void BM_ScreenPictureReturns(benchmark::State& state)
{
    engine::FileUtils::getInstance()->setAssetsRoot(std::string(ROVASTEL_SOURCE_DIR) + "/assets");
    if (!OffscreenGL::get())
    {
        state.SkipWithError("no GL context");
        return;
    }
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->removeAllTextures();
    std::vector<double> seconds(Pictures::kReleasedWithTheirScreens.size(), 0.0);
    for (auto _ : state)
    {
        for (size_t i = 0; i < Pictures::kReleasedWithTheirScreens.size(); ++i)
        {
            const char* name = Pictures::kReleasedWithTheirScreens[i];
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(cache->addImage(name));
            glFinish();
            seconds[i] += std::chrono::duration<double>(Clock::now() - t0).count();
            cache->removeTextureForKey(name);
        }
    }
    double total = 0.0;
    double slowest = 0.0;
    for (const double s : seconds)
    {
        total += s;
        slowest = std::max(slowest, s);
    }
    const auto iterations = static_cast<double>(state.iterations());
    constexpr double kFrameSeconds = 1.0 / 60.0;
    state.counters["pictures"] = static_cast<double>(seconds.size());
    state.counters["mean_ms"] = total / iterations / static_cast<double>(seconds.size()) * 1e3;
    state.counters["slowest_ms"] = slowest / iterations * 1e3;
    state.counters["slowest_to_frame"] = slowest / iterations / kFrameSeconds;
}
BENCHMARK(BM_ScreenPictureReturns)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
