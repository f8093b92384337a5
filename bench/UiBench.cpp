// What a screen change costs the UI layer, as a ratio to the floor it stands on, measured in the
// same run: building the demo screen from its layout file (file read, verification, and one node
// per entry, with its pictures already in the texture cache as they are after start-up) against
// reading and verifying the same file without building anything.
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LayoutReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void LayoutBuildAgainstVerify(benchmark::State& state)
{
    engine::Director::getInstance()->setDrawingEnabled(false);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(ROVASTEL_SOURCE_DIR "/assets");
    const std::string layout = ROVASTEL_SOURCE_DIR "/tests/engine/ui/layouts/UiDemo.csb";
    // Warm the texture cache, as the start-up scene does for the game's screens.
    engine::Node* warm = engine::LayoutLoader::createNode(layout);
    if (!warm)
    {
        state.SkipWithError("tests/engine/ui/layouts/UiDemo.csb cannot be loaded");
        return;
    }
    engine::AutoreleasePool::shared().clear();

    double buildSeconds = 0.0;
    double verifySeconds = 0.0;
    long long builds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(engine::LayoutLoader::createNode(layout));
        buildSeconds += secondsSince(start);
        engine::AutoreleasePool::shared().clear();

        const auto floorStart = Clock::now();
        const auto bytes = files->getDataFromFile(layout);
        benchmark::DoNotOptimize(
            engine::LayoutReader::parse(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        verifySeconds += secondsSince(floorStart);
        ++builds;
    }
    state.counters["build_us"] = buildSeconds / static_cast<double>(builds) * 1e6;
    state.counters["verify_us"] = verifySeconds / static_cast<double>(builds) * 1e6;
    state.counters["build_per_verify"] = buildSeconds / verifySeconds;
}
BENCHMARK(LayoutBuildAgainstVerify)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
