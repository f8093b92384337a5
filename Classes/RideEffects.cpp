/*
 * Adds sound and short-lived pictures to what the ride's physics has just done. `frame` runs once
 * per frame: it clears finished bursts, fades a fallen helmet, then looks for landings, roof
 * touches and chassis scrapes. Landings and scrapes are changes between frames, so the airborne
 * count, the last falling speed and `m_scraping` carry over from one call to the next. Bursts are
 * child sprites that live as long as their action, while the scrape emitter is one child kept
 * throughout. Contact points come from Box2D and are converted to world points before anything is
 * placed.
 */
#include "Classes/RideEffects.h"

#include "Classes/CourseProbe.h"
#include "Classes/Hill.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/physics/BodyTag.h"
#include "engine/scene/Actions.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kSparksFile = "sparks.plist";
constexpr float kBurstSeconds = 0.35f;
constexpr float kFlashSeconds = 0.45f;

engine::AudioEngine* audio()
{
    return engine::AudioEngine::getInstance();
}

engine::Vec2 points(b2Vec2 metres)
{
    return engine::Vec2(metres.x * MainScene::kPointsPerMetre, metres.y * MainScene::kPointsPerMetre);
}
} // namespace

RideEffects* RideEffects::create()
{
    return engine::makeAutoreleased<RideEffects>();
}

bool RideEffects::init()
{
    if (!engine::Node::init())
    {
        return false;
    }
    engine::ParticleSystem* sparks = engine::ParticleSystem::create(kSparksFile);
    if (sparks == nullptr)
    {
        engine::log("RideEffects: no scrape sparks: \"%s\" gave no emitter", kSparksFile);
        // Still a success: `frame` checks for the emitter, and the other effects work without it.
        return true;
    }
    // Sparks fly only while the chassis grinds; until then the emitter is idle and hidden, so a
    // first frame never shows it at the layer's origin.
    sparks->stopSystem();
    sparks->setVisible(false);
    m_scrapeSparks = sparks;
    addChild(sparks);
    return true;
}

float RideEffects::landingGain(float downwardSpeed)
{
    // The negated comparison makes a NaN speed silent as well.
    if (!(downwardSpeed >= kSoftLanding))
    {
        return 0.0f;
    }
    const float t = std::min((downwardSpeed - kSoftLanding) / (kHardLanding - kSoftLanding), 1.0f);
    // Starts at kQuietestThump rather than 0, so the softest landing that counts is still heard; a
    // speed midway between the two limits gives a gain midway between kQuietestThump and 1.
    return kQuietestThump + (1.0f - kQuietestThump) * t;
}

std::optional<b2Vec2> RideEffects::touchPoint(const b2Body& body, const char* tag)
{
    // Gives the first touching contact with a body of that tag, in Box2D's coordinates, so callers
    // pass it through `toWorld`. The list also holds pairs whose bounding boxes merely overlap,
    // hence the IsTouching test.
    for (const b2ContactEdge* edge = body.GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        const char* other = engine::bodyTag(*edge->other);
        if (!contact->IsTouching() || other == nullptr || std::strcmp(other, tag) != 0)
        {
            continue;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // A sensor contact can be touching with no manifold points, and then points[0] would mean
        // nothing.
        if (contact->GetManifold()->pointCount > 0)
        {
            return manifold.points[0];
        }
    }
    return std::nullopt;
}

void RideEffects::sweep()
{
    // Collected first, because removing a child while walking the child list would disturb the
    // walk.
    std::vector<engine::Node*> done;
    for (engine::Node* child : getChildren())
    {
        // Having no running action is what marks a burst as finished, so any other child added
        // without one would be removed on the next frame. The emitter is exempt by identity.
        if (child != m_scrapeSparks.get() && child->getNumberOfRunningActions() == 0)
        {
            done.push_back(child);
        }
    }
    for (engine::Node* child : done)
    {
        removeChild(child, true);
    }
}

void RideEffects::burst(const char* picture, const char* name, engine::Vec2 at, float toScale)
{
    engine::Sprite* sprite = Pictures::sprite(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(0.4f);
    addChild(sprite);
    const float seconds = std::strcmp(name, kHelmetFlashName) == 0 ? kFlashSeconds : kBurstSeconds;
    // Both actions last equally long, so the sprite is fully faded by the time `sweep` finds it
    // idle.
    sprite->runAction(
        engine::Spawn::create(engine::ScaleTo::create(seconds, toScale), engine::FadeOut::create(seconds)));
}

void RideEffects::helmetSaved(engine::Vec2 at)
{
    audio()->playEffect("helmet_save.mp3");
    burst("helmet_flash.png", kHelmetFlashName, at, 2.2f);
}

void RideEffects::sinkBehindGround(engine::Sprite& helmet, const Hill& hill)
{
    const std::optional<float> ground = CourseProbe(hill).groundHeightAt(helmet.getPositionX());
    const float height = helmet.getContentSize().height;
    // Without ground, or with an empty picture of no height, the opacity stays as it was; this
    // also keeps the division below from dividing by zero.
    if (!ground || !(height > 0.0f))
    {
        return;
    }
    // Only the part above the ground line shows: the helmet fades as it sinks behind it.
    const float above = std::clamp((helmet.getPositionY() + height / 2.0f - *ground) / height, 0.0f, 1.0f);
    // For a helmet 40 high centred at 100 with the ground at 110, above is (100 + 20 - 110) / 40 =
    // 0.25, an opacity of 64.
    helmet.setOpacity(static_cast<uint8_t>(std::lround(above * 255.0f)));
}

void RideEffects::frame(const RideMoment& moment)
{
    // This and the helmet's fade come before the chassis check, so they go on when there is no
    // chassis.
    sweep();
    if (moment.fallenHelmet != nullptr && moment.hill != nullptr && moment.fallenHelmet->isVisible())
    {
        sinkBehindGround(*moment.fallenHelmet, *moment.hill);
    }
    if (moment.chassis == nullptr)
    {
        return;
    }
    const float downward = -moment.chassis->GetLinearVelocity().y;
    if (moment.airborne)
    {
        ++m_airborneFrames;
        m_lastDownwardSpeed = downward;
    }
    else
    {
        // Shorter hops, such as a bump that lifts the bike for a moment, make no thump; the count
        // is cleared below either way.
        if (m_airborneFrames >= kFramesForALanding && moment.live)
        {
            // The step that landed has already taken the speed away: the frame before tells.
            const float gain = landingGain(std::max(m_lastDownwardSpeed, downward));
            if (gain > 0.0f)
            {
                audio()->playEffect("land_thump.mp3", false, 1.0f, 0.0f, gain);
            }
        }
        m_airborneFrames = 0;
    }

    for (const TrickJudge::Event& event : moment.events)
    {
        if (event.kind != TrickJudge::Event::Kind::RoofTouch || !moment.live)
        {
            continue;
        }
        for (const b2Body* tyre : {moment.fronttyre, moment.backtyre})
        {
            if (tyre == nullptr)
            {
                continue;
            }
            if (std::optional<b2Vec2> at = touchPoint(*tyre, Hill::kRoofTag))
            {
                burst("roof_spark.png", kRoofSparkName, points(moment.toWorld(*at)), 1.3f);
                // One burst per event, at the front tyre if both touch the roof.
                break;
            }
        }
    }

    m_sinceScrapeSound += moment.dt;
    const std::optional<b2Vec2> scrape = moment.live ? touchPoint(*moment.chassis, Hill::kRoadTag) : std::nullopt;
    // A scrape that begins too soon after the last sound stays silent for its whole length, since
    // `m_scraping` is already set on its next frame.
    if (scrape && !m_scraping && m_sinceScrapeSound >= kScrapeSoundGap)
    {
        audio()->playEffect("scrape.mp3");
        m_sinceScrapeSound = 0.0f;
    }
    if (m_scrapeSparks)
    {
        if (scrape)
        {
            m_scrapeSparks->setPosition(points(moment.toWorld(*scrape)));
            if (!m_scraping)
            {
                m_scrapeSparks->setVisible(true);
                // Restarted only on a scrape's first frame; after that the emitter just follows
                // the contact point.
                m_scrapeSparks->resetSystem();
            }
        }
        else if (m_scraping)
        {
            m_scrapeSparks->stopSystem();
        }
    }
    // Updated last, because the sound and spark decisions above compare against the previous
    // frame. When the ride is not live the scrape is empty, so a running one ends here.
    m_scraping = scrape.has_value();
}
