#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

namespace
{

using engine::AudioEngine;
using engine::SoundLog;
using What = engine::SoundLog::What;

// A 16-bit mono PCM WAV of a sine tone: a real file the mixer decodes.
std::string sineWav(float seconds, float hertz)
{
    constexpr uint32_t kRate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    std::string out;
    auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    put32(36 + samples * 2);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
    {
        put16(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(i * hertz * 6.2831853 / kRate))));
    }
    return out;
}

// An assets folder of its own with a short tone, a long tone, and a file that only pretends to
// be a sound. The sound log and the volumes start clean; the log lines of the test are kept.
class AudioEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine, not the machine's sound card, is under test.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_dir =
            std::filesystem::temp_directory_path() / ("rovastel-audio-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "sounds");
        write("sounds/tone.wav", sineWav(0.2f, 440.0f));
        write("sounds/engine.wav", sineWav(2.0f, 110.0f));
        write("sounds/broken.wav", "RIFF this is not a sound at all");
        m_previousRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        engine::FileUtils::getInstance()->setAssetsRoot(m_dir.string());

        audio().end();
        audio().setEffectsVolume(1.0f);
        audio().setBackgroundMusicVolume(1.0f);
        audio().getSoundLog().clear();
        engine::setLogSink([this](const std::string& line) { m_logLines.push_back(line); });
    }

    void TearDown() override
    {
        engine::setLogSink({});
        audio().end();
        engine::FileUtils::getInstance()->setAssetsRoot(m_previousRoot);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    static AudioEngine& audio()
    {
        return *AudioEngine::getInstance();
    }

    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }

    int logLinesMentioning(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : m_logLines)
        {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::filesystem::path m_dir;
    std::string m_previousRoot;
    std::vector<std::string> m_logLines;
};

// The log is what tests and the automation driver see of the sound: every call in order, with
// the volume in force and the per-play settings, whether or not anything was heard.
TEST_F(AudioEngineTest, LogsASequenceOfEffectsMusicAndVolumesInCallOrder)
{
    audio().setEffectsVolume(0.5f);
    audio().preloadEffect("sounds/tone.wav");
    const unsigned engineId = audio().playEffect("sounds/engine.wav", true, 1.0f, 0.0f, 0.8f);
    const unsigned clickId = audio().playEffect("sounds/tone.wav");
    ASSERT_TRUE(audio().hasDevice()) << "SDL's dummy driver counts as a device";
    EXPECT_TRUE(audio().isEffectPlaying(engineId));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(engineId));
    audio().playBackgroundMusic("sounds/engine.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().setBackgroundMusicVolume(0.25f);
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    EXPECT_NE(engineId, 0u);
    EXPECT_NE(clickId, engineId);

    struct Expected
    {
        What what;
        const char* file;
        bool loop;
        float volume;
        float gain;
        unsigned id;
    };
    const Expected expected[] = {
        {What::EffectsVolume, "", false, 0.5f, 1.0f, 0},
        {What::PreloadEffect, "sounds/tone.wav", false, 0.5f, 1.0f, 0},
        {What::PlayEffect, "sounds/engine.wav", true, 0.5f, 0.8f, engineId},
        {What::PlayEffect, "sounds/tone.wav", false, 0.5f, 1.0f, clickId},
        {What::StopAllEffects, "", false, 0.5f, 1.0f, 0},
        {What::PlayMusic, "sounds/engine.wav", true, 1.0f, 1.0f, 0},
        {What::MusicVolume, "", false, 0.25f, 1.0f, 0},
        {What::StopMusic, "", false, 0.25f, 1.0f, 0},
    };
    const std::vector<SoundLog::Entry> entries = audio().getSoundLog().take();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(std::to_string(i) + ": " + SoundLog::name(expected[i].what));
        EXPECT_EQ(entries[i].what, expected[i].what);
        EXPECT_EQ(entries[i].file, expected[i].file);
        EXPECT_EQ(entries[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(entries[i].volume, expected[i].volume);
        EXPECT_FLOAT_EQ(entries[i].gain, expected[i].gain);
        EXPECT_EQ(entries[i].id, expected[i].id);
        EXPECT_FALSE(entries[i].silent);
    }
    EXPECT_TRUE(audio().getSoundLog().entries().empty()) << "take() empties the log";
}

TEST_F(AudioEngineTest, EachEntryCarriesTheFrameItWasMadeIn)
{
    engine::Director* director = engine::Director::getInstance();
    const uint64_t first = director->getTotalFrames();
    audio().playEffect("sounds/tone.wav");
    director->mainLoop(1.0f / 60.0f);
    director->mainLoop(1.0f / 60.0f);
    audio().stopAllEffects();

    const auto entries = audio().getSoundLog().take();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].frame, first);
    EXPECT_EQ(entries[1].frame, first + 2);
}

// Out-of-range volumes are clamped into 0..1; NaN is refused and leaves the volume as it was.
TEST_F(AudioEngineTest, VolumesAreClampedAndNaNIsRefused)
{
    struct Case
    {
        const char* name;
        float set;
        float expected;
    };
    const Case cases[] = {
        {"in range", 0.3f, 0.3f},
        {"above one", 1.7f, 1.0f},
        {"below zero", -0.2f, 0.0f},
        {"back in range", 0.6f, 0.6f},
        {"NaN keeps the last", std::numeric_limits<float>::quiet_NaN(), 0.6f},
        {"infinity", std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        audio().setEffectsVolume(c.set);
        audio().setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio().getSoundLog().entries().back().volume, c.expected);
    }
    // Per-play gain and pan are clamped the same way.
    audio().playEffect("sounds/tone.wav", false, 1.0f, -3.0f, 2.5f);
    EXPECT_FLOAT_EQ(audio().getSoundLog().entries().back().pan, -1.0f);
    EXPECT_FLOAT_EQ(audio().getSoundLog().entries().back().gain, 1.0f);
}

// A file that is missing or undecodable plays silence: one log line per file however often it
// is asked for, a real id, a log entry marked silent, and no music playing.
TEST_F(AudioEngineTest, MissingOrUndecodableFilesAreSilentAndLoggedOnce)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"missing", "sounds/nope.mp3"},
        {"undecodable", "sounds/broken.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        audio().getSoundLog().clear();
        audio().preloadEffect(c.file);
        const unsigned a = audio().playEffect(c.file);
        const unsigned b = audio().playEffect(c.file, true);
        audio().playBackgroundMusic(c.file, true);
        EXPECT_NE(a, 0u);
        EXPECT_NE(a, b);
        EXPECT_FALSE(audio().isEffectPlaying(a));
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_EQ(logLinesMentioning(c.file), 1) << "reported once, not on every call";
        const auto entries = audio().getSoundLog().take();
        ASSERT_EQ(entries.size(), 4u);
        for (const SoundLog::Entry& entry : entries)
        {
            EXPECT_TRUE(entry.silent) << SoundLog::name(entry.what);
        }
    }
    // A good file still plays afterwards.
    const unsigned good = audio().playEffect("sounds/engine.wav", true);
    EXPECT_TRUE(audio().isEffectPlaying(good));
}

// Ids are per play: once a channel has been reused, stopping the old id leaves the new effect alone.
TEST_F(AudioEngineTest, StoppingAnOldIdLeavesTheEffectThatReusedItsChannel)
{
    const unsigned first = audio().playEffect("sounds/engine.wav", true);
    audio().stopEffect(first);
    const unsigned second = audio().playEffect("sounds/engine.wav", true);
    ASSERT_TRUE(audio().isEffectPlaying(second));
    audio().stopEffect(first);
    EXPECT_TRUE(audio().isEffectPlaying(second));
    audio().stopEffect(second);
    EXPECT_FALSE(audio().isEffectPlaying(second));

    // Many effects at once all get a channel.
    std::vector<unsigned> ids;
    for (int i = 0; i < 40; ++i)
    {
        ids.push_back(audio().playEffect("sounds/engine.wav", true));
    }
    for (unsigned id : ids)
    {
        EXPECT_TRUE(audio().isEffectPlaying(id)) << id;
    }
}

// With no device at all the game's calls still work, are logged, and music keeps its state.
TEST_F(AudioEngineTest, WithoutADeviceEverythingIsLoggedAndNothingFails)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio().end();

    const unsigned id = audio().playEffect("sounds/tone.wav", true);
    EXPECT_FALSE(audio().hasDevice());
    EXPECT_NE(id, 0u);
    audio().playBackgroundMusic("sounds/engine.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playEffect("sounds/tone.wav");
    EXPECT_EQ(logLinesMentioning("no audio device") + logLinesMentioning("cannot be opened"), 1);

    const auto entries = audio().getSoundLog().take();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FALSE(entries[0].silent) << "the file exists; only the device is missing";
}

} // namespace

namespace
{

// The ids of `entries`, in order: the tag each test entry carries.
std::vector<unsigned> ids(const std::vector<SoundLog::Entry>& entries)
{
    std::vector<unsigned> out;
    for (const SoundLog::Entry& entry : entries)
    {
        out.push_back(entry.id);
    }
    return out;
}

// Adds entries tagged first, first + 1, ... up to last.
void addTagged(SoundLog& log, unsigned first, unsigned last)
{
    for (unsigned id = first; id <= last; ++id)
    {
        SoundLog::Entry entry;
        entry.id = id;
        log.add(entry);
    }
}

// A full log keeps the newest entries in call order and counts the ones pushed out, however
// far round the ring has gone; a read hands them over and starts again from empty.
TEST(SoundLogTest, KeepsTheNewestUpToItsCapacityAndCountsTheOnesPushedOut)
{
    struct Case
    {
        const char* name;
        size_t capacity;
        unsigned adds;
        std::vector<unsigned> kept;
        uint64_t dropped;
    };
    const Case cases[] = {
        {"below the capacity", 3, 2, {1, 2}, 0},
        {"exactly full", 3, 3, {1, 2, 3}, 0},
        {"one past", 3, 4, {2, 3, 4}, 1},
        {"round the ring twice and a bit", 3, 8, {6, 7, 8}, 5},
        {"a capacity of 0 keeps one", 0, 4, {4}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoundLog log(c.capacity);
        log.setRecording(true);
        addTagged(log, 1, c.adds);
        EXPECT_EQ(ids(log.entries()), c.kept);
        EXPECT_EQ(ids(log.entries()), c.kept) << "looking leaves the log as it was";
        EXPECT_EQ(log.getDropped(), c.dropped);

        EXPECT_EQ(ids(log.take()), c.kept);
        EXPECT_TRUE(log.entries().empty()) << "a read empties the log";
        EXPECT_EQ(log.getDropped(), 0u) << "and starts a new count";
        // After the read the log fills from empty again, in order.
        addTagged(log, 100, 100 + static_cast<unsigned>(log.getCapacity()));
        std::vector<unsigned> expected;
        for (unsigned id = 101; id <= 100 + log.getCapacity(); ++id)
        {
            expected.push_back(id);
        }
        EXPECT_EQ(ids(log.take()), expected);
    }
}

// Nothing is kept until someone reads; switching off forgets what was kept; a read switches it
// on (the first `sounds` of a script, a test's clear).
TEST(SoundLogTest, RecordsOnlyOnceSwitchedOnOrRead)
{
    SoundLog log(2);
    EXPECT_FALSE(log.isRecording()) << "a new log records nothing";
    addTagged(log, 1, 5);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(log.getDropped(), 0u);

    log.setRecording(true);
    addTagged(log, 1, 5);
    log.setRecording(false);
    EXPECT_TRUE(log.entries().empty()) << "switching off forgets the entries";
    EXPECT_EQ(log.getDropped(), 0u) << "and the count of those pushed out";
    addTagged(log, 6, 6);
    EXPECT_TRUE(log.entries().empty());

    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(log.isRecording()) << "a take starts recording";
    addTagged(log, 7, 7);
    EXPECT_EQ(ids(log.take()), std::vector<unsigned>{7});

    log.setRecording(false);
    log.clear();
    EXPECT_TRUE(log.isRecording()) << "so does a clear";
}

// The engine's own log: switched off, a stretch of calls leaves nothing behind; switched on, a
// game that never reads keeps the newest of them and no more.
TEST_F(AudioEngineTest, TheEngineLogRecordsOnlyWhenOnAndStaysWithinItsCapacity)
{
    SoundLog& log = audio().getSoundLog();
    log.setRecording(false);
    audio().playEffect("sounds/tone.wav");
    audio().setEffectsVolume(0.5f);
    audio().stopAllEffects();
    EXPECT_TRUE(log.entries().empty());

    log.setRecording(true);
    const size_t calls = SoundLog::kDefaultCapacity + 10;
    for (size_t i = 0; i < calls; ++i)
    {
        audio().setBackgroundMusicVolume(static_cast<float>(i % 2));
    }
    audio().playEffect("sounds/tone.wav");
    EXPECT_EQ(log.getDropped(), calls + 1 - SoundLog::kDefaultCapacity);
    const auto entries = log.take();
    ASSERT_EQ(entries.size(), SoundLog::kDefaultCapacity);
    EXPECT_EQ(entries.front().what, What::MusicVolume);
    EXPECT_EQ(entries.back().what, What::PlayEffect) << "the newest call is kept";
    EXPECT_EQ(entries.back().file, "sounds/tone.wav");
}

} // namespace
