/*
 * Checks how ParticleSystem turns an emitter description into a running emitter, and what it logs
 * on the way. The fixture points the shared FileUtils at a temporary folder holding one small
 * picture, and sound() supplies a good dictionary that the tests damage one or two keys at a time.
 * The first test passes dictionaries straight to createWithDictionary with a file name made up per
 * row; the second writes them to disk and reads them back through create. Both count captured log
 * lines, so the logger must be captured before the emitter is made. Shared state changed in SetUp
 * is put back in TearDown.
 */
#include "GLTestContext.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using engine::ParticleSystem;
using engine::Value;
using engine::ValueMap;

// The emitter's own log lines, counted by the tests without the rest of the engine's.
constexpr const char* kEmitterLines = "ParticleSystem:";

// Pictures in a temporary assets folder on the test program's GL context; the emitters made are
// released at the end of each test.
struct ParticleReader : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::get(), nullptr);
        // The root belongs to a shared object that outlives this test, so it is saved before being
        // replaced and put back in TearDown.
        previousRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        engine::FileUtils::getInstance()->setAssetsRoot(assets.path());
        // Starts from an empty cache, so that a picture loaded by an earlier test under the same
        // name can't stand in for the one written here.
        engine::TextureCache::getInstance()->removeAllTextures();
        writeSolidPng(assets.path() + "white.png", 8, 8, 0xFFFFFFFFu);
    }
    void TearDown() override
    {
        // No frame loop runs here to drain the pool the emitters were put in.
        engine::AutoreleasePool::shared().clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setAssetsRoot(previousRoot);
    }

    // A sound emitter with every key the editor writes: 10 particles living 1 s, for 0.5 s.
    static ValueMap sound()
    {
        ValueMap d{
            {"maxParticles", 10},
            {"duration", 0.5},
            {"emitterType", 0},
            {"particleLifespan", 1.0},
            {"particleLifespanVariance", 0.0},
            {"angle", 90.0},
            {"angleVariance", 10.0},
            {"speed", 50.0},
            {"speedVariance", 5.0},
            {"gravityx", 0.0},
            {"gravityy", -20.0},
            {"sourcePositionVariancex", 4.0},
            {"sourcePositionVariancey", 2.0},
            {"startParticleSize", 16.0},
            {"startParticleSizeVariance", 2.0},
            {"finishParticleSize", 24.0},
            {"finishParticleSizeVariance", 2.0},
            {"rotationStart", 0.0},
            {"rotationStartVariance", 90.0},
            {"rotationEnd", 45.0},
            {"rotationEndVariance", 0.0},
            {"radialAcceleration", 0.0},
            {"radialAccelVariance", 0.0},
            {"tangentialAcceleration", 0.0},
            {"tangentialAccelVariance", 0.0},
            {"blendFuncSource", 770},
            {"blendFuncDestination", 771},
            {"textureFileName", "white.png"},
        };
        // Adds the sixteen colour keys, four groups by four channels: "startColorVariance" and
        // "Red" give "startColorVarianceRed". A row that damages a colour key therefore replaces a
        // good 0.5.
        for (const char* prefix : {"startColor", "finishColor", "startColorVariance", "finishColorVariance"})
        {
            for (const char* channel : {"Red", "Green", "Blue", "Alpha"})
            {
                d.set(std::string(prefix) + channel, 0.5);
            }
        }
        return d;
    }

    // Tests append file names directly to path(), so it has to end with a separator. The fixture
    // is built anew for each test, which gives each its own folder.
    TempFolder assets;
    std::string previousRoot;
};

// NaN makes ordinary range comparisons false, so a clamp written only with < and > can let it
// through. That is why it has rows apart from the merely huge values.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Every value a damaged file gets wrong is corrected or refused with exactly one line that names the
// file and the key; values the editor gives a meaning of their own (-1) and sound values say nothing.
// What comes out is usable: bounded counts, sizes and forces, and an emitter that runs.
TEST_F(ParticleReader, EveryCorrectionOrRefusalIsOneLineNamingTheFileAndTheKey)
{
    struct Case
    {
        const char* key;
        Value value; // a null Value removes the key
        // True expects exactly one emitter line, false expects none.
        bool logged;
        // Whether an emitter is expected at all; false means that the dictionary is refused and
        // null comes back.
        bool emitter;
        // Extra check of the corrected value, run only when an emitter was made. Null where the
        // row checks just the log line and the run.
        std::function<void(const ParticleSystem&)> check;
    };
    // The sound dictionary has 10 particles living 1 s, so the emission rate shows what became of
    // a bad lifespan: NaN, negative or absent gives a rate of 0, while 1.0e300 is cut to 1.0e6 and
    // gives 10 / 1.0e6. A maxParticles that can't be used refuses the emitter, but 12.5 is cut to
    // 12 and 2000000000 to 10000. Some values need no line: a duration or finishParticleSize of
    // -1, and text such as " 3.5 ", which reads as 3.5.
    const Case cases[] = {
        {"maxParticles", Value(2000000000), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getTotalParticles(), 10000u); }},
        {"maxParticles", Value(12.5), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getTotalParticles(), 12u); }},
        {"maxParticles", Value(-40), true, false, nullptr},
        {"maxParticles", Value(kNaN), true, false, nullptr},
        {"maxParticles", Value("lots"), true, false, nullptr},
        {"maxParticles", Value(), true, false, nullptr},
        {"emitterType", Value(1), true, false, nullptr},
        {"emitterType", Value(kNaN), true, true, nullptr},
        {"particleLifespan", Value(kNaN), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getEmissionRate(), 0.0f); }},
        {"particleLifespan", Value(-2.0), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getEmissionRate(), 0.0f); }},
        {"particleLifespan", Value(), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getEmissionRate(), 0.0f); }},
        {"particleLifespan", Value(1.0e300), true, true,
         [](const ParticleSystem& e) { EXPECT_FLOAT_EQ(e.getEmissionRate(), 10.0f / 1.0e6f); }},
        {"duration", Value(-5.0), true, true, [](const ParticleSystem& e) { EXPECT_EQ(e.getDuration(), 0.0f); }},
        {"duration", Value(kInf), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getDuration(), ParticleSystem::kDurationInfinity); }},
        {"duration", Value(-1.0), false, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getDuration(), ParticleSystem::kDurationInfinity); }},
        {"gravityy", Value(-1.0e300), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getGravity().y, -1.0e6f); }},
        {"gravityx", Value(kInf), true, true, [](const ParticleSystem& e) { EXPECT_EQ(e.getGravity().x, 0.0f); }},
        {"sourcePositionVariancex", Value("wide"), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getPosVar().x, 0.0f); }},
        {"sourcePositionVariancey", Value(" 3.5 "), false, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getPosVar().y, 3.5f); }},
        {"speed", Value(ValueMap{{"a", 1}}), true, true, nullptr},
        {"startParticleSize", Value(1.0e30), true, true, nullptr},
        {"startParticleSize", Value(-3.0), true, true, nullptr},
        {"finishParticleSize", Value(-7.0), true, true, nullptr},
        {"finishParticleSize", Value(-1.0), false, true, nullptr},
        {"startColorRed", Value(3.0), true, true, nullptr},
        {"finishColorVarianceAlpha", Value(kNaN), true, true, nullptr},
        {"rotationEnd", Value(kNaN), true, true, nullptr},
        {"tangentialAccelVariance", Value(-1.0e9), true, true, nullptr},
        {"blendFuncSource", Value(kNaN), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA)); }},
        {"textureFileName", Value(7), true, true, [](const ParticleSystem& e) { EXPECT_EQ(e.getTexture(), nullptr); }},
        {"textureFileName", Value("/etc/passwd"), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getTexture(), nullptr); }},
        {"textureFileName", Value("gone.png"), true, true,
         [](const ParticleSystem& e) { EXPECT_EQ(e.getTexture(), nullptr); }},
        {"textureFileName", Value(), true, true, [](const ParticleSystem& e) { EXPECT_EQ(e.getTexture(), nullptr); }},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        // A repeated problem in the same file can be silent, as the next test shows, so each row
        // gets its own name: case0.plist, case1.plist and so on.
        const std::string file = "case" + std::to_string(row++) + ".plist";
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.value.asString() + "\" (" + file + ")");
        ValueMap dictionary = sound();
        if (c.value.isNull())
        {
            dictionary.erase(c.key);
        }
        else
        {
            dictionary.set(c.key, c.value);
        }

        // Made inside the loop and before the emitter, so the count covers this row's reading
        // alone.
        LogCapture log(kEmitterLines);
        engine::RefPtr<ParticleSystem> emitter(ParticleSystem::createWithDictionary(dictionary, file));
        EXPECT_EQ(emitter.get() != nullptr, c.emitter);
        if (c.logged)
        {
            // Fatal on purpose: the two checks below call front(), which must not be done on an
            // empty list.
            ASSERT_EQ(log.lines().size(), 1u) << log.all();
            EXPECT_NE(log.lines().front().find("\"" + file + "\""), std::string::npos) << log.all();
            // The leading space and the colon pin the whole key. Without the colon,
            // "startParticleSize" would also match a line about "startParticleSizeVariance".
            EXPECT_NE(log.lines().front().find(std::string(" ") + c.key + ":"), std::string::npos) << log.all();
        }
        else
        {
            EXPECT_TRUE(log.lines().empty()) << log.all();
        }
        if (!emitter)
        {
            // Refused rows end here, as what follows dereferences the emitter.
            continue;
        }
        if (c.check)
        {
            c.check(*emitter);
        }
        // It runs: two seconds of updates stay within its pool.
        emitter->onEnter();
        size_t most = 0;
        // 120 frames of 1/60 s make 2 s, longer than the sound emitter's 0.5 s of emission plus 1
        // s of life, so particles are born and also expire within the run.
        for (int frame = 0; frame < 120; ++frame)
        {
            emitter->update(1.0f / 60.0f);
            most = std::max(most, emitter->getParticleCount());
        }
        emitter->onExit();
        // An upper bound only: rows whose emission rate is 0 pass without a single particle.
        EXPECT_LE(most, emitter->getTotalParticles());
    }

    // The sound emitter itself reads without a word, and emits.
    LogCapture log(kEmitterLines);
    engine::RefPtr<ParticleSystem> emitter(ParticleSystem::createWithDictionary(sound(), "sound.plist"));
    ASSERT_NE(emitter.get(), nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.all();
    EXPECT_NE(emitter->getTexture(), nullptr);
    // 10 particles / 1.0 s of life = 10 per second, the figure the lifespan rows above depart
    // from.
    EXPECT_FLOAT_EQ(emitter->getEmissionRate(), 10.0f);
}

// A file is read again for every ride: its problems are told the first time only, a missing file's
// too; another file with the same damage is told on its own.
TEST_F(ParticleReader, AFilesProblemsAreLoggedOnceNotEveryTimeItIsRead)
{
    ValueMap damaged = sound();
    // Two damaged keys in one file, so that the count below shows one line per key rather than one
    // per file.
    damaged.set("maxParticles", 1.0e12);
    damaged.set("particleLifespan", kNaN);
    // Both files get the same contents and differ only in name, so whatever sets their log lines
    // apart must be the name.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(damaged, assets.path() + "dust.plist"));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(damaged, assets.path() + "smoke.plist"));

    LogCapture log(kEmitterLines);
    engine::RefPtr<ParticleSystem> first(ParticleSystem::create("dust.plist"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getTotalParticles(), 10000u);
    ASSERT_EQ(log.lines().size(), 2u) << log.all();
    EXPECT_NE(log.all().find("\"dust.plist\" maxParticles:"), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("\"dust.plist\" particleLifespan:"), std::string::npos) << log.all();

    // The first round adds one line, for the missing none.plist; the later rounds add nothing.
    // dust.plist stays silent throughout, yet is still corrected to 10000.
    for (int ride = 0; ride < 3; ++ride)
    {
        engine::RefPtr<ParticleSystem> again(ParticleSystem::create("dust.plist"));
        ASSERT_NE(again.get(), nullptr);
        EXPECT_EQ(again->getTotalParticles(), 10000u) << "corrected the same way, silently";
        EXPECT_EQ(ParticleSystem::create("none.plist"), nullptr);
    }
    engine::RefPtr<ParticleSystem> other(ParticleSystem::create("smoke.plist"));
    // 2 lines for dust.plist, 1 for none.plist and 2 for smoke.plist make 5. The indexes below
    // rely on that order, and on maxParticles being reported before particleLifespan.
    ASSERT_EQ(log.lines().size(), 5u) << log.all();
    EXPECT_NE(log.lines()[2].find("\"none.plist\""), std::string::npos) << log.all();
    EXPECT_NE(log.lines()[3].find("\"smoke.plist\" maxParticles:"), std::string::npos) << log.all();
}
