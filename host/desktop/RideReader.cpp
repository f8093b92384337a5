#include "host/desktop/RideReader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/SceneInspector.h"

#include "Classes/Achievement.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/HillView.h"
#include "Classes/HudLayer.h"
#include "Classes/MainMenu.h"
#include "Classes/MainSceneView.h"
#include "Classes/SavedKeys.h"
#include "Classes/TrickJudge.h"
#include "engine/ui/MenuItemSprite.h"

namespace host
{

namespace
{

// On the ground the slope that matters is the one the front wheel is about to meet.
constexpr float kGroundLookaheadMetres = 2.0f;
// Half the ground run over which a slope is measured, so one short kink does not decide it.
constexpr float kSlopeSpanMetres = 1.0f;
// The chassis' own height above its centre, so the roof clearance is what the rider has left.
constexpr float kRiderHeightMetres = 1.5f;
// Steps along the course for the roof and the road ahead.
constexpr float kRoofStepMetres = 1.0f;
// The road ahead a ground trick needs to be calm, and the span looked at for a low roof.
constexpr float kRoadAheadMetres = 12.0f;
// A landing is judged on the road's mean slope over this much either side of the touchdown, so
// that whoops under it do not swing the bike from one face to the other.
constexpr float kLandingSpanMetres = 2.0f;
// A lip: where the road's angle drops by this much (radians) from one metre to the next; and the
// flight from it that makes a jump worth planning for, seconds.
constexpr float kLipDropRadians = 0.14f;
constexpr float kLeastJumpSeconds = 0.3f;
constexpr float kLipStepMetres = 0.5f;
constexpr float kFallStepSeconds = 1.0f / 60.0f;
constexpr float kLongestFallSeconds = 5.0f;
// A wheel this close above the road line is on it.
constexpr float kTouchMetres = 0.15f;
// What "nothing there" reads as: no spike ahead, no monster behind, no roof above.
constexpr float kFarMetres = 1.0e6f;

// The line's height at x (both in points), by straight interpolation; nullopt outside the line.
// The lines are laid left to right, so their x values only grow.
std::optional<float> heightAt(const std::vector<engine::Vec2>& line, float x)
{
    if (line.size() < 2 || x < line.front().x || x > line.back().x)
    {
        return std::nullopt;
    }
    auto after = std::upper_bound(line.begin(), line.end(), x, [](float v, const engine::Vec2& p) { return v < p.x; });
    if (after == line.end())
    {
        return line.back().y;
    }
    if (after == line.begin())
    {
        return line.front().y;
    }
    const engine::Vec2& b = *after;
    const engine::Vec2& a = *(after - 1);
    const float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    return a.y + t * (b.y - a.y);
}

// The angle of the line's chord from x0 to x1 (metres); 0 where the line does not reach.
float chordAngle(const std::vector<engine::Vec2>& line, float x0, float x1)
{
    const float k = MainScene::kPointsPerMetre;
    const auto left = heightAt(line, x0 * k);
    const auto right = heightAt(line, x1 * k);
    if (!left || !right || x1 <= x0)
    {
        return 0.0f;
    }
    return std::atan2(*right - *left, (x1 - x0) * k);
}

// The line's angle around x (metres), measured over a run of `span` either side.
float slopeAt(const std::vector<engine::Vec2>& line, float xMetres, float span = kSlopeSpanMetres)
{
    return chordAngle(line, xMetres - span, xMetres + span);
}

// The largest half-extent of a body's shapes, metres: a circle's radius, a box's longer half side.
float bodyRadius(const b2Body* body)
{
    float radius = 0.0f;
    if (body == nullptr)
    {
        return radius;
    }
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
        const b2Vec2 half = box.GetExtents();
        radius = std::max({radius, half.x, half.y});
    }
    return radius;
}

engine::Vec2 localOf(const b2Body& chassis, const b2Body* body)
{
    const b2Vec2 p = body != nullptr ? chassis.GetLocalPoint(body->GetPosition()) : b2Vec2_zero;
    return engine::Vec2(p.x, p.y);
}

} // namespace

std::optional<RideView> readRide()
{
    engine::Director* director = engine::Director::getInstance();
    const MainScene* layer = SceneInspector::runningLayer<MainScene>();
    if (layer == nullptr || director->isPaused())
    {
        return std::nullopt;
    }
    const MainSceneView ride = layer->view();
    const HudLayer* hud = ride.hud();
    RideView view;
    view.frameSeconds = static_cast<float>(director->getAnimationInterval());
    view.active = ride.rigready() && ride.rideactive() && ride.chassis() != nullptr && layer->getHill() != nullptr;
    view.tutorialPending = ride.tutorialpending();
    if (view.tutorialPending && hud != nullptr && hud->tutorialImage != nullptr)
    {
        view.tutorialCentre = SceneInspector::centre(*hud->tutorialImage);
    }
    if (!view.active)
    {
        return view;
    }
    view.tiltFactor = static_cast<float>(ride.tiltfactor());

    const b2Body& chassis = *ride.chassis();
    view.pitch = wrapAngle(chassis.GetAngle());
    view.trickDegrees = TrickJudge::chassisDegrees(chassis);
    view.angularVelocity = chassis.GetAngularVelocity();
    view.speedX = chassis.GetLinearVelocity().x;
    view.speedY = chassis.GetLinearVelocity().y;
    const HillView hill = layer->getHill()->view();
    const float k = MainScene::kPointsPerMetre;
    // Positions in the course's world coordinates (Box2D's origin moves with the rider).
    const auto worldOf = [&](const b2Body& body) { return ride.originshift().toWorld(body.GetPosition()); };
    const b2Vec2 at = worldOf(chassis);

    // The screen: the camera keeps the rider's back at its middle once past half a screen and
    // never moves up or down, so the rider sees half a screen ahead and the tunnel's whole height.
    const float halfScreen = ride.visiblesize().width / 2.0f / k;
    const float cameraX = std::max(ride.back() != nullptr ? worldOf(*ride.back()).x : at.x, halfScreen);
    const float sightRight = cameraX + halfScreen;
    const float sightLeft = cameraX - halfScreen;
    view.sightAhead = std::max(0.0f, sightRight - at.x);
    view.gravity = ride.world() ? -ride.world()->GetGravity().y : view.gravity;
    auto groundAt = [&](float xMetres) -> std::optional<float>
    {
        if (xMetres > sightRight)
        {
            return std::nullopt;
        }
        const auto y = heightAt(hill.groundPoints(), xMetres * k);
        return y ? std::optional<float>(*y / k) : std::nullopt;
    };
    auto roofAt = [&](float xMetres) -> std::optional<float>
    {
        if (xMetres > sightRight)
        {
            return std::nullopt;
        }
        const auto y = heightAt(hill.roofPoints(), xMetres * k);
        return y ? std::optional<float>(*y / k) : std::nullopt;
    };
    auto slopeSeen = [&](float xMetres, float span = kSlopeSpanMetres)
    { return slopeAt(hill.groundPoints(), std::min(xMetres, sightRight - span), span); };
    // A free fall from (x, y) at (vx, vy) until it meets the road: its seconds and where, as far
    // as the screen shows (a fall beyond it lasts at least until the screen's edge).
    const float g = std::max(0.1f, view.gravity);
    auto fall = [&](float x0, float y0, float vx, float vy)
    {
        float t = 0.0f;
        float x = x0;
        for (; t < kLongestFallSeconds; t += kFallStepSeconds)
        {
            x = x0 + vx * t;
            const auto road = groundAt(x);
            if (!road || y0 + vy * t - 0.5f * g * t * t <= *road)
            {
                break;
            }
        }
        return std::pair<float, float>(t, x);
    };

    // The ride's own road flags follow contacts with the terrain's chain bodies, which come and
    // go as the course streams; a wheel that is plainly on the road line counts too.
    const float tyreRadius = std::max(bodyRadius(ride.backtyre()), bodyRadius(ride.fronttyre()));
    auto wheelGap = [&](const b2Body* tyre)
    {
        if (tyre == nullptr)
        {
            return kFarMetres;
        }
        const b2Vec2 p = worldOf(*tyre);
        const auto road = groundAt(p.x);
        return road ? p.y - bodyRadius(tyre) - *road : kFarMetres;
    };
    const float backGap = wheelGap(ride.backtyre());
    const float frontGap = wheelGap(ride.fronttyre());
    view.backOnGround = ride.backonroad() || backGap < kTouchMetres;
    view.frontOnGround = !ride.frontoffroad() || frontGap < kTouchMetres;
    view.backOnRoad = ride.backonroad();
    view.frontOffRoad = ride.frontoffroad();
    const float ground = groundAt(at.x).value_or(at.y);
    view.heightAboveGround = at.y - ground;

    // The room under the roof over the stretch a climb would carry the bike through before it
    // stops rising: where the roof comes down ahead, that is where the rider would meet it.
    const float rising = view.gravity > 0.0f ? std::max(0.0f, view.speedY) / view.gravity : 0.0f;
    const float reach = std::min(view.sightAhead, std::max(0.0f, view.speedX) * rising);
    view.roofClearance = kFarMetres;
    for (float dx = 0.0f; dx <= reach; dx += kRoofStepMetres)
    {
        if (const auto roof = roofAt(at.x + dx))
        {
            view.roofClearance = std::min(view.roofClearance, *roof - at.y - kRiderHeightMetres);
        }
    }
    view.roofAbove = roofAt(at.x).value_or(at.y + kFarMetres) - at.y;
    view.lowRoofHeight = kFarMetres;
    view.lowRoofAhead = kFarMetres;
    for (float dx = 0.0f; dx <= view.sightAhead; dx += kRoofStepMetres)
    {
        const auto roof = roofAt(at.x + dx);
        const auto road = groundAt(at.x + dx);
        if (roof && road && *roof - *road < view.lowRoofHeight)
        {
            view.lowRoofHeight = *roof - *road;
            view.lowRoofAhead = dx;
        }
    }

    view.slopeUnder = slopeAt(hill.groundPoints(), at.x);
    view.slopeMinAhead = view.slopeUnder;
    view.slopeMaxAhead = view.slopeUnder;
    view.steepestAhead = view.slopeUnder;
    for (float dx = 0.0f; dx <= view.sightAhead; dx += kRoofStepMetres)
    {
        const float s = slopeSeen(at.x + dx);
        view.steepestAhead = std::max(view.steepestAhead, s);
        if (dx <= kRoadAheadMetres)
        {
            view.slopeMinAhead = std::min(view.slopeMinAhead, s);
            view.slopeMaxAhead = std::max(view.slopeMaxAhead, s);
        }
    }

    // Where the bike comes down: its lower tyre followed on its free fall until it meets the
    // ground, as far as the screen shows.
    view.slopeAhead = slopeSeen(at.x + kGroundLookaheadMetres);
    if (!view.frontOnGround && !view.backOnGround)
    {
        const b2Body* lower = backGap < frontGap ? ride.backtyre() : ride.fronttyre();
        const b2Vec2 start = lower != nullptr ? worldOf(*lower) : at;
        const auto [t, x] = fall(start.x, start.y - tyreRadius, view.speedX, view.speedY);
        view.airTime = t;
        view.slopeAhead = slopeSeen(x, kLandingSpanMetres);
    }
    else
    {
        // The next lip in sight, and the flight a bike leaving it at the present speed along the
        // road would make: a player sees a kicker coming and plans the jump.
        const float speed = std::hypot(view.speedX, view.speedY);
        view.jumpAhead = kFarMetres;
        for (float dx = kLipStepMetres; dx + 1.0f <= view.sightAhead; dx += kLipStepMetres)
        {
            const float x = at.x + dx;
            const float in = chordAngle(hill.groundPoints(), x - 1.0f, x);
            const float out = chordAngle(hill.groundPoints(), x, x + 1.0f);
            const auto road = groundAt(x);
            if (in - out < kLipDropRadians || !road)
            {
                continue;
            }
            const auto [t, landX] = fall(x, *road + kTouchMetres, speed * std::cos(in), speed * std::sin(in));
            if (t >= kLeastJumpSeconds)
            {
                view.jumpAhead = dx;
                view.jumpAirTime = t;
                view.jumpLandingSlope = slopeSeen(landX, kLandingSpanMetres);
                break;
            }
        }
    }

    view.headLocal = localOf(chassis, ride.head());
    view.frontTyreLocal = localOf(chassis, ride.fronttyre());
    view.backTyreLocal = localOf(chassis, ride.backtyre());
    view.riderBackLocal = localOf(chassis, ride.back());
    view.headRadius = bodyRadius(ride.head());
    view.riderBackRadius = bodyRadius(ride.back());
    view.tyreRadius = tyreRadius;

    view.monsterGap = kFarMetres;
    if (ride.monscutter() != nullptr && worldOf(*ride.monscutter()).x >= sightLeft)
    {
        view.monsterGap = at.x - worldOf(*ride.monscutter()).x;
    }

    view.spikeAhead = kFarMetres;
    const float wheelX = ride.backtyre() != nullptr ? worldOf(*ride.backtyre()).x : at.x;
    // The terrain lays its spikes left to right (it places them in that order as the bike comes),
    // so the first one not yet behind the wheel is the next.
    const float behind = (wheelX - kSlopeSpanMetres) * k;
    const auto next = std::upper_bound(hill.obstaclePoints().begin(), hill.obstaclePoints().end(), behind,
                                       [](float x, const engine::Vec2& p) { return x < p.x; });
    if (next != hill.obstaclePoints().end() && next->x / k <= sightRight)
    {
        view.spikeAhead = next->x / k - wheelX;
    }

    view.backFlips = ride.backflips();
    view.frontFlips = ride.frontflips();
    view.wheelies = ride.wheelies();
    view.lastWheelie = ride.wheeliedistance();
    view.stoppies = ride.stoppies();
    view.roofTouches = ride.rooftouches();
    view.helmetsUsed = ride.helmetsused();
    view.distance = ride.distance();
    view.helmets = SavedKeys::get(SavedKeys::avalhelemet);
    view.helmetReady = ride.helmetready();
    if (hud != nullptr && hud->slowMotionButton != nullptr)
    {
        view.slowMotions = hud->slowMotionCount;
        view.slowMotionReady = hud->slowMotionButton->isEnabled() && hud->slowMotionButton->isVisible();
        view.slowMotionCentre = SceneInspector::centre(*hud->slowMotionButton);
    }
    return view;
}

std::optional<engine::Vec2> levelsContinuePoint()
{
    const Achievement* levels = SceneInspector::runningLayer<Achievement>();
    if (levels == nullptr || levels->continueItem == nullptr || !levels->continueItem->isEnabled() ||
        !levels->continueItem->isVisible() || engine::Director::getInstance()->isPaused())
    {
        return std::nullopt;
    }
    return SceneInspector::centre(*levels->continueItem);
}

bool startDemoRide(int bike)
{
    if (SceneInspector::runningLayer<MainMenu>() == nullptr)
    {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    // As the store's begin button does: the bike chosen, then the short loading screen.
    ExtraStuff::biketype = bike;
    MainScene::setnextbike(bike);
    director->replaceScene(GamePlayLoad::createScene());
    return true;
}

} // namespace host
