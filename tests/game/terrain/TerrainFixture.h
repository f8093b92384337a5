#pragma once

#include "Classes/HillView.h"
#include "engine/base/Value.h"

#include <box2d/box2d.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Shapes of a small segment library for the terrain tests. Each segment is flat at the base
// heights except for its second ground and roof points, which carry a marker height that tells
// the segments apart in an assembled course.
struct SegmentShape
{
    float startX = 0.0f;
    float length = 1600.0f;
    float groundStep = 40.0f;
    float roofStep = 64.0f;
    std::vector<float> spikesLocalX;
    // Further ground points at the base height, merged into the line in x order.
    std::vector<float> extraGroundLocalX;
    bool withSensorPoint = false;
};

constexpr float kBaseGround = 160.0f;
constexpr float kBaseRoof = 600.0f;

// The marker height of segment `i`'s second ground (roof) point.
float groundMarker(int i);
float roofMarker(int i);

engine::ValueMap makeLibrary(const std::vector<SegmentShape>& shapes);
// Three segments: 0 starts at x 40, 1 and 2 at x 0; 2 has one spike at local x 800, 1 a sensor point.
engine::ValueMap mixedLibrary();
// Three plain flat segments.
engine::ValueMap flatLibrary();
// The shipped library, read from ROVASTEL_ASSETS.
engine::ValueMap shippedLibrary();

// A real Box2D world with a terrain built from a given library: the registry holds `library`,
// a temporary assets folder holds `assetLibrary` (the library by default) as "Difficult.plist"
// beside the terrain's pictures, and the shared random source is seeded. `preparePictures` may
// replace pictures in the assets folder (its path, ending with '/') before the terrain loads them.
class TerrainWorld
{
public:
    explicit TerrainWorld(const engine::ValueMap& library, std::optional<engine::ValueMap> assetLibrary = std::nullopt,
                          uint64_t seed = 1, b2Vec2 gravity = b2Vec2(0.0f, -10.0f),
                          const std::function<void(const std::string&)>& preparePictures = {});
    ~TerrainWorld();

    b2World& world();
    Hill& hill();

    // Bodies of the world carrying `tag`.
    std::vector<b2Body*> bodiesTagged(const char* tag);
    // A dynamic circle (or box when `box`), metres.
    b2Body* addBall(b2Vec2 position, float radius, float friction = 0.9f, bool box = false);
    void step(int frames = 1);
    // Releases the terrain now, leaving the world.
    void discardHill();

private:
    std::filesystem::path m_assets;
    std::string m_previousAssetsRoot;
    std::unique_ptr<b2World> m_world;
    Hill* m_hill = nullptr;
};
