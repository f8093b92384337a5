#include "tests/game/rigs/RigWorld.h"

#include "Classes/Hill.h"
#include "Classes/SegmentLibraryValidator.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The monster never lets go of its drive, so it meets every climb, crest, kicker, spike and low roof
// of the course at full speed. Here it rides each segment of the shipped segment library on its own,
// from a running start, the way the course strings them together.
namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using rigtest::RigWorld;

constexpr float kPointsPerMetre = 32.0f;
// Metres of flat ground before the segment, for the monster to come to it at speed, and after it.
constexpr float kRunUp = 150.0f;
constexpr float kRunOut = 40.0f;
// Radians either way past which the monster is on its nose, its tail or its back.
constexpr float kTipped = 1.2f;
// The slowest average over the segment that still counts as getting over it, of its top speed.
constexpr float kLeastPace = 0.35f;

// One line of a segment in metres, moved by `shift` and cleared of points too close for a chain.
std::vector<b2Vec2> readLine(const ValueMap& segment, const char* key, b2Vec2 shift)
{
    std::vector<b2Vec2> points;
    const Value* list = segment.find(key);
    if (list == nullptr || list->type() != Value::Type::Vector)
    {
        return points;
    }
    for (const Value& entry : list->asValueVector())
    {
        const ValueMap& point = entry.asValueMap();
        const std::optional<float> x = SegmentLibraryValidator::parseNumber(point.at("x"));
        const std::optional<float> y = SegmentLibraryValidator::parseNumber(point.at("y"));
        if (!x || !y)
        {
            continue;
        }
        const b2Vec2 p(*x / kPointsPerMetre + shift.x, *y / kPointsPerMetre + shift.y);
        if (points.empty() || p.x - points.back().x > 0.05f)
        {
            points.push_back(p);
        }
    }
    return points;
}

// The line with a flat run-up before it and a flat run-out after it, from x 0.
std::vector<b2Vec2> withRunUpAndOut(std::vector<b2Vec2> line)
{
    line.insert(line.begin(), b2Vec2(0.0f, line.front().y));
    line.push_back(b2Vec2(line.back().x + kRunOut, line.back().y));
    return line;
}

// The segment's spikes, each the terrain's own outline around its point (metres).
void addSpikes(RigWorld& rig, const std::vector<b2Vec2>& points)
{
    for (const b2Vec2& point : points)
    {
        b2BodyDef def;
        def.position = point;
        b2Body* body = rig.world().CreateBody(&def);
        for (size_t i = 0; i + 1 < Hill::kSpikeOutline.size(); ++i)
        {
            b2EdgeShape edge;
            edge.SetTwoSided(Hill::kSpikeOutline[i], Hill::kSpikeOutline[i + 1]);
            b2FixtureDef fixture;
            fixture.shape = &edge;
            fixture.friction = 0.2f;
            body->CreateFixture(&fixture);
        }
    }
}

TEST(RigCourse, TheMonsterGetsOverEverySegmentOnItsWheels)
{
    const ValueMap root =
        engine::FileUtils::getInstance()->getValueMapFromFile(rigtest::assetsDir() + "/Difficult.plist");
    const Value* library = root.find("Difficult");
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->type(), Value::Type::Vector);
    const ValueVector& segments = library->asValueVector();
    ASSERT_GE(segments.size(), 3u);

    for (size_t index = 0; index < segments.size(); ++index)
    {
        const ValueMap& segment = segments[index].asValueMap();
        // The segment's first ground point goes where the monster's file stands it on the ground.
        const std::vector<b2Vec2> raw = readLine(segment, "down_coor", b2Vec2(0.0f, 0.0f));
        ASSERT_GE(raw.size(), 2u) << "segment " << index;
        const b2Vec2 shift(kRunUp - raw.front().x, rigtest::kGroundY - raw.front().y);
        const std::vector<b2Vec2> ground = withRunUpAndOut(readLine(segment, "down_coor", shift));
        const std::vector<b2Vec2> roof = readLine(segment, "up_coor", shift);
        const std::vector<b2Vec2> spikes = readLine(segment, "obs", shift);
        const float segmentEnd = ground[ground.size() - 2].x;

        for (int type : {0, 2})
        {
            SCOPED_TRACE("segment " + std::to_string(index) + " at " +
                         std::to_string(static_cast<int>(rigtest::kMonsterSpeeds[type])) + " rad/s");
            RigWorld rig(rigtest::kBikeFiles[type]);
            ASSERT_TRUE(rig.loadMonster()) << rig.error();
            for (const engine::RubeScene::Body& body : rig.bikeScene().bodies())
            {
                rig.world().DestroyBody(body.body);
            }
            rig.addGround(ground);
            addSpikes(rig, spikes);
            if (roof.size() >= 2)
            {
                rig.addRoof(withRunUpAndOut(roof));
            }
            b2Body* body = rig.monster("mainbody");
            const b2Body* wheel = rig.monsterJoint("joint0")->GetBodyB();
            const float topSpeed = rigtest::kMonsterSpeeds[type] * wheel->GetFixtureList()->GetShape()->m_radius;

            rig.run(0.5f);
            rig.setMonsterSpeed(rigtest::kMonsterSpeeds[type]);
            // Up to speed on the run-up, then the segment itself against the clock.
            for (int step = 0; step < 60 * 30 && body->GetPosition().x < kRunUp - 5.0f; ++step)
            {
                rig.step();
            }
            ASSERT_GT(body->GetLinearVelocity().x, 0.8f * topSpeed) << "not up to speed on the flat";
            const float allowed = (segmentEnd - body->GetPosition().x) / (kLeastPace * topSpeed);
            float tilt = 0.0f;
            float seconds = 0.0f;
            while (body->GetPosition().x < segmentEnd && seconds < allowed)
            {
                rig.step();
                seconds += 1.0f / 60.0f;
                tilt = std::max(tilt, std::fabs(body->GetAngle()));
            }
            EXPECT_LT(tilt, kTipped) << "tipped over";
            EXPECT_GE(body->GetPosition().x, segmentEnd)
                << "stalled at x " << body->GetPosition().x - kRunUp << " m of " << segmentEnd - kRunUp;
        }
    }
}

} // namespace
