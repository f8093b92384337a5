#include "engine/scene/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{

namespace
{

// A particle-editor value of -1 for the finish size means "the start size".
constexpr float kStartSizeEqualToEndSize = -1.0f;
// Upper bound on maxParticles, so a corrupt file cannot ask for gigabytes.
constexpr int kMostParticles = 10000;

size_t g_liveEmitters = 0;

float number(const ValueMap& map, const char* key, float fallback = 0.0f)
{
    const Value* value = map.find(key);
    if (!value || (!value->isNumber() && value->type() != Value::Type::String))
    {
        return fallback;
    }
    const float result = value->asFloat();
    return std::isfinite(result) ? result : fallback;
}

Color4F colour(const ValueMap& map, const char* prefix)
{
    const std::string p(prefix);
    return {number(map, (p + "Red").c_str()), number(map, (p + "Green").c_str()), number(map, (p + "Blue").c_str()),
            number(map, (p + "Alpha").c_str())};
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A blend factor is a GL enum: a whole number well inside GLenum's range. Anything else (a
// negative, fractional or huge value from a damaged file) would make a meaningless enum, and its
// conversion is undefined, so the default factor is used instead.
GLenum blendFactor(const ValueMap& map, const char* key, GLenum fallback)
{
    const float value = number(map, key, static_cast<float>(fallback));
    if (value < 0.0f || value > 65535.0f || value != std::floor(value))
    {
        log("ParticleSystem: %s %g is not a GL blend factor; using %u", key, value, fallback);
        return fallback;
    }
    return static_cast<GLenum>(value);
}

uint8_t toByte(float v)
{
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

} // namespace

ParticleSystem::ParticleSystem()
{
    ++g_liveEmitters;
}

ParticleSystem::~ParticleSystem()
{
    --g_liveEmitters;
}

size_t ParticleSystem::liveEmitters()
{
    return g_liveEmitters;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (dictionary.empty())
    {
        log("ParticleSystem: no emitter from \"%s\"", plistFile.c_str());
        return nullptr;
    }
    return createWithDictionary(dictionary);
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary)
{
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(dictionary))
    {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d)
{
    if (!Node::init())
    {
        return false;
    }
    if (number(d, "emitterType") != 0.0f)
    {
        log("ParticleSystem: only gravity emitters (emitterType 0) are supported; got %g", number(d, "emitterType"));
        return false;
    }
    const float maxParticles = number(d, "maxParticles");
    if (!(maxParticles >= 1.0f))
    {
        log("ParticleSystem: maxParticles must be at least 1; got %g", maxParticles);
        return false;
    }
    m_totalParticles = static_cast<size_t>(std::min(maxParticles, static_cast<float>(kMostParticles)));
    m_particles.reserve(m_totalParticles);
    m_quads.reserve(m_totalParticles);

    m_duration = number(d, "duration", kDurationInfinity);
    m_life = std::max(0.0f, number(d, "particleLifespan"));
    m_lifeVar = number(d, "particleLifespanVariance");
    m_angle = number(d, "angle");
    m_angleVar = number(d, "angleVariance");
    m_speed = number(d, "speed");
    m_speedVar = number(d, "speedVariance");
    m_gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    m_posVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    m_radialAccel = number(d, "radialAcceleration");
    m_radialAccelVar = number(d, "radialAccelVariance");
    m_tangentialAccel = number(d, "tangentialAcceleration");
    m_tangentialAccelVar = number(d, "tangentialAccelVariance");
    m_startSize = number(d, "startParticleSize");
    m_startSizeVar = number(d, "startParticleSizeVariance");
    m_endSize = number(d, "finishParticleSize");
    m_endSizeVar = number(d, "finishParticleSizeVariance");
    m_startSpin = number(d, "rotationStart");
    m_startSpinVar = number(d, "rotationStartVariance");
    m_endSpin = number(d, "rotationEnd");
    m_endSpinVar = number(d, "rotationEndVariance");
    m_startColor = colour(d, "startColor");
    m_startColorVar = colour(d, "startColorVariance");
    m_endColor = colour(d, "finishColor");
    m_endColorVar = colour(d, "finishColorVariance");
    m_blend.src = blendFactor(d, "blendFuncSource", GL_SRC_ALPHA);
    m_blend.dst = blendFactor(d, "blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA);
    // A life of 0 would mean an infinite rate: emit nothing instead.
    m_emissionRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;

    const std::string textureFile = d.at("textureFileName").asString();
    if (!textureFile.empty())
    {
        m_texture = TextureCache::getInstance()->addImage(textureFile);
    }
    if (!m_texture)
    {
        log("ParticleSystem: no texture (\"%s\"); the particles will not show", textureFile.c_str());
    }
    m_random.seed(Random::shared().next());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

float ParticleSystem::randomMinus1To1()
{
    return static_cast<float>(m_random.next()) / 4294967295.0f * 2.0f - 1.0f;
}

void ParticleSystem::emitOne()
{
    Particle p;
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * randomMinus1To1());
    const Vec2 source(m_sourcePosition.x + m_posVar.x * randomMinus1To1(),
                      m_sourcePosition.y + m_posVar.y * randomMinus1To1());
    p.origin = getNodeToParentTransform().apply(source);

    auto channel = [this](float start, float var) { return clamp01(start + var * randomMinus1To1()); };
    p.color = {channel(m_startColor.r, m_startColorVar.r), channel(m_startColor.g, m_startColorVar.g),
               channel(m_startColor.b, m_startColorVar.b), channel(m_startColor.a, m_startColorVar.a)};
    const Color4F end{channel(m_endColor.r, m_endColorVar.r), channel(m_endColor.g, m_endColorVar.g),
                      channel(m_endColor.b, m_endColorVar.b), channel(m_endColor.a, m_endColorVar.a)};
    const float life = std::max(p.timeToLive, 1e-6f);
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
    if (m_endSize != kStartSizeEqualToEndSize)
    {
        const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = m_startSpin + m_startSpinVar * randomMinus1To1();
    const float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / life;

    const float radians = (m_angle + m_angleVar * randomMinus1To1()) * std::numbers::pi_v<float> / 180.0f;
    const float speed = m_speed + m_speedVar * randomMinus1To1();
    p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    p.radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
    p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt)
{
    if (!(dt > 0.0f))
    {
        return;
    }
    if (m_active && m_emissionRate > 0.0f)
    {
        const float interval = 1.0f / m_emissionRate;
        m_emitCounter += dt;
        while (m_particles.size() < m_totalParticles && m_emitCounter > interval)
        {
            emitOne();
            m_emitCounter -= interval;
        }
        // A full pool does not bank emissions for later.
        m_emitCounter = std::min(m_emitCounter, interval);
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_elapsed > m_duration)
        {
            stopSystem();
        }
    }

    for (size_t i = 0; i < m_particles.size();)
    {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f)
        {
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Radial acceleration points away from the emission point; tangential at right angles.
        Vec2 radial;
        if (p.offset.x != 0.0f || p.offset.y != 0.0f)
        {
            radial = p.offset / p.offset.length();
        }
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
        p.velocity += acceleration * dt;
        p.offset += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent())
    {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& worldTransform)
{
    if (!m_texture || m_particles.empty())
    {
        return;
    }
    // Particles live in the parent's space: undo this node's own transform.
    const AffineTransform parentToWorld = getNodeToParentTransform().inverse().concat(worldTransform);
    const uint8_t opacity = getDisplayedOpacity();
    m_quads.clear();
    for (const Particle& p : m_particles)
    {
        const Vec2 centre = p.origin + p.offset;
        const float half = p.size * 0.5f;
        const float radians = -p.rotation * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const Color4B colour{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                             static_cast<uint8_t>(toByte(p.color.a) * opacity / 255)};
        auto vertex = [&](float x, float y, float u, float v)
        {
            const Vec2 local(centre.x + x * c - y * s, centre.y + x * s + y * c);
            const Vec2 world = parentToWorld.apply(local);
            return QuadVertex{world.x, world.y, u, v, colour};
        };
        m_quads.push_back(Quad{vertex(-half, half, 0.0f, 0.0f), vertex(-half, -half, 0.0f, 1.0f),
                               vertex(half, half, 1.0f, 0.0f), vertex(half, -half, 1.0f, 1.0f)});
    }
    renderer.addQuads(getGlobalZOrder(), m_texture.get(),
                      ShaderCache::getInstance()->getProgram(ShaderCache::Builtin::PositionTextureColor), m_blend,
                      m_quads.data(), m_quads.size());
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    m_particles.clear();
}

void ParticleSystem::stopSystem()
{
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.0f;
}

bool ParticleSystem::isActive() const
{
    return m_active;
}

size_t ParticleSystem::getParticleCount() const
{
    return m_particles.size();
}

void ParticleSystem::setAutoRemoveOnFinish(bool autoRemove)
{
    m_autoRemoveOnFinish = autoRemove;
}

bool ParticleSystem::isAutoRemoveOnFinish() const
{
    return m_autoRemoveOnFinish;
}

void ParticleSystem::setDuration(float seconds)
{
    m_duration = std::isfinite(seconds) && (seconds >= 0.0f || seconds == kDurationInfinity) ? seconds : 0.0f;
}

float ParticleSystem::getDuration() const
{
    return m_duration;
}

void ParticleSystem::setSourcePosition(const Vec2& position)
{
    m_sourcePosition = position;
}

const Vec2& ParticleSystem::getSourcePosition() const
{
    return m_sourcePosition;
}

void ParticleSystem::setPosVar(const Vec2& variance)
{
    m_posVar = variance;
}

const Vec2& ParticleSystem::getPosVar() const
{
    return m_posVar;
}

void ParticleSystem::setGravity(const Vec2& gravity)
{
    m_gravity = gravity;
}

const Vec2& ParticleSystem::getGravity() const
{
    return m_gravity;
}

void ParticleSystem::setEmissionRate(float particlesPerSecond)
{
    m_emissionRate = std::isfinite(particlesPerSecond) ? std::max(0.0f, particlesPerSecond) : 0.0f;
}

float ParticleSystem::getEmissionRate() const
{
    return m_emissionRate;
}

size_t ParticleSystem::getTotalParticles() const
{
    return m_totalParticles;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    m_texture = texture;
}

Texture2D* ParticleSystem::getTexture() const
{
    return m_texture.get();
}

void ParticleSystem::setBlendFunc(BlendFunc blend)
{
    m_blend = blend;
}

BlendFunc ParticleSystem::getBlendFunc() const
{
    return m_blend;
}

} // namespace engine
