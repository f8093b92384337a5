/*
 * Checks the scrolling scenery: a fixed sky behind three rows of three tiles that move left at
 * different speeds. Every test gets a new Background from the fixture and reads its rows directly,
 * both for positions and for the identity of the tiles. Scrolling goes through bg_update alone,
 * which moves the rows and puts a tile that has left the screen at the back of its row. The order
 * inside a row vector is thus the order on screen, and the checks depend on that.
 */
#include "Classes/Background.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using Row = std::vector<engine::RefPtr<engine::Sprite>>;

// Owns one reference to the background and borrows the shared file utilities, whose assets root is
// put back after each test.
class BackgroundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_previousRoot = files->getAssetsRoot();
        const char* assets = std::getenv("ROVASTEL_ASSETS");
        // The environment variable wins over the source tree, so the tests can run against assets
        // kept elsewhere.
        files->setAssetsRoot(assets != nullptr ? assets : ROVASTEL_SOURCE_DIR "/assets");
        m_background = Background::create();
        ASSERT_NE(m_background, nullptr);
        // Taken before the pool is cleared, since clearing it drops the pool's own hold on the new
        // object.
        m_background->retain();
        engine::AutoreleasePool::shared().clear();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so the pointer may
        // still be null.
        if (m_background != nullptr)
        {
            m_background->release();
        }
        engine::AutoreleasePool::shared().clear();
        engine::FileUtils::getInstance()->setAssetsRoot(m_previousRoot);
    }

    // Every tile touches the next: no gap, no overlap, all on the ground line.
    static void expectSeamless(const Row& row)
    {
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
        // row.
        for (size_t i = 0; i + 1 < row.size(); ++i)
        {
            EXPECT_NEAR(row[i + 1]->getPositionX(), row[i]->getPositionX() + row[i]->getContentSize().width, 1e-3f)
                << "tiles " << i << " and " << i + 1;
        }
        for (const auto& tile : row)
        {
            EXPECT_EQ(tile->getPositionY(), 0.0f);
        }
    }

    Background* m_background = nullptr;
    std::string m_previousRoot;
};

TEST_F(BackgroundTest, BuildsTheSkyAndThreeRowsSideBySideInDrawOrder)
{
    const Background& bg = *m_background;
    // One sky and three rows of three tiles make 10 children.
    ASSERT_EQ(bg.getChildrenCount(), 10u);
    const std::vector<engine::Node*>& children = bg.getChildren();
    EXPECT_EQ(children[0], bg.skySprite.get());
    for (int i = 0; i < 3; ++i)
    {
        // The sky is child 0, the far row 1 to 3, the middle row 4 to 6 and the near row 7 to 9.
        // Children share one z order, so this order of adding decides what covers what.
        EXPECT_EQ(children[static_cast<size_t>(1 + i)], bg.farRow[static_cast<size_t>(i)].get());
        EXPECT_EQ(children[static_cast<size_t>(4 + i)], bg.middleRow[static_cast<size_t>(i)].get());
        EXPECT_EQ(children[static_cast<size_t>(7 + i)], bg.nearRow[static_cast<size_t>(i)].get());
    }
    for (const engine::Node* child : children)
    {
        EXPECT_EQ(child->getLocalZOrder(), -2);
        EXPECT_EQ(child->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    }
    EXPECT_EQ(bg.skySprite->getPosition(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(bg.skySprite->getContentSize().width, 1280.0f) << "bg.png was loaded";
    for (const Row* row : {&bg.farRow, &bg.middleRow, &bg.nearRow})
    {
        EXPECT_EQ((*row)[0]->getPositionX(), 0.0f);
        // When one tile of 640 has just gone off the left edge, the other two still span 2 × 640 =
        // 1280.
        EXPECT_GE((*row)[0]->getContentSize().width, 640.0f) << "a row covers the screen";
        expectSeamless(*row);
    }
}

TEST_F(BackgroundTest, RowsScrollAtTheirSpeedsAndNeverRight)
{
    struct Case
    {
        float d;
        float far, middle, nearer;
    };
    // The rows move by 0.5, 0.75 and 1 times the size of d, so 8 gives 4, 6 and 8. The sign is
    // dropped: -8 gives the same steps to the left.
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {8.0f, 4.0f, 6.0f, 8.0f}, {-8.0f, 4.0f, 6.0f, 8.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        Background& bg = *m_background;
        const float far = bg.farRow[0]->getPositionX();
        const float middle = bg.middleRow[0]->getPositionX();
        const float nearer = bg.nearRow[0]->getPositionX();
        const float sky = bg.skySprite->getPositionX();
        bg.bg_update(c.d);
        // Old position minus new, so a positive result is a move to the left.
        EXPECT_FLOAT_EQ(far - bg.farRow[0]->getPositionX(), c.far);
        EXPECT_FLOAT_EQ(middle - bg.middleRow[0]->getPositionX(), c.middle);
        EXPECT_FLOAT_EQ(nearer - bg.nearRow[0]->getPositionX(), c.nearer);
        EXPECT_EQ(bg.skySprite->getPositionX(), sky);
    }
}

// A long ride of uneven frames: tiles leave on the left and reappear on the right within the
// frame, touching their new left neighbour; the rows always cover the screen.
TEST_F(BackgroundTest, TilesRecycleSeamlesslyAndTheRowsCoverTheScreen)
{
    Background& bg = *m_background;
    // A fixed seed makes the uneven frames the same on every run.
    engine::Random random(3);
    const engine::Sprite* firstNear = bg.nearRow[0].get();
    bool recycled = false;
    for (int frame = 0; frame < 3000; ++frame)
    {
        const float d = static_cast<float>(random.uniform(4000)) / 100.0f;
        const engine::Sprite* leftmost = bg.nearRow[0].get();
        // Worked out before the update, from the position the tile starts the frame with. A tile
        // at exactly minus its width does not count as leaving yet.
        const bool leaving = leftmost->getPositionX() < -leftmost->getContentSize().width;
        bg.bg_update(d);
        if (leaving)
        {
            // The same sprite object has to turn up at the back, which rules out a new tile made
            // in its place.
            ASSERT_EQ(bg.nearRow.back().get(), leftmost) << "frame " << frame;
            recycled = recycled || leftmost == firstNear;
        }
        for (const Row* row : {&bg.farRow, &bg.middleRow, &bg.nearRow})
        {
            ASSERT_EQ(row->size(), 3u);
            expectSeamless(*row);
            const engine::Sprite* last = row->back().get();
            ASSERT_GE(last->getPositionX() + last->getContentSize().width, 1280.0f) << "gap at the right edge";
            ASSERT_LE((*row)[0]->getPositionX(), 0.0f) << "gap at the left edge";
        }
        // The checks in expectSeamless do not stop the test, so this ends the ride at the first
        // bad frame instead of repeating the failure for the rest of the 3000.
        if (testing::Test::HasFailure())
        {
            FAIL() << "frame " << frame;
        }
    }
    // Without this the test could pass on a ride too short to bring the first near tile round.
    EXPECT_TRUE(recycled);
    EXPECT_EQ(bg.getChildrenCount(), 10u) << "scrolling makes and frees nothing";
}

} // namespace
