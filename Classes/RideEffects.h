#pragma once

#include "Classes/RideMoment.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

#include <box2d/box2d.h>

#include <optional>

class Hill;

namespace engine
{
class ParticleSystem;
class Sprite;
} // namespace engine

// How the ride's body contacts look and sound: a thump on landing, as loud as the landing was
// hard; sparks and a grind while the chassis scrapes the road; a burst of sparks where a tyre
// touches the roof; a flash and a chime where a helmet saves the rider, whose spent helmet then
// sinks out of sight behind the ground line instead of falling through the rock. A node of the
// ride layer, drawn over the rig; it reads the world's contacts, never changes them. Main thread
// only.
class RideEffects : public engine::Node
{
public:
    static RideEffects* create();
    bool init() override;

    void frame(const RideMoment& moment);
    // A helmet took a head strike at `at` (points).
    void helmetSaved(engine::Vec2 at);

    // The landing's loudness from the chassis' downward speed just before it (m/s): nothing under
    // kSoftLanding, full at kHardLanding.
    static float landingGain(float downwardSpeed);
    // Where `body` touches a body tagged `tag`, in metres; none when it does not.
    static std::optional<b2Vec2> touchPoint(const b2Body& body, const char* tag);

    static constexpr float kSoftLanding = 2.0f;
    static constexpr float kHardLanding = 14.0f;
    static constexpr float kQuietestThump = 0.2f;
    // Frames both wheels must be off the road before touching down counts as a landing.
    static constexpr int kFramesForALanding = 8;
    // A grind sound at most this often (seconds of scaled time), however the chassis bounces.
    static constexpr float kScrapeSoundGap = 0.5f;
    static constexpr const char* kRoofSparkName = "roofspark";
    static constexpr const char* kHelmetFlashName = "helmetflash";

private:
    void sinkBehindGround(engine::Sprite& helmet, const Hill& hill);
    void burst(const char* picture, const char* name, engine::Vec2 at, float toScale);
    void sweep();

    engine::RefPtr<engine::ParticleSystem> m_scrapeSparks;
    int m_airborneFrames = 0;
    float m_lastDownwardSpeed = 0.0f;
    float m_sinceScrapeSound = kScrapeSoundGap;
    bool m_scraping = false;
};
