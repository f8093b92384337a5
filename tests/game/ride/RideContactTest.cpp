/*
 * Checks what each kind of contact does to a running ride. A test places probes, pairs of
 * overlapping bodies with chosen tags, runs a frame so the physics step reports the contact, and
 * then reads the ride's view, the saved keys and the played effects. The ride acts on a contact in
 * two stages: flags and counters change during the step, and joints and motors change later in the
 * same update. Effects left from earlier must be taken before the contact under test, or they
 * would be counted with it.
 */
#include "RideFixture.h"

#include "Classes/HillView.h"
#include "Classes/HudLayer.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/BodyTag.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

// The contact rules of the ride, through real contacts: two tagged bodies made to overlap in the
// ride's own world, reported by b2World::Step inside the ride's update.
namespace
{

using Effects = std::vector<std::string>;

// Walks the joints attached to the rider's back. Both the type and the body at the far end must
// match, since the back can have other joints.
bool weldedToCutter(MainScene& ride)
{
    for (const b2JointEdge* edge = ride.view().back()->GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (edge->joint->GetType() == e_weldJoint && edge->other == ride.view().monscutter())
        {
            return true;
        }
    }
    return false;
}

// A removed joint is seen as a null entry in the ride's list, so one remaining pointer makes this
// false.
bool riderJointsGone(const MainScene& ride)
{
    return std::all_of(ride.view().riderjoints().begin(), ride.view().riderjoints().end(),
                       [](b2Joint* j) { return j == nullptr; });
}

// The cast is unchecked, so the joint passed in must be a wheel joint, as the monster's motor
// joint is.
float motorSpeed(const b2Joint* joint)
{
    return static_cast<const b2WheelJoint*>(joint)->GetMotorSpeed();
}

using ContactRules = RideFixture;

TEST_F(ContactRules, EachTagPairHasItsEffectInEitherOrder)
{
    // What a row checks besides the fatal outcome.
    enum class Then
    {
        Nothing,
        FrontOnRoad,
        BackOnRoad,
        RoofTouch,
        Extend,
        Welded,
        // The motor speed reads 0 after the frame.
        MonsterStopped,
        // The motor still turns after the frame, but the ride has scheduled "slowdownmons".
        MonsterHeld,
    };
    struct Row
    {
        const char* name;
        const char* a;
        const char* b;
        // The exact effects in the order played; an empty list means the contact must be silent.
        Effects sounds;
        bool fatal;
        // The expected crash and monster death counts. A fatal row can leave both at 0, as the
        // back on the roof does.
        int kbc;
        int kbd;
        Then then;
    };
    const Row rows[] = {
        {"front tyre on the road", "fronttire", "road", {}, false, 0, 0, Then::FrontOnRoad},
        {"head on the road, no helmet", "headdata", "road", {"neckbreak.mp3"}, true, 1, 0, Then::MonsterHeld},
        {"head on the roof, no helmet", "headdata", "terrin", {"neckbreak.mp3"}, true, 1, 0, Then::MonsterHeld},
        {"cutter on the back", "breakjoint", "breakjoint_mons", {"neckbreak.mp3"}, true, 0, 1, Then::Welded},
        {"cutter on the head", "headdata", "breakjoint_mons", {"neckbreak.mp3"}, true, 0, 1, Then::Welded},
        {"monster runs over the back",
         "breakjoint",
         "breakjoint_monswholebody",
         {"neckbreak.mp3"},
         true,
         0,
         1,
         Then::MonsterStopped},
        {"monster runs over the head",
         "headdata",
         "breakjoint_monswholebody",
         {"crash2.mp3"},
         true,
         0,
         1,
         Then::MonsterStopped},
        {"back on the road", "breakjoint", "road", {"crash2.mp3"}, true, 1, 0, Then::MonsterHeld},
        {"back on the roof", "breakjoint", "terrin", {"crash2.mp3"}, true, 0, 0, Then::MonsterHeld},
        {"back tyre on the roof", "backtire", "terrin", {}, false, 0, 0, Then::RoofTouch},
        {"front tyre on the roof", "fronttire", "terrin", {}, false, 0, 0, Then::RoofTouch},
        {"back reaches the extend marker", "extend", "breakjoint", {}, false, 0, 0, Then::Extend},
        {"back tyre on the road", "backtire", "road", {}, false, 0, 0, Then::BackOnRoad},
        {"back tyre on spikes", "backtire", "spikes", {"crash2.mp3"}, true, 0, 0, Then::MonsterHeld},
        {"back on spikes", "breakjoint", "spikes", {"crash2.mp3"}, true, 1, 0, Then::MonsterHeld},
        {"head on spikes", "headdata", "spikes", {"crash2.mp3"}, true, 1, 0, Then::MonsterHeld},
        {"no rule for the pair", "road", "terrin", {}, false, 0, 0, Then::Nothing},
        {"a body without a tag", "breakjoint", nullptr, {}, false, 0, 0, Then::Nothing},
    };
    for (const Row& row : rows)
    {
        // Box2D decides which fixture of a contact is A and which is B, so a rule must work with
        // the tags either way round.
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (swapped ? " (swapped)" : ""));
            // Without a new store, "kbc" saved by an earlier fatal row would still be there when a
            // harmless row expects it missing.
            freshStore();
            MainScene* ride = startRide();
            ASSERT_NE(ride, nullptr);
            ASSERT_TRUE(ride->view().rigready());
            // The front wheel leaves a piece of road, so the row's own contact may put it back on.
            const Probe wheel = placeProbe("fronttire", "road", -300.0f);
            // The touch has to begin in a step before it can end; removing the probe then leaves
            // frontoffroad true.
            frames(1);
            removeProbe(wheel);
            ASSERT_TRUE(ride->view().frontoffroad());
            // A value the ride would not reach in these two frames, so finding 3 in the store
            // shows that this counter was saved.
            RideProbe::backflips(*ride) = 3;
            // Gives the motor a speed other than 0, so that a 0 after the contact can be put down
            // to the rule.
            static_cast<b2WheelJoint*>(RideProbe::monsjoint0(*ride))->SetMotorSpeed(-5.0f);
            const size_t groundBefore = ride->getHill()->view().groundPoints().size();
            playedEffects();

            if (swapped)
            {
                // The first tag goes to the moving body and the second to the resting one, so
                // swapping also swaps which of the two moves.
                placeProbe(row.b, row.a);
            }
            else
            {
                placeProbe(row.a, row.b);
            }
            frames(1);

            EXPECT_EQ(playedEffects(), row.sounds);
            EXPECT_EQ(ride->view().rideactive(), !row.fatal);
            EXPECT_EQ(ride->view().breakrider(), row.fatal);
            EXPECT_EQ(ride->isScheduled("gameover"), row.fatal);
            EXPECT_EQ(ride->view().killedbycrash(), row.kbc);
            EXPECT_EQ(ride->view().killedbymonster(), row.kbd);
            // The statistics are saved at the fatal contact, and only then.
            engine::SettingsStore* store = engine::SettingsStore::getInstance();
            EXPECT_EQ(store->contains("kbc"), row.fatal);
            if (row.fatal)
            {
                EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), row.kbc);
                EXPECT_EQ(SavedKeys::get(SavedKeys::kbd), row.kbd);
                EXPECT_EQ(SavedKeys::get(SavedKeys::backflip), 3);
            }

            EXPECT_EQ(ride->view().frontoffroad(), row.then != Then::FrontOnRoad);
            EXPECT_EQ(ride->view().backonroad(), row.then == Then::BackOnRoad);
            EXPECT_EQ(ride->view().rooftouches(), row.then == Then::RoofTouch ? 1 : 0);
            // One roof contact raises the count to 1 but does not by itself set rooftouched in
            // that frame.
            EXPECT_FALSE(ride->view().rooftouched());
            EXPECT_FALSE(ride->view().limitreached());
            EXPECT_EQ(ride->getHill()->view().groundPoints().size() > groundBefore, row.then == Then::Extend);
            // The contact came inside this frame's step; the rest of the same update carried out
            // its requests: the rider off the bike, the monster welded to it, stopped or held.
            EXPECT_FALSE(ride->view().weldmonster());
            EXPECT_FALSE(ride->view().slowmonster());
            EXPECT_EQ(riderJointsGone(*ride), row.fatal);
            EXPECT_EQ(weldedToCutter(*ride), row.then == Then::Welded);
            // From -5 the speed must fall to 0 for a welded or stopped monster and stay different
            // from 0 in the other rows, held ones included.
            EXPECT_EQ(motorSpeed(ride->view().monsjoint0()) == 0.0f,
                      row.then == Then::MonsterStopped || row.then == Then::Welded);
            EXPECT_EQ(ride->isScheduled("slowdownmons"), row.then == Then::MonsterHeld);
        }
    }
}

// Two helmets: each head strike spends one and the head is safe while it falls (5 s); the strike
// after the last one ends the ride as a neck break.
TEST_F(ContactRules, HelmetsAreSpentOneAtATimeAndThenTheNeckBreaks)
{
    // Set before the ride starts, so the rider wears a helmet from the first frame.
    SavedKeys::set(SavedKeys::avalhelemet, 2);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    EXPECT_TRUE(ride->view().helmet()->isVisible());
    EXPECT_FALSE(ride->view().sparehelmet()->isVisible()) << "shown from its first fall";
    frames(1);
    float x = -400.0f;
    // Each strike lands 10 further left, at -400, -410, -420 and -430, because earlier probes stay
    // in the world and must not touch the new one.
    const auto strike = [&](const char* ground)
    {
        placeProbe("headdata", ground, x);
        x -= 10.0f;
        frames(1);
    };

    strike("road");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 1);
    EXPECT_EQ(ride->view().helmetsused(), 1);
    EXPECT_FALSE(ride->view().helmetready());
    EXPECT_TRUE(ride->view().rideactive());
    EXPECT_TRUE(ride->view().helmet()->isVisible());
    HudLayer* shown = hud();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->helmetLabel, nullptr);
    EXPECT_EQ(shown->helmetLabel->getString(), "1");
    EXPECT_TRUE(ride->view().sparehelmet()->isVisible());
    EXPECT_EQ(ride->view().sparehelmet()->getPosition(), ride->view().helmet()->getPosition());
    const float fallFrom = ride->view().sparehelmet()->getPositionY();

    seconds(2.0f);
    EXPECT_LT(ride->view().sparehelmet()->getPositionY(), fallFrom);
    strike("terrin");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 1) << "a strike while the helmet falls does nothing";
    EXPECT_EQ(ride->view().helmetsused(), 1);

    // Together with the 2 s above this makes 5.1 s, just past the 5 s fall, so the next strike
    // counts again.
    seconds(3.1f);
    EXPECT_TRUE(ride->view().helmetready());
    EXPECT_NEAR(ride->view().sparehelmet()->getPositionY(), -360.0f, 0.5f);
    strike("road");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 0);
    EXPECT_EQ(ride->view().helmetsused(), 2);
    // The worn helmet disappears with the last one in stock; after the first strike it stayed, as
    // one was left.
    EXPECT_FALSE(ride->view().helmet()->isVisible());
    ASSERT_EQ(hud(), shown) << "the ride's HUD is gone";
    EXPECT_EQ(shown->helmetLabel->getString(), "0");
    EXPECT_TRUE(ride->view().rideactive());

    // Lets the second helmet finish its fall. A strike during it would be ignored and the ride
    // would go on.
    seconds(5.1f);
    playedEffects();
    strike("road");
    EXPECT_EQ(playedEffects(), Effects{"neckbreak.mp3"});
    EXPECT_FALSE(ride->view().rideactive());
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::usehelmet), 2);
}

TEST_F(ContactRules, OnlyTheFirstOfTwoFatalContactsInOneStepCounts)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    playedEffects();
    // One pair counts as a monster death and the other as a crash. Which is reported first is up
    // to the physics step, so the checks accept either as long as the two counts add up to 1.
    placeProbe("breakjoint", "breakjoint_mons", -400.0f);
    placeProbe("breakjoint", "road", -420.0f);
    frames(1);

    EXPECT_EQ(ride->view().killedbymonster() + ride->view().killedbycrash(), 1);
    EXPECT_EQ(playedEffects().size(), 1u);
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbd), ride->view().killedbymonster());
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), ride->view().killedbycrash());

    // One end sequence: one photo.
    seconds(1.5f);
    const Effects effects = playedEffects();
    // A second end sequence would play the camera sound again.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "cameracap.mp3"), 1);
}

// A caught rider stays welded to the cutter while the countdown tick drives the monster on, until
// the world freezes 1.3 s after the catch.
TEST_F(ContactRules, TheMonsterDragsTheCaughtRiderUntilTheFreeze)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    // The finger goes down before the catch and stays down until the last check, so the whole drag
    // happens under a held touch.
    input->dispatchTouchBegan(1, engine::Vec2(960.0f, 360.0f));
    placeProbe("headdata", "breakjoint_mons");
    frames(1);
    ASSERT_TRUE(weldedToCutter(*ride));
    // The weld stops the motor in the frame of the catch; the countdown tick sets it going again
    // later.
    EXPECT_EQ(motorSpeed(ride->view().monsjoint0()), 0.0f);

    seconds(0.4f);
    EXPECT_EQ(motorSpeed(ride->view().monsjoint0()), -68.0f) << "the tick drives the monster again";
    EXPECT_TRUE(weldedToCutter(*ride));
    // Now 1.4 s after the catch, past the freeze at 1.3 s. The frozen ride no longer gets updates,
    // but the weld is still in place.
    seconds(1.0f);
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isUpdateScheduled(ride));
    EXPECT_TRUE(weldedToCutter(*ride));
    input->dispatchTouchEnded(1, engine::Vec2(960.0f, 360.0f));
}

// A tyre on two pieces of road at once (two edges of a chain, two terrain bodies at their seam) is
// off the road only when it has left both.
TEST_F(ContactRules, AWheelLeavesTheRoadWhenItsLastRoadContactEnds)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    b2World& world = RideProbe::world(*ride);
    for (const char* tyre : {"backtire", "fronttire"})
    {
        SCOPED_TRACE(tyre);
        const Probe first = placeProbe(tyre, "road", -400.0f);
        b2BodyDef def;
        // A body definition is static unless told otherwise, so this 1 by 1 box stays where it is,
        // over the tyre, as a second piece of road.
        def.position.Set(-400.0f, 10.0f);
        b2Body* second = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        second->CreateFixture(&shape, 1.0f);
        engine::setBodyTag(*second, "road");
        frames(1);
        // The two flags have opposite senses: backonroad is true on the road, frontoffroad is true
        // off it.
        const auto onRoad = [&]
        { return std::string(tyre) == "backtire" ? ride->view().backonroad() : !ride->view().frontoffroad(); };
        ASSERT_TRUE(onRoad());

        // Destroying a body ends its contacts at once, so the flags can be read without another
        // frame. With two road contacts, the first removal leaves one and the second leaves none.
        world.DestroyBody(first.resting);
        EXPECT_TRUE(onRoad()) << "still on the second piece";
        world.DestroyBody(second);
        EXPECT_FALSE(onRoad());
        // Clears the tyre away, since the next round places its own probe at the same spot.
        world.DestroyBody(first.moving);
    }
}

// Once the ride is over new contacts do nothing, but wheels leaving the road still say so.
TEST_F(ContactRules, AfterTheEndOnlyTheEndOfWheelContactsCounts)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    // The probes of this test stand 20 apart, so each body meets its own partner and not a
    // neighbour's.
    const Probe front = placeProbe("fronttire", "road", -400.0f);
    const Probe backTyre = placeProbe("backtire", "road", -420.0f);
    frames(1);
    ASSERT_FALSE(ride->view().frontoffroad());
    ASSERT_TRUE(ride->view().backonroad());

    // A head on spikes is fatal and ends the ride while both wheels are still on the road.
    placeProbe("headdata", "spikes", -440.0f);
    frames(1);
    ASSERT_FALSE(ride->view().rideactive());
    const int roofTouches = ride->view().rooftouches();
    // During a live ride these two pairs would add a roof touch and a monster death; here both
    // counts must stay as they are.
    placeProbe("fronttire", "terrin", -460.0f);
    placeProbe("breakjoint", "breakjoint_mons", -480.0f);
    frames(1);
    EXPECT_EQ(ride->view().rooftouches(), roofTouches);
    EXPECT_EQ(ride->view().killedbymonster(), 0);

    // Ends both road contacts after the ride is over. If these were ignored like new contacts, the
    // flags would go on reporting wheels on the road.
    removeProbe(front);
    removeProbe(backTyre);
    EXPECT_TRUE(ride->view().frontoffroad());
    EXPECT_FALSE(ride->view().backonroad());
}

} // namespace
