// The per-frame cost of the engine core: one Director::mainLoop (scheduler with actions, node
// updates and timed callbacks, the scene visit with drawing on and no GL context, the
// autorelease pool) with a scene of 200 nodes, 50 running actions and 20 schedules, as a ratio
// to a frame of an empty scene measured in the same run, just before and just after.
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kNodes = 200;
constexpr int kActions = 50;
constexpr int kSchedules = 20;
constexpr int kEmptyFrames = 20000;

engine::Director* freshDirector()
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
    return director;
}

// Seconds per frame of an empty running scene.
double emptyFrameSeconds()
{
    engine::Director* director = freshDirector();
    director->runWithScene(engine::Scene::create());
    director->mainLoop(kFrameSeconds);
    const auto start = Clock::now();
    for (int i = 0; i < kEmptyFrames; ++i)
    {
        director->mainLoop(kFrameSeconds);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / kEmptyFrames;
    director->reset();
    return seconds;
}

// Ten groups of twenty nodes (the group node counts), half the actions turning, half moving
// to and fro; ten per-frame updates and ten timers every 0.1 s.
engine::Scene* loadedScene(long long* work)
{
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Node*> nodes;
    for (int g = 0; g < kNodes / 20; ++g)
    {
        engine::Node* group = engine::Node::create();
        group->setPosition(static_cast<float>(g * 100), 100.0f);
        scene->addChild(group, g % 3);
        nodes.push_back(group);
        for (int i = 0; i < 19; ++i)
        {
            engine::Node* leaf = engine::Node::create();
            leaf->setContentSize(engine::Size(32, 32));
            leaf->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            leaf->setPosition(static_cast<float>(i * 10), static_cast<float>(i * 5));
            group->addChild(leaf, i % 4 - 1);
            nodes.push_back(leaf);
        }
    }
    for (int a = 0; a < kActions; ++a)
    {
        engine::Node* node = nodes[static_cast<size_t>(a * 4 + 1)];
        if (a % 2 == 0)
        {
            node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
        else
        {
            node->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(40, 0)),
                                         engine::MoveBy::create(0.5f, engine::Vec2(-40, 0)))));
        }
    }
    for (int s = 0; s < kSchedules; ++s)
    {
        engine::Node* node = nodes[static_cast<size_t>(s * 10 + 3)];
        if (s % 2 == 0)
        {
            node->schedule([work](float) { ++*work; }, "frame");
        }
        else
        {
            node->schedule([work](float) { ++*work; }, 0.1f, "tenth");
        }
    }
    return scene;
}

void BM_CoreFrame(benchmark::State& state)
{
    const double emptyBefore = emptyFrameSeconds();

    engine::Director* director = freshDirector();
    long long work = 0;
    director->runWithScene(loadedScene(&work));
    director->mainLoop(kFrameSeconds);
    const auto start = Clock::now();
    for (auto _ : state)
    {
        director->mainLoop(kFrameSeconds);
    }
    const double loaded =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(work);
    director->reset();

    const double emptyAfter = emptyFrameSeconds();
    const double empty = (emptyBefore + emptyAfter) * 0.5;
    state.counters["empty_frame_us"] = empty * 1e6;
    state.counters["frame_us"] = loaded * 1e6;
    state.counters["ratio_to_empty"] = loaded / empty;
    state.counters["nodes"] = kNodes;
    state.counters["actions"] = kActions;
    state.counters["schedules"] = kSchedules;
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

} // namespace
