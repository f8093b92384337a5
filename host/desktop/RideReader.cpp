#include "host/desktop/RideReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/SceneInspector.h"

#if ROVASTEL_HOST_RUNS_GAME
#include "Classes/Achievement.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/Hill.h"
#include "Classes/HudLayer.h"
#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "engine/scene/MenuItemSprite.h"
#endif

namespace host
{

#if ROVASTEL_HOST_RUNS_GAME

namespace
{

constexpr float kPi = 3.14159265f;
// On the ground the slope that matters is the one the front wheel is about to meet.
constexpr float kGroundLookaheadMetres = 2.0f;
// Half the ground run over which a slope is measured, so one short kink does not decide it.
constexpr float kSlopeSpanMetres = 1.0f;
// The chassis' own height above its centre, so the roof clearance is what the rider has left.
constexpr float kRiderHeightMetres = 1.5f;
// How far ahead the roof is looked at along a climb, and in what steps.
constexpr float kMaxRoofReachMetres = 60.0f;
constexpr float kRoofStepMetres = 1.0f;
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

// The line's angle around x (metres), measured over a short run either side.
float slopeAt(const std::vector<engine::Vec2>& line, float xMetres)
{
    const float k = MainScene::kPointsPerMetre;
    const auto left = heightAt(line, (xMetres - kSlopeSpanMetres) * k);
    const auto right = heightAt(line, (xMetres + kSlopeSpanMetres) * k);
    if (!left || !right)
    {
        return 0.0f;
    }
    return std::atan2(*right - *left, 2.0f * kSlopeSpanMetres * k);
}

float wrapAngle(float radians)
{
    float a = std::fmod(radians, 2.0f * kPi);
    if (a > kPi)
    {
        a -= 2.0f * kPi;
    }
    else if (a <= -kPi)
    {
        a += 2.0f * kPi;
    }
    return a;
}

// The running scene's direct child of class T, when no transition is under way.
template <typename T> T* runningLayer()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->isTransitionUnderway())
    {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren())
    {
        if (auto* layer = dynamic_cast<T*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node& node)
{
    const auto rect = SceneInspector::worldRect(node);
    return engine::Vec2(static_cast<float>(rect[0].get<double>() + rect[2].get<double>() / 2.0),
                        static_cast<float>(rect[1].get<double>() + rect[3].get<double>() / 2.0));
}

} // namespace

std::optional<RideView> readRide()
{
    MainScene* ride = runningLayer<MainScene>();
    if (ride == nullptr || engine::Director::getInstance()->isPaused())
    {
        return std::nullopt;
    }
    RideView view;
    view.active = ride->rigready && ride->rideactive && ride->chassis != nullptr && ride->hill;
    view.tutorialPending = ride->tutorialpending;
    if (view.tutorialPending && ridehud != nullptr && ridehud->tutorialImage != nullptr)
    {
        view.tutorialCentre = centreOf(*ridehud->tutorialImage);
    }
    if (!view.active)
    {
        return view;
    }
    view.tiltFactor = static_cast<float>(ride->tiltfactor);

    const b2Body& chassis = *ride->chassis;
    view.pitch = wrapAngle(chassis.GetAngle());
    view.angularVelocity = chassis.GetAngularVelocity();
    view.speedX = chassis.GetLinearVelocity().x;
    view.speedY = chassis.GetLinearVelocity().y;
    const Hill& hill = *ride->hill;
    const float k = MainScene::kPointsPerMetre;
    const b2Vec2 at = chassis.GetPosition();

    // The ride's own road flags follow contacts with the terrain's chain bodies, which come and
    // go as the course streams; a wheel that is plainly on the road line counts too.
    auto wheelGap = [&](const b2Body* tyre)
    {
        if (tyre == nullptr)
        {
            return kFarMetres;
        }
        float radius = 0.0f;
        for (const b2Fixture* f = tyre->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            radius = std::max(radius, f->GetShape()->m_radius);
        }
        const b2Vec2 p = tyre->GetPosition();
        const auto road = heightAt(hill.groundPoints, p.x * k);
        return road ? p.y - radius - *road / k : kFarMetres;
    };
    const float backGap = wheelGap(ride->backtyre);
    const float frontGap = wheelGap(ride->fronttyre);
    view.backOnGround = ride->backonroad || backGap < kTouchMetres;
    view.frontOnGround = !ride->frontoffroad || frontGap < kTouchMetres;
    const float ground = heightAt(hill.groundPoints, at.x * k).value_or(at.y * k) / k;
    view.heightAboveGround = at.y - ground;
    // The room under the roof over the stretch a climb would carry the bike through before it
    // stops rising: where the roof comes down ahead, that is where the rider would meet it.
    view.gravity = ride->world ? -ride->world->GetGravity().y : view.gravity;
    const float rising = view.gravity > 0.0f ? std::max(0.0f, view.speedY) / view.gravity : 0.0f;
    const float reach = std::min(kMaxRoofReachMetres, std::max(0.0f, view.speedX) * rising);
    view.roofClearance = kFarMetres;
    for (float dx = 0.0f; dx <= reach; dx += kRoofStepMetres)
    {
        if (const auto roof = heightAt(hill.roofPoints, (at.x + dx) * k))
        {
            view.roofClearance = std::min(view.roofClearance, *roof / k - at.y - kRiderHeightMetres);
        }
    }
    view.slopeUnder = slopeAt(hill.groundPoints, at.x);

    // Where the bike comes down: the ground ahead at the end of a free fall from here.
    float aheadX = at.x + kGroundLookaheadMetres;
    if (!view.frontOnGround && !view.backOnGround && ride->world)
    {
        const float g = std::max(0.1f, -ride->world->GetGravity().y);
        const float h = std::max(0.0f, std::min(backGap, frontGap));
        const float fall = (view.speedY + std::sqrt(view.speedY * view.speedY + 2.0f * g * h)) / g;
        aheadX = at.x + std::max(0.0f, view.speedX) * fall;
    }
    view.slopeAhead = slopeAt(hill.groundPoints, aheadX);

    view.monsterGap = ride->monscutter != nullptr ? at.x - ride->monscutter->GetPosition().x : kFarMetres;

    view.spikeAhead = kFarMetres;
    const float wheelX = ride->backtyre != nullptr ? ride->backtyre->GetPosition().x : at.x;
    // The terrain lays its spikes left to right (it places them in that order as the bike comes),
    // so the first one not yet behind the wheel is the next.
    const float behind = (wheelX - kSlopeSpanMetres) * k;
    const auto next = std::upper_bound(hill.obstaclePoints.begin(), hill.obstaclePoints.end(), behind,
                                       [](float x, const engine::Vec2& p) { return x < p.x; });
    if (next != hill.obstaclePoints.end())
    {
        view.spikeAhead = next->x / k - wheelX;
    }
    return view;
}

std::optional<engine::Vec2> levelsContinuePoint()
{
    const Achievement* levels = runningLayer<Achievement>();
    if (levels == nullptr || levels->continueItem == nullptr || !levels->continueItem->isEnabled() ||
        !levels->continueItem->isVisible() || engine::Director::getInstance()->isPaused())
    {
        return std::nullopt;
    }
    return centreOf(*levels->continueItem);
}

bool startDemoRide(int bike)
{
    if (runningLayer<MainMenu>() == nullptr)
    {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    // As the store's begin button does: the bike chosen, then the short loading screen.
    ExtraStuff::biketype = bike;
    MainScene::biketype = bike;
    director->replaceScene(GamePlayLoad::createScene());
    return true;
}

#else

std::optional<RideView> readRide()
{
    return std::nullopt;
}

std::optional<engine::Vec2> levelsContinuePoint()
{
    return std::nullopt;
}

bool startDemoRide(int)
{
    return false;
}

#endif

} // namespace host
