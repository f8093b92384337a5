#include "Classes/HillView.h"
#include "Classes/ListManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/RideProbe.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

// The terrain's costs, each against its own limit in the same run:
// - a frame of streaming (`setOffsetX`) late in a course grown by 8 extensions against early in
//   a course grown once: the streaming works on windows, so the ratio should stay near 1;
// - one band rebuild, against the 16.7 ms frame;
// - one streaming event (a ground chain built and the oldest destroyed) against one step of
//   the same world with a wheel rolling on the ground.
namespace
{

using Clock = std::chrono::steady_clock;

// A terrain on the shipped library in a world of its own, grown `extensions` times.
struct Course
{
    explicit Course(int extensions)
    {
        static const bool ready = []
        {
            engine::setLogToStderr(false);
            engine::FileUtils::getInstance()->setAssetsRoot(ROVASTEL_SOURCE_DIR "/assets");
            ListManager::getInstance()->reset(engine::FileUtils::getInstance()->getValueMapFromFile("Difficult.plist"),
                                              "Difficult");
            return true;
        }();
        (void)ready;
        engine::Random::shared().seed(42);
        world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
        hill = Hill::terrainWithWorld(world.get());
        hill->retain();
        for (int i = 0; i < extensions; ++i)
        {
            hill->limitpassed();
        }
        engine::AutoreleasePool::shared().clear();
    }
    ~Course()
    {
        hill->release();
        engine::AutoreleasePool::shared().clear();
    }
    // Streams the rider forward to `x` points, frame by frame, as a ride would (the world steps
    // every frame: Box2D keeps new proxies in its broad phase's move buffer until a step).
    void rideTo(float x, float step)
    {
        for (; bx < x; bx += step)
        {
            hill->setOffsetX(b2Vec2(bx / 32.0f, 6.0f));
            stepWorld();
        }
    }
    void stepWorld()
    {
        world->Step(1.0f / 60.0f, 10, 10);
    }
    float length() const
    {
        return hill->view().groundPoints().back().x;
    }

    std::unique_ptr<b2World> world;
    Hill* hill = nullptr;
    float bx = 0.0f;
};

constexpr float kPointsPerFrame = 30.0f; // a fast bike: 1800 points a second

void BM_SetOffsetXLateAgainstEarly(benchmark::State& state)
{
    Course early(1);
    Course late(8);
    // Both rides cover the same distance: the early one from near the start of its course, the
    // late one from the last of its eight extensions.
    const float frames = static_cast<float>(state.max_iterations);
    early.rideTo(2000.0f, kPointsPerFrame);
    late.rideTo(late.length() - frames * kPointsPerFrame - 5000.0f, 400.0f);
    double earlyNs = 0.0;
    double lateNs = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        early.hill->setOffsetX(b2Vec2(early.bx / 32.0f, 6.0f));
        const auto t1 = Clock::now();
        late.hill->setOffsetX(b2Vec2(late.bx / 32.0f, 6.0f));
        const auto t2 = Clock::now();
        earlyNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        lateNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        early.stepWorld();
        late.stepWorld();
        early.bx += kPointsPerFrame;
        late.bx += kPointsPerFrame;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["early_ns"] = earlyNs / n;
    state.counters["late_ns"] = lateNs / n;
    state.counters["late/early"] = lateNs / earlyNs;
    state.counters["late_course_pts"] = late.length();
}
BENCHMARK(BM_SetOffsetXLateAgainstEarly)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The measured frame's streaming, out of line so that an instruction counter can collect inside
// it alone and not inside the set-up's rides, which call setOffsetX too.
[[gnu::noinline]] void streamMeasuredFrame(Hill* hill, float bx)
{
    hill->setOffsetX(b2Vec2(bx / 32.0f, 6.0f));
}

// One course alone, grown `extensions` times (the argument), ridden over the same stretch as
// above with only its own streaming in the loop, so an instruction counter (callgrind, collecting
// inside streamMeasuredFrame; see scripts/callgrind-terrain) can compare the two courses exactly.
void BM_SetOffsetXOnCourse(benchmark::State& state)
{
    const int extensions = static_cast<int>(state.range(0));
    Course course(extensions);
    const float frames = static_cast<float>(state.max_iterations);
    if (extensions <= 1)
    {
        course.rideTo(2000.0f, kPointsPerFrame);
    }
    else
    {
        course.rideTo(course.length() - frames * kPointsPerFrame - 5000.0f, 400.0f);
    }
    for (auto _ : state)
    {
        streamMeasuredFrame(course.hill, course.bx);
        course.stepWorld();
        course.bx += kPointsPerFrame;
    }
    state.counters["course_pts"] = course.length();
}
BENCHMARK(BM_SetOffsetXOnCourse)->Arg(1)->Arg(8)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_BandRebuild(benchmark::State& state)
{
    Course course(0);
    course.rideTo(20000.0f, kPointsPerFrame);
    Hill& hill = *course.hill;
    double ns = 0.0;
    for (auto _ : state)
    {
        RideProbe::lastGroundWindow(hill) = {-1, -1};
        const auto t0 = Clock::now();
        hill.resetHillVertices();
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(hill.view().groundVertexCount());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["vertices"] = hill.view().groundVertexCount();
    state.counters["rebuild_ns"] = ns / n;
    state.counters["of_frame_budget"] = ns / n / (1.0e9 / 60.0);
}
BENCHMARK(BM_BandRebuild)->Unit(benchmark::kMicrosecond);

void BM_StreamingEventAgainstStep(benchmark::State& state)
{
    Course course(2);
    Hill& hill = *course.hill;
    course.rideTo(3000.0f, kPointsPerFrame);
    b2World& world = *course.world;
    // A wheel rolling on the ground keeps the step honest (contacts, islands, solver).
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(course.bx / 32.0f, 12.0f);
    b2Body* wheel = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    wheel->CreateFixture(&circle, 1.0f);
    for (int i = 0; i < 120; ++i)
    {
        world.Step(1.0f / 60.0f, 10, 10);
    }

    double eventNs = 0.0;
    double stepNs = 0.0;
    for (auto _ : state)
    {
        if (hill.view().groundCursor() > static_cast<int>(hill.view().groundPoints().size()) - 2000)
        {
            RideProbe::groundCursor(hill) = 0;
        }
        const auto t0 = Clock::now();
        hill.createhill();
        world.DestroyBody(hill.view().groundBodies().front());
        RideProbe::groundBodies(hill).erase(hill.view().groundBodies().begin());
        RideProbe::groundBodyEnds(hill).erase(hill.view().groundBodyEnds().begin());
        const auto t1 = Clock::now();
        wheel->SetLinearVelocity(b2Vec2(0.0f, wheel->GetLinearVelocity().y));
        world.Step(1.0f / 60.0f, 10, 10);
        const auto t2 = Clock::now();
        eventNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        stepNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["event_ns"] = eventNs / n;
    state.counters["step_ns"] = stepNs / n;
    state.counters["event/step"] = eventNs / stepNs;
    state.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_StreamingEventAgainstStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
