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
#include "engine/render/GLDriver.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "host/desktop/Autopilot.h"
#include "host/desktop/InputDelivery.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/RideReader.h"
#include "tests/game/common/ScreenDriver.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MallocCounter.h"
#include "tests/support/OffscreenGL.h"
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
// - one whole frame of a ride as a player gets it against the bare b2World::Step inside it, as
//   Box2D's own profile times it; goal at most 1.3. The frame is the host's: the input of the
//   frame (the throttle and brake fingers) handed to the game, the tilt dispatched to the
//   listeners of the running scene as a phone reports it every frame, then the Director's frame
//   (actions, the ride's update with its world step, the terrain streaming, the feedback, the HUD)
//   and the drawing commands of the frame;
// - heap allocations per frame, counted through malloc on the main thread (what C code and Box2D
//   allocate as well as operator new) and, apart, through operator new; goal 0, Box2D's chain
//   shapes made as the terrain streams a body in being the one exception, counted apart;
// - a frame after 30 simulated minutes of riding against one in the first minute, each the fastest
//   of 20 blocks of 30 frames, with the world step and its position solver of the same block (far
//   from the origin the position solver stops converging early).
//
// The player is the host's autopilot, the demo's bot: it presses the throttle finger in the right
// half of the screen (the first press sets the monster off, so the monster chases), brakes and
// tilts the phone, through the same input mapper the keyboard drives. Its own thinking is the
// stand-in for a player's hands, not part of the game's frame: it runs before the clock starts and
// its allocations are not counted. The ride is bike 0 on the game's shipped course with its
// scenery, and on a flat course of the bench's own. Drawing goes into the renderer's command list
// with no GL behind it (the game's work ends there; the rest is the GPU driver's), and, on the
// shipped course, once more through a real GLES2 context on SDL's offscreen driver, with the wait
// for the driver to finish the frame timed apart. The shipped bike and monster files are used when
// they exist, otherwise the test rig; the counter "shipped_rig" says which.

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

// Who rides: the autopilot through the player's inputs (the monster chasing), or a throttle held
// from the start without the first press, so the monster never sets off and the ride goes on for
// as long as the 30-minute run needs.
enum class Rider
{
    Player,
    HeldThrottle,
};

// Through a real GL context, or into the command list alone.
enum class Drawing
{
    CommandList,
    RealGL,
};

// One ride in a temporary assets and writable folder, driven by the real Director.
class BenchRide
{
public:
    explicit BenchRide(Course course = Course::Flat, Rider rider = Rider::HeldThrottle,
                       Drawing drawing = Drawing::CommandList)
        : m_input([](float x, float y) { return engine::Vec2(x, y); }), m_autopilot(m_input)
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

        if (drawing == Drawing::RealGL)
        {
            gl = OffscreenGL::get() != nullptr;
        }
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
        if (rider == Rider::Player)
        {
            m_autopilot.setEnabled(true);
        }
        else if (ride != nullptr && ride->view().rigready())
        {
            RideProbe::accelerating(*ride) = true;
            RideProbe::drivejoint(*ride)->SetMotorSpeed(static_cast<float>(-ride->view().bikespeed()));
        }
    }

    ~BenchRide()
    {
        // The textures go too: those of a ride without GL have nothing uploaded, and one with GL
        // must not leave GL objects behind for the next.
        ScreenDriver::stopDirector();
        engine::SettingsStore::getInstance()->close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    bool ready() const
    {
        return ride != nullptr && ride->view().rigready();
    }

    // What the player decides before a frame: the bot's look at the ride and its hands.
    void decide()
    {
        if (m_autopilot.isEnabled())
        {
            m_autopilot.update(host::readRide());
        }
    }

    // One frame as the host runs it, after the player decided.
    void frame()
    {
        host::deliverInput(m_input);
        host::deliverTilt(m_input.tiltX());
        engine::Director::getInstance()->mainLoop(kFrame);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            decide();
            frame();
        }
    }

    // The monster's drive runs: it was set off and is on its way.
    bool monsterChasing() const
    {
        b2Joint* drive = RideProbe::monsjoint0(*ride);
        return drive != nullptr && drive->GetType() == e_wheelJoint &&
               static_cast<b2WheelJoint*>(drive)->GetMotorSpeed() != 0.0f;
    }

    MainScene* ride = nullptr;
    bool shippedRig = false;
    // A real GL context is current: textures are uploaded and the frame is drawn.
    bool gl = false;

private:
    fs::path m_dir;
    host::InputMapper m_input;
    host::Autopilot m_autopilot;
};

void BM_RideFrameAgainstStep(benchmark::State& state, Course course, Drawing drawing)
{
    BenchRide bench(course, Rider::Player, drawing);
    if (drawing == Drawing::RealGL && !bench.gl)
    {
        state.SkipWithError(("no GLES2 context on the offscreen driver: " + OffscreenGL::error()).c_str());
        return;
    }
    if (!bench.ready())
    {
        state.SkipWithError("no ride: the bike did not load");
        return;
    }
    // Ten seconds of riding, the last frames drawn; through GL the others are not, since the
    // software rasterizer would take minutes over them.
    engine::Director* director = engine::Director::getInstance();
    director->setDrawingEnabled(!bench.gl);
    bench.frames(590);
    director->setDrawingEnabled(true);
    bench.frames(10);
    // The frame in its two halves: the host's input and the scheduler's work (actions, the ride's
    // update with its step, the HUD) with drawing off, then the drawing commands of the same
    // frame; with GL, the wait for the driver to finish drawing them is timed apart.
    director->setDrawingEnabled(false);
    const b2World& world = *bench.ride->view().world();
    double updateNs = 0.0;
    double drawNs = 0.0;
    double finishNs = 0.0;
    double stepNs = 0.0;
    uint64_t allocated = 0;
    uint64_t newed = 0;
    // Frames in which a body was made (the terrain streaming a ground, roof or spike body in: Box2D
    // puts a new body at the head of its list) and what they allocated.
    uint64_t bodyFrames = 0;
    uint64_t bodyFrameAllocs = 0;
    uint64_t chasingFrames = 0;
    unsigned commands = 0;
    for (auto _ : state)
    {
        bench.decide();
        const b2Body* newest = world.GetBodyList();
        const uint64_t before = mallocs::mainThreadCount();
        const uint64_t newBefore = allocations::count();
        const auto t0 = Clock::now();
        bench.frame();
        const auto t1 = Clock::now();
        director->drawScene();
        const auto t2 = Clock::now();
        const uint64_t frameAllocs = mallocs::mainThreadCount() - before;
        allocated += frameAllocs;
        newed += allocations::count() - newBefore;
        if (world.GetBodyList() != newest)
        {
            ++bodyFrames;
            bodyFrameAllocs += frameAllocs;
        }
        if (bench.gl)
        {
            engine::GLDriver::finish();
            finishNs += std::chrono::duration<double, std::nano>(Clock::now() - t2).count();
        }
        updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        drawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        stepNs += static_cast<double>(world.GetProfile().step) * 1.0e6;
        commands = director->getRenderer()->getLastFrameStats().commands;
        chasingFrames += bench.monsterChasing() ? 1 : 0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = (updateNs + drawNs) / n / 1000.0;
    state.counters["update_us"] = updateNs / n / 1000.0;
    state.counters["draw_us"] = drawNs / n / 1000.0;
    state.counters["step_us"] = stepNs / n / 1000.0;
    state.counters["frame/step"] = (updateNs + drawNs) / stepNs;
    if (bench.gl)
    {
        state.counters["gl_finish_us"] = finishNs / n / 1000.0;
    }
    // Not counted under AddressSanitizer (its own allocator): -1 then, never a false 0.
    const bool counted = mallocs::mainThreadMallocsCounted;
    state.counters["allocs_per_frame"] = counted ? static_cast<double>(allocated) / n : -1.0;
    state.counters["allocs_per_frame_no_body_made"] =
        counted && static_cast<uint64_t>(state.iterations()) > bodyFrames
            ? static_cast<double>(allocated - bodyFrameAllocs) / (n - static_cast<double>(bodyFrames))
            : -1.0;
    state.counters["frames_body_made"] = static_cast<double>(bodyFrames);
    state.counters["allocs_in_body_frames"] = counted ? static_cast<double>(bodyFrameAllocs) : -1.0;
    state.counters["new_per_frame"] = allocations::allocationsCounted ? static_cast<double>(newed) / n : -1.0;
    state.counters["draw_commands"] = commands;
    state.counters["monster_chasing"] = static_cast<double>(chasingFrames) / n;
    state.counters["ride_active"] = bench.ride->view().rideactive() ? 1 : 0;
    state.counters["distance_pts"] = bench.ride->view().distance();
    state.counters["shipped_rig"] = bench.shippedRig ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_RideFrameAgainstStep, flat, Course::Flat, Drawing::CommandList)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
// The game's course, with its scenery (hundreds of lamp nodes) and obstacles; the ride may end
// on one of them or in the monster's jaws, which "ride_active" tells.
BENCHMARK_CAPTURE(BM_RideFrameAgainstStep, shipped, Course::Shipped, Drawing::CommandList)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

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
                    bench.frame();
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

// Last: the offscreen context, once made, stays current for the rest of the program, and every
// ride after this one would draw through it (the half hour above at llvmpipe's pace).
BENCHMARK_CAPTURE(BM_RideFrameAgainstStep, shipped_gl, Course::Shipped, Drawing::RealGL)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace
