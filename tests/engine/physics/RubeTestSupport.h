/*
 * Supplies the tests with sample files, loaded worlds, stepping and small JSON scenes. A corpus
 * test first uses the macro at the end to make sure the folder exists, then lists and reads files,
 * loads their text and steps the world with the settings the scene reports. Hand-made scenes are
 * built from the inside out: fixtures go into bodies, and bodies and joints into a scene, whose
 * dumped text can be loaded the same way.
 */
#pragma once

#include "engine/physics/RubeScene.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Helpers shared by the loader's tests: reading the sample corpus, loading text that must load,
// and stepping a world the way the editor's settings say.
namespace rubetest
{

// The corpus folder (tests/engine/physics/samples, or ROVASTEL_SAMPLES when set), or an empty
// path when it is not a folder.
inline std::filesystem::path samplesDir()
{
    const char* set = std::getenv("ROVASTEL_SAMPLES");
    const std::filesystem::path dir = set != nullptr
                                          ? std::filesystem::path(set)
                                          : std::filesystem::path(ROVASTEL_SOURCE_DIR) / "tests/engine/physics/samples";
    // A variable that is set but names no folder also gives an empty path; the default folder is
    // not tried instead.
    if (!std::filesystem::is_directory(dir))
    {
        return {};
    }
    return dir;
}

inline std::vector<std::filesystem::path> sampleFiles()
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = samplesDir();
    if (dir.empty())
    {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the order of runs and their reports stable.
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string readFile(const std::filesystem::path& path)
{
    // Binary mode passes the bytes on without newline translation. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads text that is expected to load; a failure is reported with the loader's error text.
inline std::unique_ptr<b2World> mustLoad(engine::RubeScene& scene, const std::string& json)
{
    std::string error;
    std::unique_ptr<b2World> world = scene.loadNewWorld(json, error);
    // Does not stop the test, so callers must check for null before using the world.
    EXPECT_NE(world, nullptr) << error;
    return world;
}

inline void stepSeconds(b2World& world, const engine::RubeWorldSettings& settings, float seconds)
{
    // Rounds to the nearest whole step, so a product just below an integer loses none: 0.25 s at
    // 60 steps per second gives 15.5, cut to 15.
    const int steps = static_cast<int>(seconds * settings.stepsPerSecond + 0.5f);
    for (int i = 0; i < steps; ++i)
    {
        world.Step(settings.timeStepSeconds(), settings.velocityIterations, settings.positionIterations);
    }
}

// Small scene fragments for hand-made fixtures.
inline nlohmann::json vec(float x, float y)
{
    return {{"x", x}, {"y", y}};
}

inline nlohmann::json boxFixture(float halfWidth, float halfHeight, float density = 1.0f)
{
    nlohmann::json vertices;
    // Entry i of both lists forms one corner, counter-clockwise from the lower left. Half sizes 2
    // and 1 give (-2,-1), (2,-1), (2,1), (-2,1), a box 4 wide and 2 high.
    vertices["x"] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    vertices["y"] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    nlohmann::json fixture;
    fixture["density"] = density;
    fixture["polygon"]["vertices"] = vertices;
    return fixture;
}

inline nlohmann::json circleFixture(float radius, float density = 1.0f)
{
    // The centre is a plain 0 here, not an x/y object.
    return {{"density", density}, {"circle", {{"center", 0}, {"radius", radius}}}};
}

// type 0 static, 2 dynamic; dynamic bodies start awake.
inline nlohmann::json body(const std::string& name, int type, float x, float y,
                           nlohmann::json fixtures = nlohmann::json::array())
{
    return {{"name", name}, {"type", type}, {"position", vec(x, y)}, {"awake", type != 0}, {"fixture", fixtures}};
}

inline nlohmann::json scene(nlohmann::json bodies, nlohmann::json joints = nlohmann::json::array(),
                            float gravityY = -10.0f)
{
    // Writes no step rate or iteration counts, so a test gets whatever the loader puts in its
    // world settings. Joints refer to bodies by their place in the list passed in.
    return {{"gravity", vec(0.0f, gravityY)}, {"allowSleep", true}, {"autoClearForces", true}, {"warmStarting", true},
            {"continuousPhysics", true},      {"body", bodies},     {"joint", joints}};
}

} // namespace rubetest

// A missing corpus fails the test rather than skipping it. FAIL returns from the enclosing
// function, so this must stand directly in a test body or another void function.
#define ROVASTEL_REQUIRE_SAMPLES()                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (rubetest::samplesDir().empty())                                                                            \
        {                                                                                                              \
            FAIL() << "the sample corpus is missing: tests/engine/physics/samples or ROVASTEL_SAMPLES";                \
        }                                                                                                              \
    } while (false)
