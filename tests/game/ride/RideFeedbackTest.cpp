#include "RideFixture.h"

#include "Classes/DistanceMarks.h"
#include "Classes/EngineSound.h"
#include "Classes/Hill.h"
#include "Classes/MonsterAlarm.h"
#include "Classes/RideEffects.h"
#include "Classes/SavedKeys.h"
#include "Classes/TrickCallouts.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/BodyTag.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

// What the ride answers its events with, on a real ride: the words over the bike, the sounds in
// the sound log, the effects' sprites, the engine's pitch and the chase's saw and warning.
namespace
{

using Feedback = RideFixture;
using engine::SoundLog;

const engine::Vec2 kAcceleratorPoint(960.0f, 360.0f);
constexpr int kAcceleratorFinger = 2;

engine::EventDispatcher* input()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

template <typename T> T* childOf(MainScene& ride)
{
    for (engine::Node* child : ride.getChildren())
    {
        if (auto* found = dynamic_cast<T*>(child))
        {
            return found;
        }
    }
    return nullptr;
}

std::vector<std::string> words(MainScene& ride)
{
    std::vector<std::string> out;
    if (auto* callouts = childOf<TrickCallouts>(ride))
    {
        for (engine::Node* child : callouts->getChildren())
        {
            if (auto* label = dynamic_cast<engine::Label*>(child))
            {
                out.push_back(label->getString());
            }
        }
    }
    return out;
}

std::vector<SoundLog::Entry> heard()
{
    return engine::AudioEngine::getInstance()->getSoundLog().take();
}

// The first play of `file` in the log, copied (the log is often a temporary).
std::optional<SoundLog::Entry> played(const std::vector<SoundLog::Entry>& log, const std::string& file)
{
    for (const SoundLog::Entry& entry : log)
    {
        if (entry.what == SoundLog::What::PlayEffect && entry.file == file)
        {
            return entry;
        }
    }
    return std::nullopt;
}

// Each counted trick shows its word over the bike in the frame it counts, with its sound; the
// word stays inside the band between the HUD's rows and is gone a little over a second later.
TEST_F(Feedback, ACountedTrickIsCalledOutWithItsSoundAndTheWordGoes)
{
    struct Row
    {
        const char* name;
        float degrees;
        const char* word;
        const char* sound;
        float pitch;
    };
    const Row rows[] = {
        {"back flip", 357.5f, "BACK FLIP!", "trick_flip.mp3", 1.0f},
        {"front flip", -357.5f, "FRONT FLIP!", "trick_flip.mp3", 1.2f},
        {"a turn past the window", 359.5f, nullptr, nullptr, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        RideProbe::frontoffroad(*ride) = true;
        RideProbe::backonroad(*ride) = false;
        heard();
        turnRig(row.degrees);
        frames(1);
        const std::vector<SoundLog::Entry> log = heard();
        if (row.word == nullptr)
        {
            EXPECT_TRUE(words(*ride).empty());
            EXPECT_EQ(played(log, "trick_flip.mp3"), std::nullopt);
            continue;
        }
        EXPECT_EQ(words(*ride), std::vector<std::string>{row.word});
        const std::optional<SoundLog::Entry> sound = played(log, row.sound);
        ASSERT_NE(sound, std::nullopt);
        EXPECT_FLOAT_EQ(sound->pitch, row.pitch);
        TrickCallouts* callouts = childOf<TrickCallouts>(*ride);
        const engine::Node* word = callouts->getChildren().front();
        EXPECT_GE(word->getPositionY(), TrickCallouts::kLowestY);
        EXPECT_LE(word->getPositionY(), TrickCallouts::kHighestY);
        EXPECT_NEAR(word->getPositionX(), ride->view().chassis()->GetPosition().x * 32.0f, 1.0f) << "over the bike";

        seconds(TrickCallouts::kPopSeconds + TrickCallouts::kHoldSeconds);
        EXPECT_EQ(words(*ride).size(), 1u) << "still fading";
        seconds(TrickCallouts::kFadeSeconds + 0.1f);
        EXPECT_TRUE(words(*ride).empty());
    }

    // After the fatal contact the statistics are saved: the tumbling bike's flips are not the
    // player's, and are not called out.
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    placeProbe("breakjoint", Hill::kRoadTag);
    frames(1);
    ASSERT_FALSE(ride->view().rideactive());
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    heard();
    turnRig(357.5f);
    frames(1);
    EXPECT_TRUE(words(*ride).empty());
    EXPECT_EQ(played(heard(), "trick_flip.mp3"), std::nullopt);
}

// Two flips and a roof touch in one jump: three words stacked over the bike, the newest lowest,
// and at the landing the combo with its own sound; a full stack lets its oldest word go. A
// wheelie long enough to count names its length.
TEST_F(Feedback, TricksOfOneJumpAddUpToACombo)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    frames(1);
    turnRig(357.5f);
    frames(1);
    turnRig(-357.5f);
    frames(1);
    placeProbe("backtire", Hill::kRoofTag);
    frames(1);
    EXPECT_EQ(words(*ride), (std::vector<std::string>{"BACK FLIP!", "FRONT FLIP!", "ROOF TOUCH!"}));
    const auto& stacked = childOf<TrickCallouts>(*ride)->getChildren();
    EXPECT_GT(stacked[0]->getPositionY(), stacked[1]->getPositionY());
    EXPECT_GT(stacked[1]->getPositionY(), stacked[2]->getPositionY());
    for (const engine::Node* word : stacked)
    {
        EXPECT_NEAR(word->getPositionX(), ride->view().chassis()->GetPosition().x * 32.0f, 1.0f) << "over the bike";
        EXPECT_LE(word->getPositionY(), TrickCallouts::kHighestY);
    }
    heard();

    RideProbe::frontoffroad(*ride) = false;
    RideProbe::backonroad(*ride) = true;
    frames(1);
    EXPECT_EQ(words(*ride).back(), "COMBO X3");
    EXPECT_NE(played(heard(), "trick_combo.mp3"), std::nullopt);
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    turnRig(357.5f);
    frames(1);
    EXPECT_EQ(words(*ride), (std::vector<std::string>{"FRONT FLIP!", "ROOF TOUCH!", "COMBO X3", "BACK FLIP!"}));

    // A single trick in the next jump is no combo.
    RideProbe::frontoffroad(*ride) = false;
    RideProbe::backonroad(*ride) = true;
    frames(1);
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    seconds(2.0f);
    turnRig(357.5f);
    frames(1);
    RideProbe::frontoffroad(*ride) = false;
    RideProbe::backonroad(*ride) = true;
    frames(1);
    EXPECT_EQ(words(*ride), std::vector<std::string>{"BACK FLIP!"});

    // A wheelie: the word carries its length in the counter's units; one too short says nothing.
    seconds(2.0f);
    for (float points : {150.3f, 240.3f})
    {
        RideProbe::frontoffroad(*ride) = true;
        turnRig(40.5f);
        frames(1);
        shiftRig(points / 32.0f);
        frames(1);
        RideProbe::frontoffroad(*ride) = false;
        turnRig(10.5f);
        frames(1);
    }
    EXPECT_EQ(words(*ride), std::vector<std::string>{"WHEELIE 24"});
}

// The run loop's pitch follows the back wheel as the bike gets going, in whole steps and only
// when it changes; letting go of the throttle idles at the idle loop's own pitch.
TEST_F(Feedback, TheEnginePitchRisesWithTheWheelAndIdlesWhenLetGo)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    heard();
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    frames(90);
    std::vector<float> pitches;
    unsigned runLoop = 0;
    for (const SoundLog::Entry& entry : heard())
    {
        if (entry.what == SoundLog::What::PlayEffect && entry.file == "bike_run.mp3")
        {
            runLoop = entry.id;
        }
        if (entry.what == SoundLog::What::EffectPitch)
        {
            EXPECT_EQ(entry.id, runLoop) << "the pitch is the run loop's";
            pitches.push_back(entry.pitch);
        }
    }
    ASSERT_GE(pitches.size(), 3u) << "the engine revs up through several steps";
    EXPECT_LT(pitches.size(), 40u) << "a change per step, not a call per frame";
    EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end())) << "speeding up on a flat course only rises";
    EXPECT_GT(pitches.back(), 1.0f);
    const float share = std::fabs(ride->view().backtyre()->GetAngularVelocity()) / static_cast<float>(ride->view().bikespeed());
    EXPECT_NEAR(pitches.back(), EngineSound::pitchFor(share), EngineSound::kPitchStep + 1e-4f);

    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    frames(30);
    const std::vector<SoundLog::Entry> after = heard();
    EXPECT_NE(played(after, "bike_idle.mp3"), std::nullopt);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [](const SoundLog::Entry& e) { return e.what == SoundLog::What::EffectPitch; }))
        << "the idle loop keeps its pitch";
}

// A helmet that saves the rider flashes where the head is and chimes; the helmet that falls is
// drawn behind the terrain.
TEST_F(Feedback, AHelmetSaveFlashesAndChimesAndTheHelmetFallsBehindTheGround)
{
    SavedKeys::set(SavedKeys::avalhelemet, 1);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    heard();
    // The helmet follows the head from the ride's first update on.
    frames(2);
    placeProbe("headdata", Hill::kRoadTag);
    frames(1);
    const std::vector<SoundLog::Entry> log = heard();
    EXPECT_NE(played(log, "helmet_save.mp3"), std::nullopt);
    EXPECT_EQ(played(log, "neckbreak.mp3"), std::nullopt);
    RideEffects* effects = childOf<RideEffects>(*ride);
    ASSERT_NE(effects, nullptr);
    engine::Node* flash = effects->getChildByName(RideEffects::kHelmetFlashName);
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->getPositionX(), ride->view().helmet()->getPositionX(), 8.0f) << "where the head is";
    EXPECT_NEAR(flash->getPositionY(), ride->view().helmet()->getPositionY(), 8.0f);
    EXPECT_LT(ride->view().sparehelmet()->getLocalZOrder(), ride->getHill()->getLocalZOrder());
    EXPECT_EQ(ride->view().sparehelmet()->getOpacity(), 255) << "whole while above the ground";
    seconds(0.6f);
    EXPECT_EQ(effects->getChildByName(RideEffects::kHelmetFlashName), nullptr) << "the flash is over";
    // Well into its fall (to half a screen below the bottom) it is below the ground line: gone.
    seconds(3.0f);
    ASSERT_TRUE(ride->view().sparehelmet()->isVisible());
    EXPECT_LT(ride->view().sparehelmet()->getPositionY(), 0.0f);
    EXPECT_EQ(ride->view().sparehelmet()->getOpacity(), 0);
}

// The scrape sparks wait hidden from the first frame; a chassis grinding on the road throws them
// from the point of contact with one grind sound, and they stop when it lifts off.
TEST_F(Feedback, AChassisOnTheRoadThrowsSparksWithOneGrind)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    RideEffects* effects = childOf<RideEffects>(*ride);
    ASSERT_NE(effects, nullptr);
    engine::ParticleSystem* sparks = nullptr;
    for (engine::Node* child : effects->getChildren())
    {
        sparks = sparks != nullptr ? sparks : dynamic_cast<engine::ParticleSystem*>(child);
    }
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->isVisible()) << "nothing shows at the layer's corner before a scrape";
    heard();

    b2Body* slab = placeRoadUnderChassis();
    ASSERT_NE(slab, nullptr);
    frames(3);
    ASSERT_TRUE(ride->view().rideactive()) << "only the chassis touches the slab";
    EXPECT_TRUE(sparks->isVisible());
    EXPECT_TRUE(sparks->isActive());
    EXPECT_LT(std::fabs(sparks->getPositionX() - ride->view().chassis()->GetPosition().x * 32.0f), 40.0f) << "at the chassis";
    std::vector<SoundLog::Entry> log = heard();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const SoundLog::Entry& e) { return e.file == "scrape.mp3"; }),
              1);

    RideProbe::world(*ride).DestroyBody(slab);
    frames(1);
    EXPECT_FALSE(sparks->isActive()) << "no new sparks once the chassis is off the road";
}

// The ride's first frame is drawn before its first update: nothing may wait at the layer's
// corner then, neither the worn helmet nor the scrape sparks.
TEST_F(Feedback, TheFirstFrameShowsNothingAtTheLayersCorner)
{
    SavedKeys::set(SavedKeys::avalhelemet, 2);
    engine::RefPtr<engine::Scene> scene = MainScene::createScene();
    MainScene* ride = nullptr;
    for (engine::Node* child : scene->getChildren())
    {
        ride = ride != nullptr ? ride : dynamic_cast<MainScene*>(child);
    }
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->view().rigready());
    ASSERT_TRUE(ride->view().helmet()->isVisible());
    EXPECT_NEAR(ride->view().helmet()->getPositionX(), ride->view().head()->GetPosition().x * 32.0f, 1e-3f);
    EXPECT_NEAR(ride->view().helmet()->getPositionY(), ride->view().head()->GetPosition().y * 32.0f, 1e-3f);
    for (engine::Node* child : childOf<RideEffects>(*ride)->getChildren())
    {
        EXPECT_FALSE(child->isVisible());
    }
}

// A landing after a jump thumps as loud as it was hard; a bump of a frame or two says nothing.
TEST_F(Feedback, ALandingThumpsAsLoudAsItWasHard)
{
    struct Row
    {
        int airborneFrames;
        float downward; // m/s as the wheels come down
        float gain;     // 0: no thump
    };
    const Row rows[] = {
        {10, 14.0f, 1.0f},
        {10, 6.0f, RideEffects::landingGain(6.0f)},
        {10, 1.0f, 0.0f},
        {2, 14.0f, 0.0f},
    };
    EXPECT_LT(RideEffects::landingGain(6.0f), 1.0f);
    EXPECT_GT(RideEffects::landingGain(6.0f), RideEffects::kQuietestThump);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.airborneFrames) + " frames, " + std::to_string(row.downward) + " m/s");
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        ASSERT_TRUE(ride->view().rideactive());
        // High enough that no wheel finds the road before the test lands it, low enough that the
        // rider stays under the roof.
        shiftRig(0.0f, 3.0f);
        for (int i = 0; i < row.airborneFrames; ++i)
        {
            RideProbe::frontoffroad(*ride) = true;
            RideProbe::backonroad(*ride) = false;
            setRigVelocity(b2Vec2(0.0f, -row.downward));
            frames(1);
        }
        heard();
        RideProbe::frontoffroad(*ride) = false;
        RideProbe::backonroad(*ride) = true;
        frames(1);
        ASSERT_TRUE(ride->view().rideactive());
        const std::optional<SoundLog::Entry> thump = played(heard(), "land_thump.mp3");
        if (row.gain == 0.0f)
        {
            EXPECT_EQ(thump, std::nullopt);
            continue;
        }
        ASSERT_NE(thump, std::nullopt);
        EXPECT_NEAR(thump->gain, row.gain, 0.08f);
    }
}

// The saw gets louder as the monster closes in and goes quiet when it falls back; while it is on
// its way behind the screen's left edge a warning pulses there, with one alarm.
TEST_F(Feedback, TheSawGrowsLouderAsTheMonsterClosesInAndTheEdgeWarns)
{
    EXPECT_EQ(MonsterAlarm::sawGain(MonsterAlarm::kQuietGap), 0.0f);
    EXPECT_EQ(MonsterAlarm::sawGain(MonsterAlarm::kLoudGap), 1.0f);
    EXPECT_LT(MonsterAlarm::sawGain(20.0f), MonsterAlarm::sawGain(10.0f));

    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(RideProbe::monscutter(*ride), nullptr);
    auto* wheel = static_cast<b2WheelJoint*>(RideProbe::monsjoint0(*ride));
    MonsterAlarm* alarm = childOf<MonsterAlarm>(*ride);
    ASSERT_NE(alarm, nullptr);
    engine::Node* warning = alarm->getChildByName(MonsterAlarm::kWarningName);
    ASSERT_NE(warning, nullptr);
    heard();

    // The whole monster, every body joined to the cutter, moved so the cutter is `gap` metres
    // behind the chassis, rolling forward.
    const auto cutterAt = [&](float gap)
    {
        wheel->SetMotorSpeed(-5.0f);
        placeMonsterBehind(gap, 4.0f);
        frames(1);
    };
    // The screen's left edge is 20 m behind the rider.
    cutterAt(27.0f);
    std::vector<SoundLog::Entry> log = heard();
    EXPECT_TRUE(warning->isVisible()) << "off the screen to the left and coming";
    EXPECT_NE(played(log, "monster_warning.mp3"), std::nullopt);
    const std::optional<SoundLog::Entry> saw = played(log, "saw.mp3");
    ASSERT_NE(saw, std::nullopt);
    const unsigned sawId = saw->id;
    EXPECT_TRUE(saw->loop);
    EXPECT_NEAR(saw->gain, MonsterAlarm::sawGain(27.0f), 0.01f);
    EXPECT_LT(saw->gain, 0.05f) << "barely heard from off the screen";

    cutterAt(24.0f);
    EXPECT_EQ(played(heard(), "monster_warning.mp3"), std::nullopt) << "one alarm while the warning shows";
    EXPECT_TRUE(warning->isVisible());

    cutterAt(6.0f);
    log = heard();
    const auto louder = std::find_if(log.begin(), log.end(),
                                     [](const SoundLog::Entry& e) { return e.what == SoundLog::What::EffectGain; });
    ASSERT_NE(louder, log.end());
    EXPECT_EQ(louder->id, sawId);
    EXPECT_NEAR(louder->gain, MonsterAlarm::sawGain(6.0f), 0.05f);
    EXPECT_FALSE(warning->isVisible()) << "on the screen: no need to warn";

    // A monster whose drive stops (as after a crash) falls silent.
    wheel->SetMotorSpeed(0.0f);
    static_cast<b2WheelJoint*>(RideProbe::monsjoint1(*ride))->SetMotorSpeed(0.0f);
    frames(1);
    log = heard();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const SoundLog::Entry& e)
                            { return e.what == SoundLog::What::StopEffect && e.id == sawId; }));
}

// Words keep out of the HUD's rows: over a bike low on the screen, under a bike up at the roof,
// and never outside the band however many are up.
TEST_F(Feedback, WordsStayBetweenTheHudRowsWhereverTheBikeIs)
{
    struct Row
    {
        float bikeY;
        bool over;
    };
    for (const Row row : {Row{200.0f, true}, Row{300.0f, true}, Row{560.0f, false}, Row{700.0f, false}})
    {
        SCOPED_TRACE(row.bikeY);
        TrickCallouts* callouts = TrickCallouts::create();
        ASSERT_NE(callouts, nullptr);
        const engine::Vec2 bike(640.0f, row.bikeY);
        for (int i = 0; i < TrickCallouts::kMostWords + 2; ++i)
        {
            callouts->show("BACK FLIP!", bike, "trick_flip.mp3");
            ASSERT_LE(callouts->getChildrenCount(), static_cast<size_t>(TrickCallouts::kMostWords));
            for (const engine::Node* word : callouts->getChildren())
            {
                EXPECT_GE(word->getPositionY(), TrickCallouts::kLowestY);
                EXPECT_LE(word->getPositionY(), TrickCallouts::kHighestY);
            }
        }
        const float newest = callouts->getChildren().back()->getPositionY();
        if (row.over)
        {
            EXPECT_GT(newest, row.bikeY);
        }
        else
        {
            EXPECT_LT(callouts->getChildren().front()->getPositionY(), row.bikeY) << "the whole stack under the bike";
        }
    }
}

// Round figures come every few seconds of a ride: each is said by the same label, its text set
// anew, and it pops, holds and fades like any word; a mark while the last one is still up gets a
// label of its own, so neither is cut short.
TEST_F(Feedback, DistanceMarksReuseOneLabel)
{
    engine::RefPtr<TrickCallouts> callouts(TrickCallouts::create());
    ASSERT_NE(callouts.get(), nullptr);
    const engine::Vec2 bike(640.0f, 300.0f);
    const float life = TrickCallouts::kPopSeconds + TrickCallouts::kHoldSeconds + TrickCallouts::kFadeSeconds;
    callouts->showMark("1000!", bike, "milestone.mp3");
    ASSERT_EQ(callouts->getChildrenCount(), 1u);
    const auto* first = dynamic_cast<const engine::Label*>(callouts->getChildren().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(), "1000!");
    callouts->update(TrickCallouts::kPopSeconds + TrickCallouts::kHoldSeconds + TrickCallouts::kFadeSeconds / 2.0f);
    EXPECT_NEAR(first->getOpacity(), 128, 2) << "half way through its fade";
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f);

    callouts->showMark("NEW BEST!", bike, "new_best.mp3");
    ASSERT_EQ(callouts->getChildrenCount(), 2u) << "the first mark is still fading";
    EXPECT_NE(callouts->getChildren().back(), first);
    callouts->update(life);
    EXPECT_EQ(callouts->getChildrenCount(), 0u) << "both gone once their time is up";

    callouts->showMark("2000!", bike, "milestone.mp3");
    ASSERT_EQ(callouts->getChildrenCount(), 1u);
    EXPECT_EQ(callouts->getChildren().front(), first) << "the mark label again";
    EXPECT_EQ(first->getString(), "2000!");
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_FLOAT_EQ(first->getScale(), 0.3f) << "popping up from small again";
}

// A scripted ride: a back flip, a roof touched twice, a helmet save and the landing of that jump.
// The sound log names each of their sounds once, in the frame of its event, and a second touch of
// the roof while its word is up counts on that word.
TEST_F(Feedback, AScriptedRideNamesEachNewSoundOnceInTheFrameOfItsEvent)
{
    SavedKeys::set(SavedKeys::avalhelemet, 1);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    engine::Director* director = engine::Director::getInstance();
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    frames(1);
    heard();
    // The frame number every call made while the next frame runs carries: the frames run before it.
    const auto nextFrame = [&] { return director->getTotalFrames(); };

    std::map<std::string, uint64_t> expected;
    expected["trick_flip.mp3"] = nextFrame();
    turnRig(357.5f);
    frames(1);
    expected["roof_touch.mp3"] = nextFrame();
    placeProbe("backtire", Hill::kRoofTag, -400.0f);
    frames(1);
    placeProbe("fronttire", Hill::kRoofTag, -420.0f);
    frames(1);
    expected["helmet_save.mp3"] = nextFrame();
    placeProbe("headdata", Hill::kRoadTag, -440.0f);
    frames(1);
    frames(3);
    expected["trick_combo.mp3"] = nextFrame();
    RideProbe::frontoffroad(*ride) = false;
    RideProbe::backonroad(*ride) = true;
    frames(1);
    frames(10);

    std::map<std::string, std::vector<uint64_t>> got;
    for (const SoundLog::Entry& entry : heard())
    {
        if (entry.what == SoundLog::What::PlayEffect && expected.count(entry.file) != 0)
        {
            got[entry.file].push_back(entry.frame);
        }
    }
    for (const auto& [file, frame] : expected)
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(got[file], std::vector<uint64_t>{frame});
    }
    EXPECT_EQ(ride->view().rooftouches(), 2) << "both touches count";
    const std::vector<std::string> shown = words(*ride);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ROOF TOUCH! X2"), shown.end());
    EXPECT_TRUE(ride->view().rideactive()) << "the helmet saved the rider";
}

// Round figures of the counter and the best distance, each said once.
TEST(DistanceMarks, SaysEachRoundFigureAndTheBestDistanceOnce)
{
    DistanceMarks marks(1500);
    struct Step
    {
        int shown;
        const char* word;
    };
    const Step steps[] = {{10, nullptr},   {999, nullptr},  {1003, "1000!"}, {1200, nullptr}, {1501, "NEW BEST!"},
                          {1700, nullptr}, {2000, "2000!"}, {4100, "4000!"}, {4900, nullptr}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.shown);
        const std::optional<DistanceMarks::Mark> mark = marks.passed(step.shown);
        EXPECT_EQ(mark.has_value(), step.word != nullptr);
        if (mark && step.word != nullptr)
        {
            EXPECT_EQ(mark->word, step.word);
        }
    }
    DistanceMarks first(0);
    EXPECT_FALSE(first.passed(5).has_value()) << "no best to beat on a first ride";
}

} // namespace
