/*
 * Feeds lists of words to host::parseRideGoals and checks the fields it fills, the text
 * host::describeRideGoals makes of them, and the message given for a refused list. One goals
 * object and one error string go through the accepted lists in turn; the refused lists then run in
 * a table, against copies of a preset ride.
 */
#include "host/desktop/RideGoalsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using host::RideGoals;

// The words the driver's `goals` command takes: each key sets its own field, the rest keep the
// defaults, and what is refused leaves the goals as they were and says why.
TEST(RideGoalsText, ParsesEachKeyAndRefusesWhatIsWrong)
{
    RideGoals goals;
    std::string error;
    ASSERT_TRUE(host::parseRideGoals({"backflips=2", "frontflips=1", "wheelies=3", "longestwheelie=50", "stoppies=4",
                                      "roof=5", "helmets=1", "slowmotions=2", "mindistance=100", "maxdistance=900",
                                      "end=monster", "avoidmonster"},
                                     goals, error))
        << error;
    EXPECT_EQ(goals.backFlips, 2);
    EXPECT_EQ(goals.frontFlips, 1);
    EXPECT_EQ(goals.wheelies, 3);
    EXPECT_EQ(goals.longestWheelie, 50);
    EXPECT_EQ(goals.stoppies, 4);
    EXPECT_EQ(goals.roofTouches, 5);
    EXPECT_EQ(goals.helmetsToUse, 1);
    EXPECT_EQ(goals.slowMotions, 2);
    EXPECT_EQ(goals.minDistance, 100);
    EXPECT_EQ(goals.maxDistance, 900);
    EXPECT_TRUE(goals.endByMonster);
    EXPECT_FALSE(goals.endByCrash);
    EXPECT_TRUE(goals.avoidMonster);
    // The description gives the accepted words back in the same order, joined by single spaces.
    EXPECT_EQ(host::describeRideGoals(goals), "backflips=2 frontflips=1 wheelies=3 longestwheelie=50 stoppies=4 "
                                              "roof=5 helmets=1 slowmotions=2 mindistance=100 maxdistance=900 "
                                              "end=monster avoidmonster");

    // The goals still hold the words parsed above, so this also shows that a successful parse
    // starts from the defaults instead of adding to what was there.
    ASSERT_TRUE(host::parseRideGoals({}, goals, error)) << "no words: ride as far as possible";
    EXPECT_EQ(host::describeRideGoals(goals), host::describeRideGoals(RideGoals{}));

    struct Case
    {
        std::vector<std::string> words;
        const char* named; // a part of the error text
    };
    const Case refused[] = {
        {{"flips=1"}, "unknown goal flips"},
        {{"backflips"}, "backflips"},
        {{"backflips="}, "backflips="},
        {{"backflips=-1"}, "from 0"},
        {{"maxdistance=-2"}, "from -1"},
        {{"roof=2x"}, "roof=2x"},
        {{"roof=99999999999"}, "roof="},
        {{"end=never"}, "crash, monster or ride"},
        {{"wheelies=1", "bogus=1"}, "bogus"},
    };
    // The last refused list opens with a valid wheelies=1, so a parser that wrote into the goals
    // word by word would leave 1 here instead of 7.
    RideGoals kept;
    kept.wheelies = 7;
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.words.back());
        RideGoals goalsNow = kept;
        // Without this, a message left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(host::parseRideGoals(c.words, goalsNow, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(goalsNow.wheelies, 7) << "refused words change nothing";
    }
}

} // namespace
