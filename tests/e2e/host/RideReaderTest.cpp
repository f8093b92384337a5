#include "host/desktop/RideReader.h"

#include <gtest/gtest.h>

#include "RideFixture.h"

#include "Classes/HillView.h"

namespace
{

// What the autopilot reads of a real ride stops at the screen's edge: a spike or a low roof just
// beyond it is not there for the bot, the same a little inside it is, at the distance it really is.
class RideReaderTest : public RideFixture
{
};

TEST_F(RideReaderTest, SeesNothingBeyondTheScreen)
{
    MainScene* scene = startRide();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getHill(), nullptr);
    Hill& hill = *scene->getHill();
    const float k = MainScene::kPointsPerMetre;
    const std::optional<host::RideView> before = host::readRide();
    ASSERT_TRUE(before && before->active);
    // The camera keeps the rider at the middle of the screen at most, so the rider sees at least
    // half a screen ahead and no more than a whole one.
    EXPECT_GE(before->sightAhead, scene->view().visiblesize().width / 2.0f / k - 1.0f);
    EXPECT_LE(before->sightAhead, scene->view().visiblesize().width / k);
    EXPECT_GT(before->spikeAhead, 1.0e5f) << "the flat course has no spikes";
    EXPECT_GT(before->lowRoofHeight, 10.0f);

    const float chassisX = scene->view().chassis()->GetPosition().x;
    const float wheelX = scene->view().backtyre()->GetPosition().x;
    const float edge = chassisX + before->sightAhead;
    const float groundY = hill.view().groundPoints().front().y;
    auto lowerRoofFrom = [&](float fromMetres)
    {
        for (engine::Vec2& p : RideProbe::roofPoints(hill))
        {
            if (p.x >= fromMetres * k)
            {
                p.y = groundY + 3.0f * k;
            }
        }
    };

    RideProbe::obstaclePoints(hill) = {engine::Vec2((edge + 2.0f) * k, groundY)};
    lowerRoofFrom(edge + 2.0f);
    const std::optional<host::RideView> beyond = host::readRide();
    ASSERT_TRUE(beyond);
    EXPECT_GT(beyond->spikeAhead, 1.0e5f) << "a spike 2 m past the screen's edge";
    EXPECT_GT(beyond->lowRoofHeight, 10.0f) << "a low roof 2 m past the screen's edge";

    RideProbe::obstaclePoints(hill) = {engine::Vec2((edge - 3.0f) * k, groundY)};
    lowerRoofFrom(edge - 3.0f);
    const std::optional<host::RideView> inside = host::readRide();
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->spikeAhead, edge - 3.0f - wheelX, 0.01f);
    EXPECT_NEAR(inside->lowRoofHeight, 3.0f, 0.05f);
    // Looked at metre by metre, from where the roof comes down to the screen's edge.
    EXPECT_GE(inside->lowRoofAhead, before->sightAhead - 4.0f);
    EXPECT_LE(inside->lowRoofAhead, before->sightAhead);
}

} // namespace
