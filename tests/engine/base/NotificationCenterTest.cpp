/*
 * Checks who hears a posted notification, in what order, and what happens when observers come and
 * go, even in the middle of a post. Both tests use the one shared centre, and their callbacks hold
 * references to local variables, so each test ends by removing its observers.
 */
#include "engine/base/NotificationCenter.h"

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using engine::NotificationCenter;

class Payload : public engine::Ref
{
};

TEST(NotificationCenter, PostsByNameInOrderAndRemovesByTarget)
{
    NotificationCenter& centre = *NotificationCenter::getInstance();
    centre.removeAllObservers();
    // Only the addresses of these serve, as observer targets; two objects alive together never
    // share one.
    const int a = 0;
    const int b = 0;
    std::vector<std::string> heard;
    Payload payload;
    centre.addObserver(&a, "coins", [&](engine::Ref* object) { heard.push_back(object == &payload ? "a+" : "a"); });
    centre.addObserver(&b, "coins", [&](engine::Ref*) { heard.push_back("b"); });
    centre.addObserver(&b, "other", [&](engine::Ref*) { heard.push_back("b.other"); });
    // Same target and name as the first observer, so it is not added: the post below counts 2 and
    // this text is never heard.
    centre.addObserver(&a, "coins", [&](engine::Ref*) { heard.push_back("a twice"); });
    EXPECT_EQ(centre.postNotification("coins", &payload), 2u);
    EXPECT_EQ(heard, (std::vector<std::string>{"a+", "b"}));

    centre.removeAllObservers(&b);
    heard.clear();
    centre.postNotification("coins");
    centre.postNotification("other");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    centre.removeAllObservers();
}

TEST(NotificationCenter, ObserversChangedDuringAPost)
{
    NotificationCenter& centre = *NotificationCenter::getInstance();
    const int a = 0;
    const int b = 0;
    const int c = 0;
    std::vector<std::string> heard;
    centre.addObserver(&a, "n",
                       [&](engine::Ref*)
                       {
                           heard.push_back("a");
                           // b is next in line when a removes it and must not be called, while c,
                           // added in mid-post, waits for the next one.
                           centre.removeAllObservers(&b);
                           centre.addObserver(&c, "n", [&](engine::Ref*) { heard.push_back("c"); });
                       });
    centre.addObserver(&b, "n", [&](engine::Ref*) { heard.push_back("b"); });
    centre.postNotification("n");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    heard.clear();
    centre.removeObserver(&a, "n");
    centre.postNotification("n");
    EXPECT_EQ(heard, std::vector<std::string>{"c"});
    centre.removeAllObservers();
}

} // namespace
