#include "engine/scene/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <set>

namespace engine
{

namespace
{

// A particle-editor value of -1 for the finish size means "the start size".
constexpr float kStartSizeEqualToEndSize = -1.0f;
// Upper bound on maxParticles, so a corrupt file cannot ask for gigabytes.
constexpr int kMostParticles = 10000;
// Largest particle size in points read from a file (several screens across), so a damaged size
// cannot make every particle a huge quad.
constexpr float kLargestSize = 4096.0f;
// Largest magnitude of any other number read from a file (speeds, accelerations, angles, spans,
// lives, durations). Editor values are a few thousand at most; the bound keeps a damaged one from
// growing to infinity within a few frames, and keeps every conversion to float defined.
constexpr float kLargestMagnitude = 1.0e6f;
constexpr float kLargestVariance = kLargestMagnitude;

// The files whose problems have been logged already: an emitter is made again for every ride, and
// one report per file is enough.
std::set<std::string>& reportedFiles()
{
    static std::set<std::string> files;
    return files;
}

// Reads an emitter's values from its dictionary. Every value that is unusable as it stands (of the
// wrong type, not a finite number, out of its range) is corrected or refused with one log line
// naming the file and the key, the first time that file is read. A missing key takes its default
// without a word (editors leave out keys they keep at their defaults), unless the emitter cannot
// work without it: the particle count, their life and their picture.
class EmitterReader
{
public:
    EmitterReader(const ValueMap& map, const std::string& source) : m_map(map), m_source(source)
    {
        // A dictionary built in code has no file to count; its problems are reported every time.
        m_quiet = !source.empty() && reportedFiles().count(source) != 0;
        if (!source.empty())
        {
            reportedFiles().insert(source);
        }
    }

    // The key's number, clamped to [low, high]. Missing: `fallback`; unusable: `fallback`, logged.
    float number(const char* key, float fallback, float low, float high)
    {
        char outcome[48];
        std::snprintf(outcome, sizeof outcome, "using %g", static_cast<double>(fallback));
        const std::optional<double> value = raw(key, outcome);
        if (!value)
        {
            return fallback;
        }
        if (*value < low || *value > high)
        {
            const float clamped = *value < low ? low : high;
            report(key, "%g is out of range (%g to %g); using %g", *value, static_cast<double>(low),
                   static_cast<double>(high), static_cast<double>(clamped));
            return clamped;
        }
        return static_cast<float>(*value);
    }

    // The key's number in [0, high], or exactly `flag` (a value with a meaning of its own, such as -1
    // for "for ever"). Any other negative number is logged and read as 0; missing: `fallback`.
    float flagOrNumber(const char* key, float fallback, float flag, float high, const char* what)
    {
        if (const Value* value = m_map.find(key))
        {
            const std::optional<double> read = finite(*value);
            if (read && *read < 0.0 && *read != static_cast<double>(flag))
            {
                report(key, "%g is neither %s; using 0", *read, what);
                return 0.0f;
            }
        }
        return number(key, fallback, flag, high);
    }

    // The key's number as it stands when finite and of a number's type; nullopt when missing, or
    // when unusable (then logged, followed by `outcome`: what is done instead).
    std::optional<double> raw(const char* key, const char* outcome)
    {
        const Value* value = m_map.find(key);
        if (!value)
        {
            return std::nullopt;
        }
        const std::optional<double> read = finite(*value);
        if (!read)
        {
            report(key, "\"%s\" is not a finite number; %s", value->asString().c_str(), outcome);
        }
        return read;
    }

    void report(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (m_quiet)
        {
            return;
        }
        char detail[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(detail, sizeof detail, format, arguments);
        va_end(arguments);
        log("ParticleSystem: \"%s\" %s: %s", name().c_str(), key, detail);
    }

    std::string name() const
    {
        return m_source.empty() ? std::string("(emitter dictionary)") : m_source;
    }

private:
    // A number, or a string that holds nothing but one (some editors write numbers as text).
    static std::optional<double> finite(const Value& value)
    {
        double result = 0.0;
        if (value.isNumber() || value.type() == Value::Type::Boolean)
        {
            result = value.asDouble();
        }
        else if (value.type() == Value::Type::String)
        {
            const std::string& text = value.asString();
            char* end = nullptr;
            result = std::strtod(text.c_str(), &end);
            while (end && *end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
            {
                ++end;
            }
            if (text.empty() || end == text.c_str() || *end != '\0')
            {
                return std::nullopt;
            }
        }
        else
        {
            return std::nullopt;
        }
        return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
    }

    const ValueMap& m_map;
    std::string m_source;
    bool m_quiet = false;
};

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A colour's four channels: a start or finish colour in 0..1, a variance in -1..1.
Color4F colour(EmitterReader& reader, const char* prefix, bool variance)
{
    const std::string p(prefix);
    const float low = variance ? -1.0f : 0.0f;
    return {reader.number((p + "Red").c_str(), 0.0f, low, 1.0f), reader.number((p + "Green").c_str(), 0.0f, low, 1.0f),
            reader.number((p + "Blue").c_str(), 0.0f, low, 1.0f),
            reader.number((p + "Alpha").c_str(), 0.0f, low, 1.0f)};
}

// A blend factor is a GL enum: a whole number well inside GLenum's range. Anything else (a
// negative, fractional or huge value from a damaged file) would make a meaningless enum, and its
// conversion is undefined, so the default factor is used instead.
GLenum blendFactor(EmitterReader& reader, const char* key, GLenum fallback)
{
    char outcome[48];
    std::snprintf(outcome, sizeof outcome, "using %u", fallback);
    const std::optional<double> value = reader.raw(key, outcome);
    if (!value)
    {
        return fallback;
    }
    if (*value < 0.0 || *value > 65535.0 || *value != std::floor(*value))
    {
        reader.report(key, "%g is not a GL blend factor; using %u", *value, fallback);
        return fallback;
    }
    return static_cast<GLenum>(*value);
}

// A channel in 0..255, rounded half away from zero, as std::lround rounds it: a float times 255
// plus a half is exact in double, so truncating the sum rounds. Four of these a particle a frame,
// so no library call; NaN gives 0, as it did through lround.
uint8_t toByte(float v)
{
    const float scaled = clamp01(v) * 255.0f;
    if (!(scaled >= 0.0f))
    {
        return 0;
    }
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (dictionary.empty())
    {
        if (reportedFiles().insert(plistFile).second)
        {
            log("ParticleSystem: no emitter from \"%s\": missing, unreadable or empty", plistFile.c_str());
        }
        return nullptr;
    }
    return createWithDictionary(dictionary, plistFile);
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary, const std::string& sourceName)
{
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(dictionary, sourceName))
    {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& sourceName)
{
    if (!Node::init())
    {
        return false;
    }
    EmitterReader reader(d, sourceName);
    const std::optional<double> type = reader.raw("emitterType", "taken as a gravity emitter (0)");
    if (type && *type != 0.0)
    {
        reader.report("emitterType", "%g: only gravity emitters (0) are supported; no emitter", *type);
        return false;
    }
    const std::optional<double> maxParticles = reader.raw("maxParticles", "no emitter");
    if (!maxParticles || *maxParticles < 1.0)
    {
        if (!d.find("maxParticles"))
        {
            reader.report("maxParticles", "missing; no emitter");
        }
        else if (maxParticles)
        {
            reader.report("maxParticles", "%g is below 1; no emitter", *maxParticles);
        }
        return false;
    }
    if (*maxParticles > kMostParticles)
    {
        reader.report("maxParticles", "%g is more than %d; using %d", *maxParticles, kMostParticles, kMostParticles);
    }
    else if (*maxParticles != std::floor(*maxParticles))
    {
        reader.report("maxParticles", "%g is not a whole number; using %g", *maxParticles, std::floor(*maxParticles));
    }
    m_totalParticles = static_cast<size_t>(std::min(*maxParticles, static_cast<double>(kMostParticles)));
    m_particles.reserve(m_totalParticles);
    m_quads.reserve(m_totalParticles);

    // -1 is "for ever"; any other negative duration would stop the emitter before it starts.
    m_duration = reader.flagOrNumber("duration", kDurationInfinity, kDurationInfinity, kLargestMagnitude,
                                     "-1 (for ever) nor a number of seconds");
    // Particles that do not live are never emitted: say so whatever the reason.
    const std::optional<double> life = reader.raw("particleLifespan", "no particles will be emitted");
    if (!d.find("particleLifespan"))
    {
        reader.report("particleLifespan", "missing; no particles will be emitted");
    }
    else if (life && !(*life > 0.0))
    {
        reader.report("particleLifespan", "%g is not above 0; no particles will be emitted", *life);
    }
    else if (life && *life > kLargestMagnitude)
    {
        reader.report("particleLifespan", "%g is out of range (up to %g); using %g", *life,
                      static_cast<double>(kLargestMagnitude), static_cast<double>(kLargestMagnitude));
    }
    m_life = life && *life > 0.0 ? static_cast<float>(std::min(*life, static_cast<double>(kLargestMagnitude))) : 0.0f;
    m_lifeVar = reader.number("particleLifespanVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_angle = reader.number("angle", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_angleVar = reader.number("angleVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_speed = reader.number("speed", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_speedVar = reader.number("speedVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_gravity = Vec2(reader.number("gravityx", 0.0f, -kLargestMagnitude, kLargestMagnitude),
                     reader.number("gravityy", 0.0f, -kLargestMagnitude, kLargestMagnitude));
    m_posVar = Vec2(reader.number("sourcePositionVariancex", 0.0f, -kLargestVariance, kLargestVariance),
                    reader.number("sourcePositionVariancey", 0.0f, -kLargestVariance, kLargestVariance));
    m_radialAccel = reader.number("radialAcceleration", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_radialAccelVar = reader.number("radialAccelVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_tangentialAccel = reader.number("tangentialAcceleration", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_tangentialAccelVar = reader.number("tangentialAccelVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_startSize = reader.number("startParticleSize", 0.0f, 0.0f, kLargestSize);
    m_startSizeVar = reader.number("startParticleSizeVariance", 0.0f, -kLargestSize, kLargestSize);
    // The finish size may also be -1: the start size.
    m_endSize = reader.flagOrNumber("finishParticleSize", 0.0f, kStartSizeEqualToEndSize, kLargestSize,
                                    "-1 (the start size) nor a size");
    m_endSizeVar = reader.number("finishParticleSizeVariance", 0.0f, -kLargestSize, kLargestSize);
    m_startSpin = reader.number("rotationStart", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_startSpinVar = reader.number("rotationStartVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_endSpin = reader.number("rotationEnd", 0.0f, -kLargestMagnitude, kLargestMagnitude);
    m_endSpinVar = reader.number("rotationEndVariance", 0.0f, -kLargestVariance, kLargestVariance);
    m_startColor = colour(reader, "startColor", false);
    m_startColorVar = colour(reader, "startColorVariance", true);
    m_endColor = colour(reader, "finishColor", false);
    m_endColorVar = colour(reader, "finishColorVariance", true);
    m_blend.src = blendFactor(reader, "blendFuncSource", GL_SRC_ALPHA);
    m_blend.dst = blendFactor(reader, "blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA);
    // A life of 0 would mean an infinite rate: emit nothing instead.
    m_emissionRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;

    const Value* textureValue = d.find("textureFileName");
    std::string textureFile;
    if (textureValue && textureValue->type() != Value::Type::String)
    {
        reader.report("textureFileName", "\"%s\" is not a file name; the particles will not show",
                      textureValue->asString().c_str());
    }
    else if (textureValue)
    {
        textureFile = textureValue->asString();
    }
    // The picture comes from the assets folder, like the file that names it.
    if (!textureFile.empty() && textureFile.front() == '/')
    {
        reader.report("textureFileName", "\"%s\" is outside the assets folder; the particles will not show",
                      textureFile.c_str());
    }
    else if (!textureFile.empty())
    {
        m_texture = TextureCache::getInstance()->addImage(textureFile);
        if (!m_texture)
        {
            reader.report("textureFileName", "no picture \"%s\"; the particles will not show", textureFile.c_str());
        }
    }
    else if (!textureValue)
    {
        reader.report("textureFileName", "missing; the particles will not show");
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
    // The whole picture on every particle: for a picture packed in an atlas that is its region
    // there, drawn with the atlas's GL texture.
    float uv[8] = {};
    m_texture->texCoords(Rect(0.0f, 0.0f, static_cast<float>(m_texture->getPixelsWide()),
                              static_cast<float>(m_texture->getPixelsHigh())),
                         false, false, uv);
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
        m_quads.push_back(Quad{vertex(-half, half, uv[0], uv[1]), vertex(-half, -half, uv[2], uv[3]),
                               vertex(half, half, uv[4], uv[5]), vertex(half, -half, uv[6], uv[7])});
    }
    renderer.addQuads(getGlobalZOrder(), m_texture->getBatchTexture(),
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

void ParticleSystem::setDuration(float seconds)
{
    m_duration = std::isfinite(seconds) && (seconds >= 0.0f || seconds == kDurationInfinity) ? seconds : 0.0f;
}

float ParticleSystem::getDuration() const
{
    return m_duration;
}

const Vec2& ParticleSystem::getPosVar() const
{
    return m_posVar;
}

const Vec2& ParticleSystem::getGravity() const
{
    return m_gravity;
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
