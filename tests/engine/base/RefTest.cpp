/*
 * Checks the reference counts behind retain, release, autorelease and RefPtr by watching when
 * objects die. Tracked counts its living instances in a static, so a test can see a destruction
 * without touching the freed object. That count is shared by the tests, so each has to bring it
 * back to 0 for the next.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

namespace
{

struct Tracked : engine::Ref
{
    static int alive;
    int initArgument = -1;
    Tracked()
    {
        ++alive;
    }
    ~Tracked() override
    {
        --alive;
    }
    bool init(int argument)
    {
        initArgument = argument;
        return argument >= 0;
    }
};
int Tracked::alive = 0;

// A destructor that autoreleases another object while the pool is being cleared.
struct Chained : engine::Ref
{
    ~Chained() override
    {
        (new Tracked())->autorelease();
    }
};

TEST(Ref, CreatedObjectLivesUntilThePoolClearsUnlessRetained)
{
    engine::AutoreleasePool::shared().clear();
    Tracked* kept = engine::makeAutoreleased<Tracked>(7);
    Tracked* dropped = engine::makeAutoreleased<Tracked>(8);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(kept->initArgument, 7);
    kept->retain();
    EXPECT_EQ(Tracked::alive, 2);

    engine::AutoreleasePool::shared().clear();
    EXPECT_EQ(Tracked::alive, 1);
    // The pool's reference went with clear(); the one left comes from retain().
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, FailedInitGivesNothingAndLeaksNothing)
{
    EXPECT_EQ(engine::makeAutoreleased<Tracked>(-1), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 0u);
}

TEST(Ref, PoolReleasesObjectsAutoreleasedByDestructorsDuringClear)
{
    (new Chained())->autorelease();
    // The Tracked object joins the pool while clear() is running, so clear() must go on until the
    // pool is empty.
    engine::AutoreleasePool::shared().clear();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 0u);
}

TEST(Ref, RefPtrRetainsAndReleases)
{
    auto* object = new Tracked();
    {
        engine::RefPtr<Tracked> first(object);
        engine::RefPtr<Tracked> second = first;
        // One reference belongs to the creator and one to each RefPtr; the move below hands one
        // over without adding any.
        EXPECT_EQ(object->referenceCount(), 3u);
        engine::RefPtr<Tracked> moved = std::move(second);
        EXPECT_EQ(object->referenceCount(), 3u);
    }
    EXPECT_EQ(object->referenceCount(), 1u);
    object->release();
    EXPECT_EQ(Tracked::alive, 0);
}

} // namespace
