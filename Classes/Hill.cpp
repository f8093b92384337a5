#include "Classes/Hill.h"

#include "Classes/HillView.h"
#include "Classes/ListManager.h"
#include "Classes/OriginShift.h"
#include "Classes/SegmentLibraryValidator.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/physics/BodyTag.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr const char* kLibraryFile = "Difficult.plist";
constexpr const char* kLibraryName = "Difficult";
constexpr int kSpikeZOrder = 1000;
constexpr int kLightZOrder = -1;
constexpr float kLightDrop = 0.4f;

// Consecutive chain vertices closer than this are merged: a connector point and the first point
// of a segment that starts at x 0 coincide, and Box2D refuses edges shorter than its linear slop.
constexpr float kMinEdgeMetres = 2.0f * b2_linearSlop;

static_assert(sizeof(engine::Vec2) == 2 * sizeof(float), "band arrays go to GL as tightly packed float pairs");

// A sprite of `file`, or an empty one when the picture is missing (the texture cache has logged
// it), so a lost file costs a picture, never the terrain.
engine::Sprite* spriteOrEmpty(const char* file)
{
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

} // namespace

// The spike's outline in metres, relative to the body, in chain order.
const std::array<b2Vec2, Hill::kSpikeOutlineCount> Hill::kSpikeOutline = {{
    {0.5249f, 0.8694f},  {0.1623f, 0.2957f},   {0.1459f, 0.4333f},  {0.0930f, 0.2778f},  {0.0498f, 0.9266f},
    {-0.0806f, 0.2832f}, {-0.2519f, 0.7789f},  {-0.2082f, 0.4116f}, {-0.3977f, 0.9041f}, {-0.3089f, 0.4239f},
    {-0.2585f, 0.2164f}, {-0.4770f, 0.3167f},  {-0.4164f, 0.0928f}, {-0.3300f, 0.1004f}, {-0.3259f, 0.0477f},
    {-0.2733f, 0.0002f}, {-0.1347f, -0.0421f}, {0.0384f, -0.0470f}, {0.1994f, -0.0213f}, {0.2759f, 0.0409f},
    {0.2735f, 0.1225f},  {0.2098f, 0.1806f},   {0.2905f, 0.3512f},  {0.3257f, 0.4000f},  {0.3736f, 0.4482f},
    {0.3683f, 0.4960f},  {0.5286f, 0.8459f},
}};

Hill* Hill::terrainWithWorld(b2World* world)
{
    Hill* hill = new Hill();
    hill->initWithWorld(world);
    hill->autorelease();
    return hill;
}

Hill::Hill() = default;

Hill::~Hill()
{
    setAttachSprite(nullptr);
    // A terrain discarded while its world lives on (replaced in a running ride) takes only the
    // bodies it made; the rig, the monster and whatever else is in the world stay.
    if (world != nullptr)
    {
        for (const std::vector<b2Body*>* bodies : {&groundBodies, &roofBodies, &spikeBodies, &extendSensors})
        {
            for (b2Body* body : *bodies)
            {
                world->DestroyBody(body);
            }
        }
    }
    setAttachSpriteupper(nullptr);
}

void Hill::forgetWorld()
{
    world = nullptr;
    groundBodies.clear();
    roofBodies.clear();
    spikeBodies.clear();
    extendSensors.clear();
}

HillView Hill::view() const
{
    return HillView(*this);
}

bool Hill::initWithWorld(b2World* physicsWorld)
{
    world = physicsWorld;
    nextObstacle = 0;
    winSize = engine::Director::getInstance()->getWinSize();
    if (winSize.width <= 0.0f || winSize.height <= 0.0f)
    {
        // No view yet (a tool or a test without a window): the game's design size.
        winSize = engine::Size(kDesignWidth, kDesignHeight);
    }

    // The two band textures repeat along the line and stop at the band's far edge.
    setAttachSprite(spriteOrEmpty("ground_texture3.png"));
    setAttachSpriteupper(spriteOrEmpty("texture.png"));
    for (engine::Sprite* holder : {getAttachSprite(), getAttachSpriteupper()})
    {
        if (holder != nullptr && holder->getTexture() != nullptr)
        {
            holder->getTexture()->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE);
        }
    }
    m_program = engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTexture);

    getcoordinates();
    setlights();

    // A spike's sprite waits at the node's origin until its spike is placed; hidden, so the
    // waiting sprites do not show in the corner of the first screen.
    spikeSprites.reserve(obstaclePoints.size());
    spikeBodies.reserve(obstaclePoints.size());
    for (size_t i = 0; i < obstaclePoints.size(); ++i)
    {
        engine::Sprite* sprite = spriteOrEmpty("spikes.png");
        sprite->setVisible(false);
        addChild(sprite, kSpikeZOrder);
        spikeSprites.emplace_back(sprite);
    }

    if (world != nullptr)
    {
        // The body lists hold three or so each; room for more only matters for odd libraries.
        for (std::vector<b2Body*>* bodies : {&groundBodies, &roofBodies, &extendSensors})
        {
            bodies->reserve(8);
        }
        groundBodyEnds.reserve(8);
        roofBodyEnds.reserve(8);
        placeTrigger();
        createhill();
        createupperhill();
    }
    else
    {
        engine::log("Hill: no physics world given; the terrain is drawn but has no bodies");
    }
    resetHillVertices();
    upperterriantex();
    return true;
}

// ---- Course assembly -------------------------------------------------------------------------

// With three segments or more a repeat steps to a neighbour inside the library. Smaller
// libraries never reach the assemblies (the validator refuses them); should one get here, a step
// past the end wraps to the start instead of reading outside the library.
int Hill::pickSegment(uint32_t draw, int n, int lastPicked)
{
    if (n <= 0)
    {
        return 0;
    }
    int r = static_cast<int>(draw % static_cast<uint32_t>(n));
    if (r == lastPicked)
    {
        r = lastPicked >= 2 ? r - 1 : r + 1;
    }
    return r < n ? r : r % n;
}

int Hill::randomnumber(int n)
{
    lastSegment = pickSegment(engine::arc4random(), n, lastSegment);
    return lastSegment;
}

engine::ValueMap Hill::builtInLibrary()
{
    // Three long flat segments: a ride on them is dull but whole, which is what a player should
    // get when the data files are broken.
    engine::ValueVector segments;
    for (int i = 0; i < SegmentLibraryValidator::kMinSegments; ++i)
    {
        engine::ValueVector ground;
        engine::ValueVector roof;
        for (int x = 0; x <= 2048; x += 64)
        {
            ground.emplace_back(engine::ValueMap{{"x", x}, {"y", 160}});
            roof.emplace_back(engine::ValueMap{{"x", x}, {"y", 600}});
        }
        segments.emplace_back(engine::ValueMap{{"down_coor", ground},
                                               {"up_coor", roof},
                                               {"obs", engine::ValueVector{}},
                                               {"sensor_body", engine::ValueVector{}}});
    }
    return engine::ValueMap{{kLibraryName, segments}};
}

engine::ValueVector Hill::usableLibrary(const engine::ValueMap& candidate, const char* source,
                                        const engine::ValueVector& fallback, const char* fallbackSource)
{
    const SegmentLibraryValidator::Report report =
        SegmentLibraryValidator::validate(candidate, winSize.width, winSize.height);
    if (report.ok())
    {
        return candidate.at(kLibraryName).asValueVector();
    }
    engine::log("Hill: the segment library from %s is unusable: %s", source, report.summary().c_str());
    if (!fallback.empty())
    {
        engine::log("Hill: using the segment library from %s instead", fallbackSource);
        return fallback;
    }
    engine::log("Hill: using a flat built-in segment library instead");
    return builtInLibrary().at(kLibraryName).asValueVector();
}

void Hill::appendRoof(const SegmentLibrary::Segment& segment, bool connector)
{
    float roofOffset = 0.0f;
    if (!roofPoints.empty())
    {
        if (connector)
        {
            const engine::Vec2 last = roofPoints.back();
            roofPoints.emplace_back(last.x + kConnectorLength, last.y);
        }
        roofOffset = std::fabs(roofPoints.back().x - m_roofOriginX);
    }
    else if (!segment.roof.empty())
    {
        m_roofOriginX = segment.roof.front().x;
    }
    for (const engine::Vec2& p : segment.roof)
    {
        roofPoints.emplace_back(p.x + roofOffset, p.y);
    }
}

void Hill::assemble(const SegmentLibrary& library, bool extension)
{
    const int n = library.size();
    for (int pass = 0; pass < kPassesPerAssembly; ++pass)
    {
        for (int pick = 0; pick < n; ++pick)
        {
            const SegmentLibrary::Segment segment = library.segment(randomnumber(n));

            float groundOffset = 0.0f;
            if (!groundPoints.empty())
            {
                const engine::Vec2 last = groundPoints.back();
                groundPoints.emplace_back(last.x + kConnectorLength, last.y);
                groundOffset = std::fabs(groundPoints.back().x - m_groundOriginX);
            }
            else if (!segment.ground.empty())
            {
                m_groundOriginX = segment.ground.front().x;
            }
            for (const engine::Vec2& p : segment.ground)
            {
                groundPoints.emplace_back(p.x + groundOffset, p.y);
            }
            appendRoof(segment, !extension);
            if (!extension)
            {
                for (const engine::Vec2& p : segment.spikes)
                {
                    obstaclePoints.emplace_back(p.x + groundOffset, p.y);
                }
            }
        }
    }

    // Without connectors an extension's roof comes out 200 points shorter per segment than its
    // ground, so after a few extensions the ride would run out of roof long before it reaches the
    // next "extend" sensor. The roof takes further picks (still without connectors) until it
    // reaches the end of the ground again. Every segment's roof spans at least a body window
    // (the validator sees to it), so this ends; the cap is only a guard.
    if (extension)
    {
        for (int extra = 0; extra < kPassesPerAssembly * n && !roofPoints.empty() && !groundPoints.empty() &&
                            roofPoints.back().x < groundPoints.back().x;
             ++extra)
        {
            appendRoof(library.segment(randomnumber(n)), false);
        }
    }
}

// The registry's copy is the player's writable copy of the library; if it is broken, the packaged
// asset (then a flat built-in library) keeps the ride going. The extensions read the packaged
// asset, which does not change while the game runs: it is read and checked here, once, so that
// the frame that extends the course only lays out points.
void Hill::getcoordinates()
{
    const engine::ValueMap registered = ListManager::getInstance()->GetPlistData(kLibraryName);
    const engine::ValueMap asset = engine::FileUtils::getInstance()->getValueMapFromFile(kLibraryFile);
    const bool assetUsable = SegmentLibraryValidator::validate(asset, winSize.width, winSize.height).ok();
    const engine::ValueVector noLibrary;
    engine::ValueVector initial;
    if (SegmentLibraryValidator::validate(registered, winSize.width, winSize.height).ok())
    {
        initial = registered.at(kLibraryName).asValueVector();
    }
    else
    {
        initial = usableLibrary(registered, "the registry",
                                assetUsable ? asset.at(kLibraryName).asValueVector() : noLibrary, kLibraryFile);
    }
    const engine::ValueVector extension = assetUsable
                                              ? asset.at(kLibraryName).asValueVector()
                                              : usableLibrary(asset, kLibraryFile, initial, "the first assembly");
    m_initialLibrary = SegmentLibrary(initial, SegmentLibrary::Numbers::Values);
    m_extensionLibrary = SegmentLibrary(extension, SegmentLibrary::Numbers::Text);
    assemble(m_initialLibrary, false);
    reservePoints();
}

void Hill::addanothernode()
{
    assemble(m_extensionLibrary, true);
}

// An extension adds at most 10 x N segments and their connectors to the ground, and to the roof
// at most twice as many segments (the further picks that bring it level with the ground). After
// the points of passed course are dropped the lists hold what was kept plus one extension; what
// is kept is never more than the longer of the first course and one extension.
void Hill::reservePoints()
{
    const size_t picks = static_cast<size_t>(kPassesPerAssembly) * static_cast<size_t>(m_extensionLibrary.size());
    const size_t groundGrowth = picks * (static_cast<size_t>(m_extensionLibrary.mostGroundPoints()) + 1);
    const size_t roofGrowth = 2 * picks * static_cast<size_t>(m_extensionLibrary.mostRoofPoints());
    groundPoints.reserve(std::max(groundPoints.size(), groundGrowth) + groundGrowth);
    roofPoints.reserve(std::max(roofPoints.size(), roofGrowth) + roofGrowth);
    // Written through once now, so that the ride's resident size does not step up later as a
    // longer extension first reaches further into them.
    for (std::vector<engine::Vec2>* points : {&groundPoints, &roofPoints})
    {
        const size_t size = points->size();
        points->resize(points->capacity());
        points->resize(size);
    }
}

void Hill::limitpassed()
{
    if (world == nullptr)
    {
        return;
    }
    engine::log("diffstarttoend %d ", groundPoints.empty() ? 0 : static_cast<int>(groundPoints.back().x));
    dropPassedPoints();
    addanothernode();
    placeTrigger();
}

// A line keeps its points from the first one still needed: by the drawn band (from its window's
// start), by the oldest live body (whose end the streaming compares with the rider), and by the
// next body (its first point and, for the ghost vertex, the one before). Everything in front of
// that goes, and every index into the line moves down by as much.
void Hill::dropPassedPoints()
{
    dropPassedPoints(groundLine(), groundWindowFrom, groundWindowTo, lastGroundWindow, groundDropped,
                     m_stallLoggedAt[0]);
    dropPassedPoints(roofLine(), roofWindowFrom, roofWindowTo, lastRoofWindow, roofDropped, m_stallLoggedAt[1]);
}

void Hill::dropPassedPoints(Line line, int& windowFrom, int& windowTo, std::array<int, 2>& lastBuilt, int& dropped,
                            int& stallLoggedAt)
{
    int keep = std::min(windowFrom, line.cursor - 1);
    if (!line.ends.empty())
    {
        keep = std::min(keep, line.ends.front());
    }
    if (keep <= 0 || keep > static_cast<int>(line.points.size()))
    {
        return;
    }
    line.points.erase(line.points.begin(), line.points.begin() + keep);
    dropped += keep;
    line.cursor -= keep;
    for (int& end : line.ends)
    {
        end -= keep;
    }
    windowFrom -= keep;
    windowTo -= keep;
    for (int& built : lastBuilt)
    {
        built = built >= keep ? built - keep : -1;
    }
    stallLoggedAt = stallLoggedAt >= keep ? stallLoggedAt - keep : -1;
}

void Hill::placeTrigger()
{
    if (groundPoints.empty())
    {
        return;
    }
    const size_t size = groundPoints.size();
    const engine::Vec2 trigger = groundPoints[size > kTriggerPointsFromEnd ? size - kTriggerPointsFromEnd : 0];
    limitpassbody(trigger.x, trigger.y);
}

// ---- Bodies ----------------------------------------------------------------------------------

Hill::Line Hill::groundLine()
{
    return {groundPoints, groundCursor, groundBodyEnds, groundBodies, buildSecondGround, groundArmed, false};
}

Hill::Line Hill::roofLine()
{
    return {roofPoints, roofCursor, roofBodyEnds, roofBodies, buildSecondRoof, roofArmed, true};
}

void Hill::createhill()
{
    buildBody(groundLine());
}

void Hill::createupperhill()
{
    buildBody(roofLine());
}

// The window of the next body runs from the cursor while points lie within 1.2 screen widths of
// it. It always takes the point after the cursor (so two points too far apart still make a body
// and the cursor moves on) and never more than kMaxBodyPoints. A window that reaches the end of
// the list ends there, and the next body starts at that last point once the course has grown.
// Only a window of a single point (the cursor at the end of the list) builds nothing.
bool Hill::buildBody(Line line)
{
    const int size = static_cast<int>(line.points.size());
    const int first = line.cursor;
    bool built = false;
    if (first >= 0 && first < size)
    {
        const float limit = line.points[static_cast<size_t>(first)].x + kBodyWindowScreens * winSize.width;
        int j = first;
        while (j < size && j - first < kMaxBodyPoints &&
               (line.points[static_cast<size_t>(j)].x < limit || j == first + 1))
        {
            ++j;
        }
        const int last = j - 1;
        if (b2Body* body = last > first ? makeChainBody(line, first, last) : nullptr)
        {
            line.cursor = last;
            line.ends.push_back(last);
            line.bodies.push_back(body);
            built = true;
        }
    }
    const int lineIndex = line.roof ? 1 : 0;
    if (!built && m_stallLoggedAt[static_cast<size_t>(lineIndex)] != first)
    {
        m_stallLoggedAt[static_cast<size_t>(lineIndex)] = first;
        engine::log("Hill: the %s window at point %d of %d holds fewer than two points; its body waits for the "
                    "course to grow",
                    line.roof ? "roof" : "ground", first, size);
    }
    if (line.buildSecond)
    {
        line.buildSecond = false;
        built = buildBody(line) && built;
    }
    return built;
}

// Box2D chains collide on one side only: the side to the right of the direction of travel along
// the chain. The roof runs left to right, so it faces down into the tunnel; the ground is laid
// right to left, so it faces up. Each end gets the neighbouring course point as its ghost vertex
// (two bodies that share a point then meet without a seam a wheel could catch on), or, at the
// ends of the course, the continuation of its last edge.
b2Body* Hill::makeChainBody(const Line& line, int first, int last) const
{
    const std::vector<engine::Vec2>& points = line.points;
    const auto metres = [&](int i)
    {
        const engine::Vec2 p = points[static_cast<size_t>(i)];
        return b2Vec2(p.x / kPointsPerMetre - physicsOriginX(), p.y / kPointsPerMetre);
    };

    std::array<b2Vec2, kMaxBodyPoints> vertices;
    int count = 0;
    for (int i = first; i <= last; ++i)
    {
        const b2Vec2 v = metres(i);
        if (count > 0 && b2Distance(v, vertices[static_cast<size_t>(count - 1)]) < kMinEdgeMetres)
        {
            continue;
        }
        vertices[static_cast<size_t>(count++)] = v;
    }
    if (count < 2)
    {
        return nullptr;
    }
    b2Vec2 before = first > 0 ? metres(first - 1) : 2.0f * vertices[0] - vertices[1];
    b2Vec2 after = last + 1 < static_cast<int>(points.size())
                       ? metres(last + 1)
                       : 2.0f * vertices[static_cast<size_t>(count - 1)] - vertices[static_cast<size_t>(count - 2)];
    if (b2Distance(before, vertices[0]) < kMinEdgeMetres)
    {
        before = 2.0f * vertices[0] - vertices[1];
    }
    if (b2Distance(after, vertices[static_cast<size_t>(count - 1)]) < kMinEdgeMetres)
    {
        after = 2.0f * vertices[static_cast<size_t>(count - 1)] - vertices[static_cast<size_t>(count - 2)];
    }
    if (!line.roof)
    {
        std::reverse(vertices.begin(), vertices.begin() + count);
        std::swap(before, after);
    }

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0.0f, 0.0f);
    def.fixedRotation = line.roof;
    b2Body* body = world->CreateBody(&def);
    engine::setBodyTag(*body, line.roof ? kRoofTag : kRoadTag);

    b2ChainShape shape;
    shape.CreateChain(vertices.data(), count, before, after);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.friction = line.roof ? 0.2f : 2.0f;
    fixture.density = line.roof ? 10.0f : 0.0f;
    fixture.restitution = 0.0f;
    fixture.isSensor = false;
    body->CreateFixture(&fixture);
    return body;
}

// The spike must collide from every side, so its outline is a run of two-sided edges rather than
// a (one-sided) chain.
void Hill::drawspikes(b2Vec2 point)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(point.x / kPointsPerMetre - physicsOriginX(), point.y / kPointsPerMetre);
    def.angle = 0.0f;
    def.linearVelocity.Set(0.0f, 0.0f);
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.0f;
    b2Body* body = world->CreateBody(&def);
    engine::setBodyTag(*body, kSpikesTag);

    for (int i = 0; i + 1 < kSpikeOutlineCount; ++i)
    {
        b2EdgeShape edge;
        edge.SetTwoSided(kSpikeOutline[static_cast<size_t>(i)], kSpikeOutline[static_cast<size_t>(i + 1)]);
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.friction = 0.2f;
        fixture.restitution = 0.0f;
        fixture.density = 1.0f;
        fixture.isSensor = false;
        fixture.filter.categoryBits = 0x0001;
        fixture.filter.maskBits = 0xFFFF;
        fixture.filter.groupIndex = 0;
        body->CreateFixture(&fixture);
    }
    spikeBodies.push_back(body);
}

void Hill::limitpassbody(float x, float y)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(x / kPointsPerMetre - physicsOriginX(), y / kPointsPerMetre);
    b2Body* body = world->CreateBody(&def);
    engine::setBodyTag(*body, kExtendTag);

    b2PolygonShape box;
    box.SetAsBox(kExtendHalfWidth, kExtendHalfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    body->CreateFixture(&fixture);
    extendSensors.push_back(body);
}

// ---- Streaming -------------------------------------------------------------------------------

// The next body of a line is built once the rider is a quarter screen past the end of the oldest
// one, and the oldest is destroyed once the rider is a screen and a half past its end: at most
// three bodies per line. A build that finds no points yet (the course has not grown) re-arms, so
// it is tried again next frame; a line whose bodies are all gone builds from its cursor.
void Hill::streamLine(Line line, float bx)
{
    if (line.ends.empty())
    {
        if (line.armed)
        {
            buildBody(line);
        }
        return;
    }
    const float endX = line.points[static_cast<size_t>(line.ends.front())].x;
    if (endX <= bx - winSize.width / 4.0f && line.armed)
    {
        line.armed = false;
        if (!buildBody(line))
        {
            line.armed = true;
        }
    }
    if (endX <= bx - 1.5f * winSize.width)
    {
        world->DestroyBody(line.bodies.front());
        line.bodies.erase(line.bodies.begin());
        line.ends.erase(line.ends.begin());
        line.armed = true;
        if (!line.roof)
        {
            groundClearedToX = endX;
        }
    }
}

void Hill::setOffsetX(b2Vec2 pos)
{
    const float bx = pos.x * kPointsPerMetre;
    if (world == nullptr)
    {
        setOffset_X(bx);
        return;
    }
    streamLine(groundLine(), bx);
    streamLine(roofLine(), bx);
    setOffset_X(bx);

    const int obstacles = static_cast<int>(obstaclePoints.size());
    if (nextObstacle < obstacles && bx > obstaclePoints[static_cast<size_t>(nextObstacle)].x - kSpikeLead)
    {
        const engine::Vec2 p = obstaclePoints[static_cast<size_t>(nextObstacle)];
        drawspikes(b2Vec2(p.x, p.y));
        ++nextObstacle;
    }
    for (size_t i = 0; i < spikeBodies.size() && i < spikeSprites.size(); ++i)
    {
        const b2Vec2 p = spikeBodies[i]->GetPosition();
        spikeSprites[i]->setPosition(engine::Vec2((p.x + physicsOriginX()) * kPointsPerMetre, p.y * kPointsPerMetre));
        spikeSprites[i]->setVisible(true);
    }
    if (nextObstacle < obstacles && bx > obstaclePoints[static_cast<size_t>(nextObstacle)].x + kSpikeLead &&
        !spikeBodies.empty())
    {
        engine::log("destroybody %d", nextObstacle);
        while (!spikeBodies.empty())
        {
            removeOldestSpike();
        }
    }
    clearBehind(bx);
}

void Hill::setOriginShift(const OriginShift* shift)
{
    originshift = shift;
}

float Hill::physicsOriginX() const
{
    return originshift != nullptr ? originshift->originX() : 0.0f;
}

void Hill::removeOldestSpike()
{
    b2Body* body = spikeBodies.front();
    if (!spikeSprites.empty())
    {
        removeChild(spikeSprites.front().get(), true);
        spikeSprites.erase(spikeSprites.begin());
    }
    spikeBodies.erase(spikeBodies.begin());
    world->DestroyBody(body);
}

// What nothing can touch any more. A spike goes with the ground it stands on: while that ground
// is there, the rider rolling back or the monster coming after it may still meet the spike; once
// it is gone neither can stand there (bodies are never rebuilt behind the rider). Spikes are
// placed left to right, so the oldest is the leftmost. A fired "extend" sensor (every one but the
// newest) goes once the rider's back, the only body it reacts to, is well past it: touched again
// by a rider rolling back it would grow the course a second time.
void Hill::clearBehind(float bx)
{
    static const float spikeRight = []
    {
        float right = kSpikeOutline[0].x;
        for (const b2Vec2& v : kSpikeOutline)
        {
            right = std::max(right, v.x);
        }
        return right * kPointsPerMetre;
    }();
    while (!spikeBodies.empty() &&
           (spikeBodies.front()->GetPosition().x + physicsOriginX()) * kPointsPerMetre + spikeRight < groundClearedToX)
    {
        removeOldestSpike();
    }
    const float sensorPassed = kExtendHalfWidth * kPointsPerMetre + kFiredSensorBehind * winSize.width;
    while (extendSensors.size() > 1 &&
           (extendSensors.front()->GetPosition().x + physicsOriginX()) * kPointsPerMetre + sensorPassed < bx)
    {
        world->DestroyBody(extendSensors.front());
        extendSensors.erase(extendSensors.begin());
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

void Hill::setOffset_X(float x)
{
    if (x < 0.0f)
    {
        x = 0.0f;
    }
    if (!groundPoints.empty() && x > groundPoints.back().x - winSize.width)
    {
        x = groundPoints.back().x - winSize.width;
    }
    if (x == offsetX && !firstOffsetPending)
    {
        return;
    }
    firstOffsetPending = false;
    offsetX = x;
    resetHillVertices();
    upperterriantex();
}

void Hill::resetHillVertices()
{
    rebuildBand(groundPoints, groundWindowFrom, groundWindowTo, lastGroundWindow, groundVertices, groundTexCoords,
                groundVertexCount, false);
}

void Hill::upperterriantex()
{
    rebuildBand(roofPoints, roofWindowFrom, roofWindowTo, lastRoofWindow, roofVertices, roofTexCoords, roofVertexCount,
                true);
}

// A band is a strip of 5-point columns under the ground line (over the roof line), 512 points
// deep, covering the line from 0.6 screens behind the offset to a screen ahead of it. The window
// only moves forward, and the band changes only when it moved. The columns of a line segment
// depend on its two points alone, so a window that moved forward keeps the columns it still
// covers: those of the segments it left are dropped from the front and those of the segments it
// reached are added at the back, the same floats a build from scratch gives. A band that was or
// would be cut at the capacity (kBandCapacity), or a window that jumped past the last one, is
// built from scratch.
void Hill::rebuildBand(const std::vector<engine::Vec2>& points, int& from, int& to, std::array<int, 2>& lastBuilt,
                       std::array<engine::Vec2, kBandCapacity>& vertices,
                       std::array<engine::Vec2, kBandCapacity>& texCoords, int& count, bool roof) const
{
    if (points.empty())
    {
        count = 0;
        return;
    }
    const int lastIndex = static_cast<int>(points.size()) - 1;
    const float left = offsetX - 0.6f * winSize.width;
    const float right = offsetX + winSize.width;
    while (from < lastIndex && points[static_cast<size_t>(from + 1)].x < left)
    {
        ++from;
    }
    while (to < lastIndex && points[static_cast<size_t>(to)].x < right)
    {
        ++to;
    }
    if (lastBuilt[0] == from && lastBuilt[1] == to)
    {
        return;
    }

    const bool keepsColumns = lastBuilt[0] >= 0 && lastBuilt[0] <= from && from <= lastBuilt[1] && lastBuilt[1] <= to &&
                              to <= lastIndex && count <= kBandCapacity - 4;
    int segment = from;
    if (keepsColumns)
    {
        int dropped = 0;
        for (int i = lastBuilt[0]; i < from; ++i)
        {
            dropped += 4 * bandColumns(points[static_cast<size_t>(i)], points[static_cast<size_t>(i + 1)]);
        }
        if (dropped > count)
        {
            // Cannot happen for a band built from these points; built afresh rather than trusted.
            segment = from;
            count = 0;
        }
        else
        {
            const size_t kept = static_cast<size_t>(count - dropped);
            if (dropped > 0 && kept > 0)
            {
                std::memmove(vertices.data(), vertices.data() + dropped, kept * sizeof(engine::Vec2));
                std::memmove(texCoords.data(), texCoords.data() + dropped, kept * sizeof(engine::Vec2));
            }
            count -= dropped;
            segment = lastBuilt[1];
        }
    }
    else
    {
        count = 0;
    }
    // Kept columns are those of a band that was not cut, so a cut now falls where a build from
    // scratch would cut it.
    appendBandColumns(points, segment, to, vertices, texCoords, count, roof);
    lastBuilt = {from, to};
}

int Hill::bandColumns(engine::Vec2 p0, engine::Vec2 p1)
{
    return std::max(0, static_cast<int>(std::floor((p1.x - p0.x) / kColumnWidth)));
}

// The columns of the segments [first, last) after the `count` vertices already in the band; false
// when the band reached its capacity before the last of them.
bool Hill::appendBandColumns(const std::vector<engine::Vec2>& points, int first, int last,
                             std::array<engine::Vec2, kBandCapacity>& vertices,
                             std::array<engine::Vec2, kBandCapacity>& texCoords, int& count, bool roof)
{
    const float depth = roof ? kBandDepth : -kBandDepth;
    for (int i = first; i < last; ++i)
    {
        const engine::Vec2 p0 = points[static_cast<size_t>(i)];
        const engine::Vec2 p1 = points[static_cast<size_t>(i + 1)];
        const int h = bandColumns(p0, p1);
        if (h == 0)
        {
            continue;
        }
        const float dx = (p1.x - p0.x) / static_cast<float>(h);
        const float dy = (p1.y - p0.y) / static_cast<float>(h);
        engine::Vec2 a = p0;
        for (int j = 1; j <= h; ++j)
        {
            if (count + 4 > kBandCapacity)
            {
                return false;
            }
            const engine::Vec2 b(p0.x + static_cast<float>(j) * dx, p0.y + static_cast<float>(j) * dy);
            const size_t at = static_cast<size_t>(count);
            vertices[at] = a;
            vertices[at + 1] = b;
            vertices[at + 2] = engine::Vec2(a.x, a.y + depth);
            vertices[at + 3] = engine::Vec2(b.x, b.y + depth);
            texCoords[at] = engine::Vec2(a.x / kBandDepth, 0.0f);
            texCoords[at + 1] = engine::Vec2(b.x / kBandDepth, 0.0f);
            texCoords[at + 2] = engine::Vec2(a.x / kBandDepth, 1.0f);
            texCoords[at + 3] = engine::Vec2(b.x / kBandDepth, 1.0f);
            count += 4;
            a = b;
        }
    }
    return true;
}

void Hill::setlights()
{
    const int lights = static_cast<int>(roofPoints.size()) / kRoofPointsPerLight;
    const size_t count = lights > 1 ? static_cast<size_t>(lights - 1) : 0;
    m_lights.reserve(count);
    m_lightLeft.reserve(count);
    m_lightRight.reserve(count);
    m_lightsInOrder = getChildrenCount() == 0;
    for (int i = 1; i < lights; ++i)
    {
        engine::Sprite* light = spriteOrEmpty("light_glow.png");
        const engine::Vec2 p = roofPoints[static_cast<size_t>(kRoofPointsPerLight * i)];
        light->setPosition(engine::Vec2(p.x, p.y - kLightDrop * light->getBoundingBox().size.height));
        addChild(light, kLightZOrder);
        const engine::Rect box = light->getBoundingBox();
        if (!m_lightLeft.empty() && (box.minX() < m_lightLeft.back() || box.maxX() < m_lightRight.back()))
        {
            m_lightsInOrder = false;
        }
        m_lights.push_back(light);
        m_lightLeft.push_back(box.minX());
        m_lightRight.push_back(box.maxX());
    }
    m_lightsSeen = ChildSpan{0, m_lights.size()};
}

// A course holds hundreds of lights and the frame shows a few, so the lights left of the frame
// and those right of it are not walked at all. Found by their extents on the frame's x axis
// (with a point to spare, so a light is walked whenever its sprite might touch the frame; the
// sprite itself then decides exactly). Anything the test cannot be sure of walks every light.
Hill::ChildSpan Hill::seenLights(const engine::Renderer& renderer, const engine::AffineTransform& worldTransform) const
{
    const ChildSpan all{0, m_lights.size()};
    const std::vector<engine::Node*>& children = getChildren();
    if (!m_lightsInOrder || m_lights.empty() || children.size() < m_lights.size() ||
        children.front() != m_lights.front() || children[m_lights.size() - 1] != m_lights.back())
    {
        return all;
    }
    const engine::AffineTransform& t = worldTransform;
    if (t.b != 0.0f || t.c != 0.0f || !(t.a > 0.0f) || !std::isfinite(t.a) || !std::isfinite(t.tx))
    {
        return all;
    }
    constexpr float kSpare = 1.0f;
    const auto leftOfFrame = [&](float right) { return t.a * right + t.tx + kSpare < 0.0f; };
    const auto rightOfFrame = [&](float left)
    {
        const float x = t.a * left + t.tx - kSpare;
        if (x <= 0.0f)
        {
            return false;
        }
        engine::Quad probe;
        for (engine::QuadVertex* v : {&probe.tl, &probe.bl, &probe.tr, &probe.br})
        {
            v->x = x;
            v->y = 0.0f;
        }
        return renderer.isOutsideTarget(probe);
    };
    const size_t from = static_cast<size_t>(
        std::partition_point(m_lightRight.begin(), m_lightRight.end(), leftOfFrame) - m_lightRight.begin());
    const size_t to = static_cast<size_t>(
        std::partition_point(m_lightLeft.begin(), m_lightLeft.end(), [&](float left) { return !rightOfFrame(left); }) -
        m_lightLeft.begin());
    return ChildSpan{from, std::max(from, to)};
}

void Hill::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty)
{
    if (!isVisible())
    {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    const ChildSpan seen = seenLights(renderer, getNodeToParentTransform().concat(parentTransform));
    const ChildSpan waiting = waitingSpikes();
    // A light coming back into view was not moved with the course while it was skipped, nor was
    // a spike's sprite that has just been placed: the walk then recomputes the transforms it
    // passes on.
    const bool comesBack = (seen.from < seen.to && (m_lightsSeen.from >= m_lightsSeen.to ||
                                                    seen.from < m_lightsSeen.from || seen.to > m_lightsSeen.to)) ||
                           waiting.from > m_spikesWaitFrom;
    m_lightsSeen = seen;
    m_spikesWaitFrom = waiting.from;
    visitSkipping(renderer, parentTransform, parentDirty || comesBack, ChildSpan{0, seen.from},
                  ChildSpan{seen.to, m_lights.size()}, waiting);
}

// The sprites of the spikes still ahead wait hidden after the lights, one for each spike of the
// course (thousands on a long one), the placed spikes' sprites first: the walk skips the waiting
// ones. Anything the test cannot be sure of walks them all.
Hill::ChildSpan Hill::waitingSpikes() const
{
    const std::vector<engine::Node*>& children = getChildren();
    const size_t lights = m_lights.size();
    if (spikeSprites.empty() || children.size() != lights + spikeSprites.size() ||
        children[lights] != spikeSprites.front().get() || children.back() != spikeSprites.back().get())
    {
        return ChildSpan{};
    }
    return ChildSpan{lights + std::min(spikeBodies.size(), spikeSprites.size()), children.size()};
}

// Each band is a textured strip in the renderer's queue, drawn with its picture repeating along it.
void Hill::draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform)
{
    if (m_program == nullptr)
    {
        engine::log("No shader program set for this node");
        return;
    }
    const auto band = [&](engine::Sprite* holder, const std::array<engine::Vec2, kBandCapacity>& vertices,
                          const std::array<engine::Vec2, kBandCapacity>& texCoords, int count)
    {
        if (count == 0 || holder == nullptr || holder->getTexture() == nullptr)
        {
            return;
        }
        renderer.addTexturedStrip(getGlobalZOrder(), worldTransform, holder->getTexture(), m_program,
                                  engine::BlendFunc(), vertices.data(), texCoords.data(), static_cast<size_t>(count));
    };
    band(getAttachSprite(), groundVertices, groundTexCoords, groundVertexCount);
    band(getAttachSpriteupper(), roofVertices, roofTexCoords, roofVertexCount);
}

engine::Sprite* Hill::getAttachSprite() const
{
    return m_attachSprite.get();
}

void Hill::setAttachSprite(engine::Sprite* sprite)
{
    m_attachSprite = sprite;
}

engine::Sprite* Hill::getAttachSpriteupper() const
{
    return m_attachSpriteUpper.get();
}

void Hill::setAttachSpriteupper(engine::Sprite* sprite)
{
    m_attachSpriteUpper = sprite;
}
