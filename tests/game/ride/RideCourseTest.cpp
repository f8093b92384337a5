#include "RideFixture.h"

#include "Classes/Achievement.h"
#include "Classes/CourseProbe.h"
#include "Classes/Hill.h"
#include "Classes/MonsterKeeper.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

// What the ride does with bodies the course has left: the terrain destroys its ground a screen and
// a half behind the rider and never builds it again, so nothing comes back from behind it or from
// under the ground line on its own.
namespace
{

constexpr float kPointsPerMetre = 32.0f;
constexpr float kScreenHeightMetres = 720.0f / kPointsPerMetre;

// The monster's bodies: everything joined to its main body.
std::vector<b2Body*> monsterBodies(MainScene& ride)
{
    std::vector<b2Body*> found{RideProbe::monsmainbody(ride)};
    std::set<b2Body*> seen{RideProbe::monsmainbody(ride)};
    for (size_t i = 0; i < found.size(); ++i)
    {
        for (b2JointEdge* edge = found[i]->GetJointList(); edge != nullptr; edge = edge->next)
        {
            if (seen.insert(edge->other).second)
            {
                found.push_back(edge->other);
            }
        }
    }
    return found;
}

void shiftMonster(MainScene& ride, b2Vec2 by)
{
    for (b2Body* body : monsterBodies(ride))
    {
        body->SetTransform(body->GetPosition() + by, body->GetAngle());
    }
}

float groundMetres(const MainScene& ride, float xMetres)
{
    const std::optional<float> y = CourseProbe(*ride.getHill()).groundHeightAt(xMetres * kPointsPerMetre);
    return y ? *y / kPointsPerMetre : -1e9f;
}

float liveGroundStartMetres(const MainScene& ride)
{
    return CourseProbe(*ride.getHill()).liveGroundStartX() / kPointsPerMetre;
}

class RideCourse : public RideFixture
{
protected:
    // Moves the rig right a stretch at a time (the terrain builds one body a frame) until `done`.
    void rideOnUntil(const std::function<bool()>& done)
    {
        for (int step = 0; step < 40 && !done(); ++step)
        {
            shiftRig(20.0f);
            frames(1);
        }
    }
};

bool levelsScreenRuns()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr)
    {
        return false;
    }
    const auto& children = running->getChildren();
    return std::any_of(children.begin(), children.end(),
                       [](engine::Node* n) { return dynamic_cast<Achievement*>(n) != nullptr; });
}

// The monster put back by the frame just run: wholly left of the screen, on the live ground, level
// on level ground with both wheels on it, rolling right at the speed its motors drive it or, when it
// had overtaken the rider, at the rider's pace (but never so slowly that a stopped rider waits for it).
void expectPutBack(MainScene& ride, b2WheelJoint* drive, const std::vector<b2Body*>& bodiesBefore,
                   bool atRidersPace, float riderSpeed)
{
    EXPECT_EQ(ride.view().monsterreturns(), 1);
    const float screenLeft = -ride.getPositionX();
    for (const std::unique_ptr<RUBEImageInfomons>& info : ride.view().imageinfosmons())
    {
        EXPECT_LE(info->sprite->getBoundingBox().maxX(), screenLeft) << info->name << " shows on the screen";
    }
    EXPECT_LE(ride.view().monstersprite()->getBoundingBox().maxX(), screenLeft) << "the animated saw shows";
    EXPECT_NEAR(ride.view().monsmainbody()->GetAngle(), 0.0f, 0.02f);

    const float speed = drive->GetMotorSpeed();
    ASSERT_LT(speed, 0.0f) << "the chase had started";
    for (b2WheelJoint* joint : {drive, static_cast<b2WheelJoint*>(RideProbe::monsjoint1(ride))})
    {
        const b2Body* wheel = joint->GetBodyB();
        const float radius = wheel->GetFixtureList()->GetShape()->m_radius;
        const float x = wheel->GetPosition().x;
        EXPECT_GT(x - radius, liveGroundStartMetres(ride));
        EXPECT_NEAR(wheel->GetPosition().y - radius, groundMetres(ride, x), 0.1f) << "a wheel is off the ground";
        const float driven = -speed * radius;
        const float groundSpeed = atRidersPace ? std::max(riderSpeed, MonsterKeeper::kLeastReturnSpeed) : driven;
        if (atRidersPace)
        {
            ASSERT_LT(groundSpeed, driven - 5.0f) << "the rider's pace must differ from the drive's";
        }
        EXPECT_NEAR(wheel->GetAngularVelocity(), -groundSpeed / radius, 1e-3f);
        EXPECT_NEAR(ride.view().monsmainbody()->GetLinearVelocity().x, groundSpeed, 0.5f);
        EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), speed) << "the drive is left as it was";
    }
    EXPECT_EQ(monsterBodies(ride), bodiesBefore) << "the same bodies and joints";
}

// However the monster left the chase, it comes back the same way.
TEST_F(RideCourse, AMonsterOutOfTheChaseIsPutBackJustLeftOfTheScreen)
{
    struct Case
    {
        const char* name;
        std::function<void(MainScene&)> leave;
        bool overtook;
    };
    const Case cases[] = {
        {"through the ground line",
         [](MainScene& r) { shiftMonster(r, b2Vec2(0.0f, -r.view().monsmainbody()->GetPosition().y)); }, false},
        {"behind the live ground",
         [this](MainScene& r)
         {
             const float x = r.view().monsmainbody()->GetPosition().x;
             rideOnUntil([&] { return r.view().monsterreturns() > 0; });
             ASSERT_GT(liveGroundStartMetres(r), x - 2.0f) << "the ground under the monster went";
         },
         false},
        // Put back at full speed, a monster that leapt over a stopped rider off a crest would take
        // the same leap again and again.
        {"run on past the rider off the screen",
         [](MainScene& r)
         {
             shiftMonster(
                 r,
                 b2Vec2(r.view().chassis()->GetPosition().x - r.view().monsmainbody()->GetPosition().x + 25.0f, 0.0f));
         },
         true},
    };
    for (int type = 0; type < 3; ++type)
    {
        const Case& c = cases[type];
        SCOPED_TRACE(c.name);
        MainScene* ride = startRide(type);
        ASSERT_NE(ride->view().monsmainbody(), nullptr);
        auto* drive = static_cast<b2WheelJoint*>(RideProbe::monsjoint0(*ride));
        ride->coundown(0.0f);
        const std::vector<b2Body*> bodies = monsterBodies(*ride);
        const float riderX = ride->view().chassis()->GetPosition().x;

        c.leave(*ride);
        if (ride->view().monsterreturns() == 0)
        {
            frames(1);
        }
        expectPutBack(*ride, drive, bodies, c.overtook, ride->view().chassis()->GetLinearVelocity().x);
        EXPECT_LT(ride->view().monsmainbody()->GetPosition().x, ride->view().chassis()->GetPosition().x - 10.0f);
        EXPECT_GT(ride->view().monsmainbody()->GetPosition().x, riderX - 30.0f);

        frames(30);
        EXPECT_EQ(ride->view().monsterreturns(), 1) << "once back in the chase it stays";
    }
}

TEST_F(RideCourse, AMonsterOutsideALiveRideIsLeftAlone)
{
    MainScene* ride = startRide();
    ride->coundown(0.0f);
    placeProbe("breakjoint", "road");
    frames(2);
    ASSERT_FALSE(ride->view().rideactive());
    shiftMonster(*ride, b2Vec2(0.0f, -ride->view().monsmainbody()->GetPosition().y));
    const b2Vec2 below = ride->view().monsmainbody()->GetPosition();
    frames(1);
    EXPECT_EQ(ride->view().monsterreturns(), 0);
    EXPECT_LT(ride->view().monsmainbody()->GetPosition().y, below.y + 0.1f);
}

// A bike that cannot come back ends the ride the way a crash does: the statistics saved, a
// crash marked, the photo and then the levels-and-tasks screen that pays the ride out.
TEST_F(RideCourse, ABikeThatLeftTheCourseEndsTheRideAsACrash)
{
    struct Case
    {
        const char* name;
        std::function<void(MainScene&)> leave;
        bool ends;
    };
    const Case cases[] = {
        {"below the ground line by less than a screen",
         [this](MainScene& r)
         {
             shiftRig(0.0f, groundMetres(r, r.view().chassis()->GetPosition().x) - r.view().chassis()->GetPosition().y -
                                0.8f * kScreenHeightMetres);
         },
         false},
        {"below the ground line by more than a screen",
         [this](MainScene& r)
         {
             shiftRig(0.0f, groundMetres(r, r.view().chassis()->GetPosition().x) - r.view().chassis()->GetPosition().y -
                                1.1f * kScreenHeightMetres);
         },
         true},
        {"left of the course's first point",
         [this](MainScene& r) { shiftRig(liveGroundStartMetres(r) - r.view().chassis()->GetPosition().x - 5.0f); },
         true},
        {"rolled back behind the live ground",
         [this](MainScene& r)
         {
             const float start = liveGroundStartMetres(r);
             rideOnUntil([&] { return liveGroundStartMetres(r) > start; });
             shiftRig(liveGroundStartMetres(r) - r.view().chassis()->GetPosition().x - 5.0f);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshStore();
        MainScene* ride = startRide();
        RideProbe::distance(*ride) = 480;
        playedEffects();
        c.leave(*ride);
        frames(1);
        EXPECT_EQ(ride->view().rideactive(), !c.ends);
        if (!c.ends)
        {
            continue;
        }
        const std::vector<std::string> effects = playedEffects();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "crash2.mp3"), effects.end());
        EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
        EXPECT_EQ(SavedKeys::get(SavedKeys::kbd), 0);
        EXPECT_EQ(SavedKeys::get(SavedKeys::distancecovered), ride->view().distance());
        EXPECT_GE(ride->view().distance(), 480);
        seconds(3.5f);
        EXPECT_TRUE(levelsScreenRuns());
    }
}

} // namespace
