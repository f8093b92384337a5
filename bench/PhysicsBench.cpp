/*
 * Four benchmark cases share two inputs, each built once on first use: the scene's JSON text, and
 * a list of plain Box2D definitions copied out of a world loaded from that text. Each case calls
 * haveScene before its timed loop, which builds both inputs there and keeps file reading and
 * capture out of the figures; a false answer ends the case. One case parses, one loads, one
 * replays the definitions into a new world, and the last does all three in turn and reports ratios
 * as counters. No world is stepped, so building and teardown are what is timed.
 */
#include "engine/physics/RubeScene.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Loading the 1,002-body domino tower, measured against its two limits in the same run: parsing
// the same JSON text alone (what any loader pays before it can start), and creating the same
// bodies, fixtures and mass data straight through Box2D from ready-made definitions (what any
// loader pays to end). The figures that matter are the ratios load/parse and load/direct.
namespace
{

std::string readDominoTower()
{
    std::filesystem::path dir;
    if (const char* samples = std::getenv("ROVASTEL_SAMPLES"))
    {
        dir = samples;
    }
    else
    {
        dir = std::filesystem::path(ROVASTEL_SOURCE_DIR) / "tests" / "engine" / "physics" / "samples";
    }
    std::ifstream in(dir / "dominoTower.json", std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened adds no characters here, so the result is an empty string,
    // which haveScene turns into a skipped case.
    text << in.rdbuf();
    return text.str();
}

const std::string& sceneText()
{
    static const std::string text = readDominoTower();
    return text;
}

// One body as a hand-written program would create it: a def, its fixtures (polygons from their
// vertex lists) and the file's mass data.
struct DirectBody
{
    struct Fixture
    {
        // The shape pointer stays null in this stored definition; createDirectly sets it on a
        // copy, from type, points and radius.
        b2FixtureDef def;
        b2Shape::Type type = b2Shape::e_circle;
        std::vector<b2Vec2> points;
        float radius = 0.0f;
    };
    b2BodyDef def;
    std::vector<Fixture> fixtures;
    // Filled for dynamic bodies alone, because Box2D ignores SetMassData on static and kinematic
    // ones.
    std::optional<b2MassData> massData;
};

// Captured once from a loaded world, so that both paths build exactly the same bodies.
const std::vector<DirectBody>& directBodies()
{
    static const std::vector<DirectBody> bodies = []
    {
        std::vector<DirectBody> out;
        engine::RubeScene scene;
        std::string error;
        // The world owns the bodies that the scene's records point to, so it has to outlive the
        // loop below. What goes into the list is plain values, which stay usable after both are
        // gone.
        std::unique_ptr<b2World> world = scene.loadNewWorld(sceneText(), error);
        if (!world)
        {
            std::fprintf(stderr, "dominoTower.json did not load: %s\n", error.c_str());
            return out;
        }
        for (const engine::RubeScene::Body& record : scene.bodies())
        {
            b2Body* body = record.body;
            DirectBody& direct = out.emplace_back();
            direct.def.type = body->GetType();
            direct.def.position = body->GetPosition();
            direct.def.angle = body->GetAngle();
            direct.def.linearVelocity = body->GetLinearVelocity();
            direct.def.angularVelocity = body->GetAngularVelocity();
            direct.def.linearDamping = body->GetLinearDamping();
            direct.def.angularDamping = body->GetAngularDamping();
            direct.def.gravityScale = body->GetGravityScale();
            direct.def.allowSleep = body->IsSleepingAllowed();
            direct.def.awake = body->IsAwake();
            direct.def.enabled = body->IsEnabled();
            direct.def.bullet = body->IsBullet();
            direct.def.fixedRotation = body->IsFixedRotation();
            if (body->GetType() == b2_dynamicBody)
            {
                b2MassData mass;
                // Box2D gives the inertia about the body's origin here and expects the same in
                // SetMassData, so the value can be handed back unchanged.
                body->GetMassData(&mass);
                direct.massData = mass;
            }
            for (const engine::RubeScene::Fixture& fixtureRecord : record.fixtures)
            {
                // One fixture record can hold several Box2D fixtures, and each becomes an entry of
                // its own, so the direct path makes as many fixtures as the loader did.
                for (b2Fixture* fixture : fixtureRecord.parts)
                {
                    DirectBody::Fixture& f = direct.fixtures.emplace_back();
                    f.def.density = fixture->GetDensity();
                    f.def.friction = fixture->GetFriction();
                    f.def.restitution = fixture->GetRestitution();
                    f.def.isSensor = fixture->IsSensor();
                    f.def.filter = fixture->GetFilterData();
                    const b2Shape* shape = fixture->GetShape();
                    f.type = shape->GetType();
                    // Read back for circles alone; polygons and edges keep the radius their own
                    // constructors set.
                    f.radius = shape->m_radius;
                    if (f.type == b2Shape::e_polygon)
                    {
                        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
                        f.points.assign(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
                    }
                    else if (f.type == b2Shape::e_edge)
                    {
                        const auto* edge = static_cast<const b2EdgeShape*>(shape);
                        f.points = {edge->m_vertex1, edge->m_vertex2};
                    }
                    else if (f.type == b2Shape::e_circle)
                    {
                        f.points = {static_cast<const b2CircleShape*>(shape)->m_p};
                    }
                }
            }
        }
        return out;
    }();
    return bodies;
}

void createDirectly(b2World& world, const std::vector<DirectBody>& bodies)
{
    for (const DirectBody& direct : bodies)
    {
        b2Body* body = world.CreateBody(&direct.def);
        for (const DirectBody::Fixture& f : direct.fixtures)
        {
            // The list is const and reused by every iteration, so the shape pointer goes into a
            // copy. It points at one of the locals below, which may die at the end of this pass
            // because CreateFixture clones the shape.
            b2FixtureDef def = f.def;
            b2PolygonShape polygon;
            b2CircleShape circle;
            b2EdgeShape edge;
            if (f.type == b2Shape::e_polygon)
            {
                // Set computes the hull, normals and centroid again from the vertices, so that
                // cost counts as part of direct creation.
                polygon.Set(f.points.data(), static_cast<int32>(f.points.size()));
                def.shape = &polygon;
            }
            else if (f.type == b2Shape::e_edge)
            {
                edge.SetTwoSided(f.points[0], f.points[1]);
                def.shape = &edge;
            }
            else
            {
                circle.m_p = f.points[0];
                circle.m_radius = f.radius;
                def.shape = &circle;
            }
            body->CreateFixture(&def);
        }
        // This has to follow the fixtures: adding one with a density above zero makes Box2D
        // recompute the body's mass, which would overwrite the values set here.
        if (direct.massData)
        {
            body->SetMassData(&*direct.massData);
        }
    }
}

bool haveScene(benchmark::State& state)
{
    // An empty text ends the test at once, so no load is tried on it. A failed load leaves the
    // body list empty and is caught by the second half.
    if (sceneText().empty() || directBodies().empty())
    {
        state.SkipWithError("dominoTower.json is not available (set ROVASTEL_SAMPLES)");
        return false;
    }
    return true;
}

void BM_ParseJsonOnly(benchmark::State& state)
{
    if (!haveScene(state))
    {
        return;
    }
    for (auto _ : state)
    {
        // The document is destroyed at the end of each pass, so freeing it is part of the time.
        nlohmann::json doc = nlohmann::json::parse(sceneText());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state)
{
    if (!haveScene(state))
    {
        return;
    }
    for (auto _ : state)
    {
        // A fresh scene and world for each pass; both are torn down inside the timed loop, as the
        // world is in BM_CreateDirectly.
        engine::RubeScene scene;
        std::string error;
        std::unique_ptr<b2World> world = scene.loadNewWorld(sceneText(), error);
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_CreateDirectly(benchmark::State& state)
{
    if (!haveScene(state))
    {
        return;
    }
    for (auto _ : state)
    {
        // Gravity has no bearing on the result, since the world is filled and destroyed without a
        // step.
        b2World world(b2Vec2(0.0f, -10.0f));
        createDirectly(world, directBodies());
        benchmark::DoNotOptimize(world.GetBodyCount());
    }
}
BENCHMARK(BM_CreateDirectly)->Unit(benchmark::kMillisecond);

// The two ratios from interleaved runs of the three, so a noisy machine moves all alike.
void BM_LoadRatios(benchmark::State& state)
{
    if (!haveScene(state))
    {
        return;
    }
    using Clock = std::chrono::steady_clock;
    // The braces start the sums at zero; a plain duration declaration would leave them
    // uninitialised.
    Clock::duration parse{};
    Clock::duration load{};
    Clock::duration direct{};
    for (auto _ : state)
    {
        // Each block's closing brace runs its destructors before the next clock reading, so every
        // part pays for its own teardown and none for its neighbour's.
        const auto t0 = Clock::now();
        {
            nlohmann::json doc = nlohmann::json::parse(sceneText());
            benchmark::DoNotOptimize(doc);
        }
        const auto t1 = Clock::now();
        {
            engine::RubeScene scene;
            std::string error;
            std::unique_ptr<b2World> world = scene.loadNewWorld(sceneText(), error);
            benchmark::DoNotOptimize(world);
        }
        const auto t2 = Clock::now();
        {
            b2World world(b2Vec2(0.0f, -10.0f));
            createDirectly(world, directBodies());
            benchmark::DoNotOptimize(world.GetBodyCount());
        }
        const auto t3 = Clock::now();
        parse += t1 - t0;
        load += t2 - t1;
        direct += t3 - t2;
    }
    // Ratios of the sums over all iterations, with the tick unit cancelling out. For example,
    // totals of 8 ms parsing, 12 ms loading and 2 ms direct give 12/8 = 1.5, 12/2 = 6 and 12/(8+2)
    // = 1.2.
    state.counters["load_over_parse"] = static_cast<double>(load.count()) / static_cast<double>(parse.count());
    state.counters["load_over_direct"] = static_cast<double>(load.count()) / static_cast<double>(direct.count());
    state.counters["load_over_parse_plus_direct"] =
        static_cast<double>(load.count()) / static_cast<double>((parse + direct).count());
}
// The time printed for this case is the three parts together; the counters carry the comparison.
BENCHMARK(BM_LoadRatios)->Unit(benchmark::kMillisecond);

} // namespace
