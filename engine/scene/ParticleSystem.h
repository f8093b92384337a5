#pragma once

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine
{

// A gravity-mode particle emitter read from a property list (the keys the particle editor
// writes: maxParticles, duration, particleLifespan(Variance), angle(Variance), speed(Variance),
// gravityx/y, sourcePositionVariancex/y, start/finishParticleSize(Variance), start/finishColor
// and their variances per channel, rotationStart/End(Variance), radial and tangential
// accelerations with variances, blendFuncSource/Destination as GL enums, textureFileName).
// Particles are emitted at maxParticles / particleLifespan a second for `duration` seconds
// (-1: for ever), live out their life and fade from the start colour and size to the finish ones.
//
// Emitted particles stay where they were emitted in the parent's space: moving the emitter
// leaves a trail, moving the parent (a scrolling layer) takes them along. All particles go out
// in one batched draw. Updates run once a frame in scaled time while the emitter is in a running
// scene; the randomness comes from a source of its own, seeded from the process-wide one at
// creation, so a seeded run repeats exactly.
//
// An emitter that is set to remove itself on finish leaves its parent once it has stopped and
// its last particle has died. A missing or unreadable file gives no emitter (nullptr, logged);
// a missing texture gives an emitter that simulates but draws nothing.
//
// A damaged file is read safely: a value of the wrong type or that is no finite number takes the
// key's default, one out of its range is clamped (at most 10000 particles, sizes up to 4096
// points, colours in 0..1, every other number within ±1e6), and a file that asks for another
// emitter type or for fewer than one particle gives no emitter. Each of these gets a log line
// naming the file and the key, the first time the file is read in the process.
class ParticleSystem : public Node
{
public:
    static constexpr float kDurationInfinity = -1.0f;

    static ParticleSystem* create(const std::string& plistFile);
    // `sourceName` names the file the dictionary came from in log lines (empty: one made in code).
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary, const std::string& sourceName = "");
    bool initWithDictionary(const ValueMap& dictionary, const std::string& sourceName = "");

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

    // Starts emitting afresh (particles alive are dropped); stop lets the living ones finish.
    void resetSystem();
    void stopSystem();
    bool isActive() const;
    // Particles alive now.
    size_t getParticleCount() const;

    void setAutoRemoveOnFinish(bool autoRemove);
    // Seconds of emission, or kDurationInfinity.
    void setDuration(float seconds);
    float getDuration() const;
    // How far (±) particles may start from the emitter's source, in node space.
    const Vec2& getPosVar() const;
    const Vec2& getGravity() const;
    float getEmissionRate() const;
    size_t getTotalParticles() const;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const;
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const;

    ParticleSystem() = default;

private:
    struct Particle
    {
        Vec2 origin; // the emitter's position in the parent's space at emission
        Vec2 offset; // from the origin
        Vec2 velocity;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        float timeToLive = 0.0f;
    };

    float randomMinus1To1();
    void emitOne();

    std::vector<Particle> m_particles;
    std::vector<Quad> m_quads;
    size_t m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_duration = kDurationInfinity;
    float m_elapsed = 0.0f;
    float m_emitCounter = 0.0f;
    float m_emissionRate = 0.0f;

    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    Vec2 m_gravity;
    float m_life = 0.0f, m_lifeVar = 0.0f;
    float m_angle = 0.0f, m_angleVar = 0.0f;
    float m_speed = 0.0f, m_speedVar = 0.0f;
    float m_radialAccel = 0.0f, m_radialAccelVar = 0.0f;
    float m_tangentialAccel = 0.0f, m_tangentialAccelVar = 0.0f;
    float m_startSize = 0.0f, m_startSizeVar = 0.0f;
    float m_endSize = 0.0f, m_endSizeVar = 0.0f;
    float m_startSpin = 0.0f, m_startSpinVar = 0.0f;
    float m_endSpin = 0.0f, m_endSpinVar = 0.0f;
    Color4F m_startColor, m_startColorVar, m_endColor, m_endColorVar;

    RefPtr<Texture2D> m_texture;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
    Random m_random;
};

} // namespace engine
