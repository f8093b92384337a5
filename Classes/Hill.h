#pragma once

#include "Classes/SegmentLibrary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <box2d/box2d.h>

class OriginShift;

#include <array>
#include <limits>
#include <vector>

class HillView;

// The terrain of one ride: a node of the ride's world layer that owns the ground line, the roof
// line and the spike positions of the course. It assembles them from random segments of the
// segment library ("Difficult.plist"), keeps Box2D chain bodies only for the stretch around the
// bike (at most three ground and three roof bodies), places spikes just before the bike reaches
// them and clears them once the ground under them is gone, grows the course when the bike touches
// the "extend" sensor (and clears that sensor once the bike has passed it), and draws the ground
// and roof as two textured bands with one custom draw command.
//
// Memory stays flat however long the ride: when the course grows, the points the bands, the live
// bodies and the next bodies no longer need are dropped from the front of the point lists (which
// keeps their capacity), so the lists hold about one extension of course. Both libraries are read
// and checked once, when the terrain is built; laying out an extension then copies floats into
// buffers sized for it and allocates nothing.
//
// A frame costs little beyond the world step: a band that moves on keeps the columns it still
// covers and builds only the new ones, and of the hundreds of roof lights (children of the
// terrain, one every 20 roof points of the first course) a visit walks only those that may be on
// the frame.
//
// Made once per ride by `terrainWithWorld` and owned by the ride layer through the scene graph.
// The world is the ride's, and so is every body in it: a terrain discarded while the world lives
// destroys only the bodies it made, and the ride tells it to forget the world (`forgetWorld`)
// before the world goes. Main thread only.
//
// Positions are points of the world layer (32 points to the metre) unless a name says metres.
// Indices into the point lists (cursors, body ends, band windows) count from the front of the
// kept stretch; `groundDropped` and `roofDropped` say how many points came before it.
// The ride scene calls only `terrainWithWorld`, `setOffsetX`, `limitpassed` and `forgetWorld`; the
// point lists, body lists and bands are private, read through `HillView` by the ride's
// diagnostics, the benchmarks and the tests. Only the terrain writes them.
class Hill : public engine::Node
{
public:
    static Hill* terrainWithWorld(b2World* world);

    // Builds the first course, its lights, spike sprites, first "extend" sensor, first bodies and
    // bands. Always true.
    bool initWithWorld(b2World* world);
    // Where Box2D's origin is (the ride's; null, the default: at the world's origin). The course's
    // points are world coordinates; bodies are made and read through it.
    void setOriginShift(const OriginShift* shift);

    // Streams bodies and spikes for the rider at `pos` (metres) and moves the drawing offset.
    void setOffsetX(b2Vec2 pos);
    // Appends segments and a new "extend" sensor; the ride calls it in the frame after the
    // sensor was touched.
    void limitpassed();

    // Initial assembly from the registry's library, and extension from the packaged asset (read
    // by the first, before the ride starts).
    void getcoordinates();
    void addanothernode();
    // The index of the next segment of a library of `n`: never the one picked last.
    int randomnumber(int n);
    // The pick rule on a given draw of the random source.
    static int pickSegment(uint32_t draw, int n, int lastPicked);

    // One body each (see the tags below).
    void createhill();
    void createupperhill();
    void drawspikes(b2Vec2 point);
    void limitpassbody(float x, float y);

    // Drawing: the clamped offset, the two band rebuilds and the roof lights.
    void setOffset_X(float x);
    void resetHillVertices();
    void upperterriantex();
    void setlights();

    // Walks only the roof lights that can be on the frame (see `seenLights`).
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform) override;

    virtual engine::Sprite* getAttachSprite() const;
    virtual void setAttachSprite(engine::Sprite* sprite);
    virtual engine::Sprite* getAttachSpriteupper() const;
    virtual void setAttachSpriteupper(engine::Sprite* sprite);

    // Body tags (user data texts, compared as text: engine::bodyHasTag).
    static constexpr const char* kRoadTag = "road";
    static constexpr const char* kRoofTag = "terrin";
    static constexpr const char* kSpikesTag = "spikes";
    static constexpr const char* kExtendTag = "extend";

    static constexpr float kPointsPerMetre = 32.0f;
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;
    static constexpr int kPassesPerAssembly = 10;
    static constexpr float kConnectorLength = 200.0f;
    static constexpr float kBodyWindowScreens = 1.2f;
    static constexpr int kMaxBodyPoints = 400;
    static constexpr int kTriggerPointsFromEnd = 50;
    static constexpr float kSpikeLead = 200.0f;
    static constexpr int kBandCapacity = 10000;
    static constexpr float kBandDepth = 512.0f;
    static constexpr float kColumnWidth = 5.0f;
    static constexpr int kRoofPointsPerLight = 20;
    static constexpr int kSpikeOutlineCount = 27;
    // The "extend" sensor's box, metres; a fired one goes once the rider is this many screen
    // widths past it.
    static constexpr float kExtendHalfWidth = 0.3f;
    static constexpr float kExtendHalfHeight = 8.0f;
    static constexpr float kFiredSensorBehind = 0.25f;
    static const std::array<b2Vec2, kSpikeOutlineCount> kSpikeOutline;

    // The ride's world is going away and takes every body with it: the terrain lets go of its
    // bodies without destroying them and builds no more.
    void forgetWorld();

    // The terrain's state as the ride's diagnostics, the benchmarks and the tests may read it.
    HillView view() const;

private:
    friend class HillView;
    friend class RideProbe;

    // Course state. The body lists are first-in first-out (oldest first) and hold three or so.
    b2World* world = nullptr;
    const OriginShift* originshift = nullptr;
    engine::Size winSize;
    std::vector<engine::Vec2> groundPoints;
    std::vector<engine::Vec2> roofPoints;
    std::vector<engine::Vec2> obstaclePoints;
    int groundDropped = 0;
    int roofDropped = 0;
    int lastSegment = 0;
    int groundCursor = 0;
    int roofCursor = 0;
    std::vector<int> groundBodyEnds;
    std::vector<int> roofBodyEnds;
    std::vector<b2Body*> groundBodies;
    std::vector<b2Body*> roofBodies;
    bool buildSecondGround = true;
    bool buildSecondRoof = true;
    bool groundArmed = true;
    bool roofArmed = true;
    int nextObstacle = 0;
    std::vector<engine::RefPtr<engine::Sprite>> spikeSprites;
    std::vector<b2Body*> spikeBodies;
    // The "extend" sensors in the world, oldest first: all but the last have fired.
    std::vector<b2Body*> extendSensors;
    // Where the ground still stands behind the rider: the first point of the oldest ground body
    // once one has been cleared (until then, lowest float).
    float groundClearedToX = std::numeric_limits<float>::lowest();
    float offsetX = 0.0f;

    // Bands.
    int groundWindowFrom = 0;
    int groundWindowTo = 0;
    int roofWindowFrom = 0;
    int roofWindowTo = 0;
    std::array<int, 2> lastGroundWindow{-1, -1};
    std::array<int, 2> lastRoofWindow{-1, -1};
    bool firstOffsetPending = true;
    std::array<engine::Vec2, kBandCapacity> groundVertices{};
    std::array<engine::Vec2, kBandCapacity> groundTexCoords{};
    std::array<engine::Vec2, kBandCapacity> roofVertices{};
    std::array<engine::Vec2, kBandCapacity> roofTexCoords{};
    int groundVertexCount = 0;
    int roofVertexCount = 0;

protected:
    Hill();
    ~Hill() override;

private:
    // Box2D's origin in world metres (0 without an origin shift).
    float physicsOriginX() const;
    // One line of the course and its streaming state, so ground and roof share one code path.
    struct Line
    {
        std::vector<engine::Vec2>& points;
        int& cursor;
        std::vector<int>& ends;
        std::vector<b2Body*>& bodies;
        bool& buildSecond;
        bool& armed;
        bool roof;
    };
    Line groundLine();
    Line roofLine();

    // The "extend" sensor at the 50th ground point from the end.
    void placeTrigger();
    // Lays 10 x N picked segments of `library` after the course built so far.
    void assemble(const SegmentLibrary& library, bool extension);
    // One segment's roof after the roof built so far, with or without a connector before it.
    void appendRoof(const SegmentLibrary::Segment& segment, bool connector);
    // The library to assemble from: `candidate` when it passes the validator, else `fallback`
    // (logged), else a small built-in flat library (logged).
    engine::ValueVector usableLibrary(const engine::ValueMap& candidate, const char* source,
                                      const engine::ValueVector& fallback, const char* fallbackSource);
    static engine::ValueMap builtInLibrary();
    // Sizes the point lists for the course so far and the largest extension, so growing the
    // course later never reallocates them.
    void reservePoints();
    // Drops the points in front of what the bands, the live bodies and the next bodies use.
    void dropPassedPoints();
    void dropPassedPoints(Line line, int& windowFrom, int& windowTo, std::array<int, 2>& lastBuilt, int& dropped,
                          int& stallLoggedAt);
    // Spikes whose ground is gone and fired sensors the rider has passed.
    void clearBehind(float bx);
    void removeOldestSpike();

    bool buildBody(Line line);
    b2Body* makeChainBody(const Line& line, int first, int last) const;
    void streamLine(Line line, float bx);
    void rebuildBand(const std::vector<engine::Vec2>& points, int& from, int& to, std::array<int, 2>& lastBuilt,
                     std::array<engine::Vec2, kBandCapacity>& vertices,
                     std::array<engine::Vec2, kBandCapacity>& texCoords, int& count, bool roof) const;
    // The number of columns a band has between two neighbouring points of its line.
    static int bandColumns(engine::Vec2 p0, engine::Vec2 p1);
    static bool appendBandColumns(const std::vector<engine::Vec2>& points, int first, int last,
                                  std::array<engine::Vec2, kBandCapacity>& vertices,
                                  std::array<engine::Vec2, kBandCapacity>& texCoords, int& count, bool roof);

    // The lights, in the order they were added (the first children), and the x extent of each
    // in the terrain's space, both ascending along the course.
    std::vector<const engine::Node*> m_lights;
    std::vector<float> m_lightLeft;
    std::vector<float> m_lightRight;
    bool m_lightsInOrder = false;
    // The lights the last visit walked.
    ChildSpan m_lightsSeen;
    // Where the waiting spike sprites began at the last walk.
    size_t m_spikesWaitFrom = 0;
    // The lights that may land on the frame drawn with `worldTransform`: all of them unless the
    // lights are still the first children in course order and the transform only scales and moves.
    ChildSpan seenLights(const engine::Renderer& renderer, const engine::AffineTransform& worldTransform) const;
    // The children that are spike sprites still waiting for their spike (hidden).
    ChildSpan waitingSpikes() const;

    // The built-in textured-vertex program the bands are drawn with.
    engine::GLProgram* m_program = nullptr;
    engine::RefPtr<engine::Sprite> m_attachSprite;
    engine::RefPtr<engine::Sprite> m_attachSpriteUpper;
    SegmentLibrary m_initialLibrary;
    SegmentLibrary m_extensionLibrary;
    // The x of the first point the course ever had, per line: the placement rule measures from it.
    float m_groundOriginX = 0.0f;
    float m_roofOriginX = 0.0f;
    // The cursor at which a window last failed to hold a chain, per line, so a stall logs once.
    std::array<int, 2> m_stallLoggedAt{-1, -1};
};
