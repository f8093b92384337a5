#include "RideRig.h"

#include "Classes/ListManager.h"
#include "Classes/MainSceneView.h"
#include "Classes/SavedKeys.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/game/common/ScreenDriver.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MallocCounter.h"
#include "tests/support/RideProbe.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// The ride's frame, each figure against its own limit in the same run:
// - one whole frame of a ride (the Director's frame: actions, the ride's update with its world
//   step, the terrain streaming, the HUD, and the drawing commands with no GL behind them) against
//   the bare b2World::Step inside it, as Box2D's own profile times it; goal at most 1.3;
// - heap allocations per steady-state frame, counted through malloc on the main thread (what
//   C code and Box2D allocate as well as operator new) and, apart, through operator new; goal 0;
// - a frame after 30 simulated minutes of riding against one in the first minute, each the fastest
//   of 20 blocks of 30 frames, with the world step and its position solver of the same block (far
//   from the origin the position solver stops converging early).
//
// The ride is bike 0 with the accelerator held, on a flat course, so it runs steadily for as long
// as the benchmark wants, and on the shipped course with its scenery. Every frame starts, as the
// host's does, with the tilt dispatched to the listeners of the running scene (a phone reports it
// every frame), level here. The shipped bike and monster files are used when they exist,
// otherwise the test rig; the counter "shipped_rig" says which.

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

engine::ValueMap flatLibrary()
{
    engine::ValueVector segments;
    for (int s = 0; s < 3; ++s)
    {
        engine::ValueVector ground;
        engine::ValueVector roof;
        for (float x = 0.0f; x <= 1600.0f; x += 40.0f)
        {
            ground.emplace_back(engine::ValueMap{{"x", std::to_string(x)}, {"y", "160"}});
            roof.emplace_back(engine::ValueMap{{"x", std::to_string(x)}, {"y", "600"}});
        }
        segments.emplace_back(engine::ValueMap{{"down_coor", ground},
                                               {"up_coor", roof},
                                               {"obs", engine::ValueVector{}},
                                               {"sensor_body", engine::ValueVector{}}});
    }
    return engine::ValueMap{{"Difficult", segments}};
}

// The flat course the bench writes, or the game's own segment library.
enum class Course
{
    Flat,
    Shipped,
};

// One ride in a temporary assets and writable folder, driven by the real Director.
class BenchRide
{
public:
    explicit BenchRide(Course course = Course::Flat)
    {
        engine::setLogToStderr(false);
        m_dir = fs::temp_directory_path() / ("rovastel-ride-bench-" + std::to_string(::getpid()));
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets);
        fs::create_directories(m_dir / "data");
        const fs::path shipped = ROVASTEL_SOURCE_DIR "/assets";
        shippedRig = fs::exists(shipped / "improvebike.json") && fs::exists(shipped / "monster_7.json");
        for (const auto& entry : fs::directory_iterator(shipped))
        {
            if (course == Course::Shipped || entry.path().filename() != "Difficult.plist")
            {
                fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
            }
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetsRoot(assets.string());
        files->setWritablePath((m_dir / "data").string());
        const engine::ValueMap library =
            course == Course::Flat ? flatLibrary() : files->getValueMapFromFile((assets / "Difficult.plist").string());
        if (course == Course::Flat)
        {
            files->writeValueMapToFile(library, (assets / "Difficult.plist").string());
        }
        if (!shippedRig)
        {
            ridetest::RigPlacement placement;
            placement.x = 30.0f;
            placement.y = 6.05f;
            placement.gravityY = -10.0f;
            std::ofstream(assets / "improvebike.json") << ridetest::bikeScene(placement).dump();
            std::ofstream(assets / "monster_7.json") << ridetest::monsterScene(placement).dump();
        }
        ListManager::getInstance()->reset(library, "Difficult");
        engine::SettingsStore::getInstance()->open((m_dir / "data" / "settings.sqlite").string());
        SavedKeys::set(SavedKeys::tutorial, true);
        engine::Random::shared().seed(7);

        ScreenDriver::startDirector();
        engine::Director* director = engine::Director::getInstance();
        director->setDrawingEnabled(true);
        MainScene::setnextbike(0);
        director->runWithScene(MainScene::createScene());
        director->mainLoop(kFrame);
        for (engine::Node* child : director->getRunningScene()->getChildren())
        {
            if (auto* layer = dynamic_cast<MainScene*>(child))
            {
                ride = layer;
            }
        }
        // The throttle held without the first press, so the monster never sets off and the ride
        // goes on for as long as the benchmark runs.
        if (ride != nullptr && ride->view().rigready())
        {
            RideProbe::accelerating(*ride) = true;
            RideProbe::drivejoint(*ride)->SetMotorSpeed(static_cast<float>(-ride->view().bikespeed()));
        }
    }

    ~BenchRide()
    {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::shared().clear();
        engine::SettingsStore::getInstance()->close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    bool ready() const
    {
        return ride != nullptr && ride->view().rigready();
    }

    static void frame()
    {
        engine::Director* director = engine::Director::getInstance();
        engine::Acceleration level;
        level.z = -1.0;
        level.timestamp = static_cast<double>(director->getTotalFrames()) * kFrame;
        director->getEventDispatcher()->dispatchAcceleration(level);
        director->mainLoop(kFrame);
    }

    void frames(int count) const
    {
        for (int i = 0; i < count; ++i)
        {
            frame();
        }
    }

    MainScene* ride = nullptr;
    bool shippedRig = false;

private:
    fs::path m_dir;
};

void BM_RideFrameAgainstStep(benchmark::State& state, Course course)
{
    BenchRide bench(course);
    if (!bench.ready())
    {
        state.SkipWithError("no ride: the bike did not load");
        return;
    }
    bench.frames(600);
    // The frame in its two halves: the scheduler's work (actions, the ride's update with its step,
    // the HUD) with drawing off, then the drawing commands of the same frame.
    engine::Director* director = engine::Director::getInstance();
    director->setDrawingEnabled(false);
    double updateNs = 0.0;
    double drawNs = 0.0;
    double stepNs = 0.0;
    uint64_t allocated = 0;
    uint64_t newed = 0;
    unsigned commands = 0;
    for (auto _ : state)
    {
        const uint64_t before = mallocs::mainThreadCount();
        const uint64_t newBefore = allocations::count();
        const auto t0 = Clock::now();
        BenchRide::frame();
        const auto t1 = Clock::now();
        director->drawScene();
        const auto t2 = Clock::now();
        allocated += mallocs::mainThreadCount() - before;
        newed += allocations::count() - newBefore;
        updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        drawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        stepNs += static_cast<double>(bench.ride->view().world()->GetProfile().step) * 1.0e6;
        commands = director->getRenderer()->getLastFrameStats().commands;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = (updateNs + drawNs) / n / 1000.0;
    state.counters["update_us"] = updateNs / n / 1000.0;
    state.counters["draw_us"] = drawNs / n / 1000.0;
    state.counters["step_us"] = stepNs / n / 1000.0;
    state.counters["frame/step"] = (updateNs + drawNs) / stepNs;
    // Not counted under AddressSanitizer (its own allocator): -1 then, never a false 0.
    state.counters["allocs_per_frame"] = mallocs::mainThreadMallocsCounted ? static_cast<double>(allocated) / n : -1.0;
    state.counters["new_per_frame"] = allocations::allocationsCounted ? static_cast<double>(newed) / n : -1.0;
    state.counters["draw_commands"] = commands;
    state.counters["ride_active"] = bench.ride->view().rideactive() ? 1 : 0;
    state.counters["distance_pts"] = bench.ride->view().distance();
    state.counters["shipped_rig"] = bench.shippedRig ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_RideFrameAgainstStep, flat, Course::Flat)->Iterations(3000)->Unit(benchmark::kMicrosecond);
// The game's course, with its scenery (hundreds of lamp nodes) and obstacles; the ride may end
// on one of them, which "ride_active" tells.
BENCHMARK_CAPTURE(BM_RideFrameAgainstStep, shipped, Course::Shipped)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same frame in the first minute and after 30 minutes of riding (108 000 frames).
void BM_RideFrameLateAgainstEarly(benchmark::State& state)
{
    constexpr int kBlocks = 20;
    constexpr int kBlockFrames = 30;
    constexpr int kMeasured = kBlocks * kBlockFrames;
    constexpr int kThirtyMinutes = 30 * 60 * 60;
    for (auto _ : state)
    {
        BenchRide bench;
        if (!bench.ready())
        {
            state.SkipWithError("no ride: the bike did not load");
            return;
        }
        // The fastest of several short blocks, so other work on the machine does not decide it;
        // with the world step of that block, to tell the physics from the rest.
        struct Block
        {
            double frameUs = 0.0;
            double stepUs = 0.0;
            double solvePositionUs = 0.0;
            // Where the step's time goes (Box2D's profile, µs a frame) and what the world holds,
            // to tell what grows far from the origin: more bodies or contacts, a deeper
            // broadphase tree, or solvers working harder on coarser coordinates.
            double collideUs = 0.0;
            double solveVelocityUs = 0.0;
            double solveToiUs = 0.0;
            double broadphaseUs = 0.0;
            int bodies = 0;
            int contacts = 0;
            int treeHeight = 0;
        };
        const auto measure = [&]
        {
            Block best;
            for (int block = 0; block < kBlocks; ++block)
            {
                b2Profile sum{};
                const auto t0 = Clock::now();
                for (int i = 0; i < kBlockFrames; ++i)
                {
                    BenchRide::frame();
                    const b2Profile& p = bench.ride->view().world()->GetProfile();
                    sum.step += p.step;
                    sum.solvePosition += p.solvePosition;
                    sum.collide += p.collide;
                    sum.solveVelocity += p.solveVelocity;
                    sum.solveTOI += p.solveTOI;
                    sum.broadphase += p.broadphase;
                }
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kBlockFrames;
                if (block == 0 || us < best.frameUs)
                {
                    const auto perFrame = [&](float ms) { return ms * 1000.0 / kBlockFrames; };
                    const b2World& world = *bench.ride->view().world();
                    best = Block{us,
                                 perFrame(sum.step),
                                 perFrame(sum.solvePosition),
                                 perFrame(sum.collide),
                                 perFrame(sum.solveVelocity),
                                 perFrame(sum.solveTOI),
                                 perFrame(sum.broadphase),
                                 world.GetBodyCount(),
                                 world.GetContactCount(),
                                 world.GetTreeHeight()};
                }
            }
            return best;
        };
        bench.frames(1800);
        const Block early = measure();
        bench.frames(kThirtyMinutes - 1800 - 2 * kMeasured);
        const Block late = measure();
        state.counters["early_us"] = early.frameUs;
        state.counters["early_step_us"] = early.stepUs;
        state.counters["early_solve_position_us"] = early.solvePositionUs;
        state.counters["late_solve_position_us"] = late.solvePositionUs;
        state.counters["late_us"] = late.frameUs;
        state.counters["late_step_us"] = late.stepUs;
        state.counters["late/early"] = late.frameUs / early.frameUs;
        state.counters["late_step/early_step"] = late.stepUs / early.stepUs;
        for (const auto& [name, block] : {std::pair{"early", early}, std::pair{"late", late}})
        {
            const std::string prefix = name;
            state.counters[prefix + "_collide_us"] = block.collideUs;
            state.counters[prefix + "_solve_velocity_us"] = block.solveVelocityUs;
            state.counters[prefix + "_solve_toi_us"] = block.solveToiUs;
            state.counters[prefix + "_broadphase_us"] = block.broadphaseUs;
            state.counters[prefix + "_bodies"] = block.bodies;
            state.counters[prefix + "_contacts"] = block.contacts;
            state.counters[prefix + "_tree_height"] = block.treeHeight;
        }
        state.counters["ride_active"] = bench.ride->view().rideactive() ? 1 : 0;
        state.counters["distance_pts"] = bench.ride->view().distance();
        state.counters["bodies"] = bench.ride->view().world()->GetBodyCount();
        state.counters["shipped_rig"] = bench.shippedRig ? 1 : 0;
    }
}
BENCHMARK(BM_RideFrameLateAgainstEarly)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
