#include "BridgeTestVm.h"
#include "GameScreenFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/GameOverScene.h"
#include "Classes/MainMenu.h"
#include "Classes/NativeUtils.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Random.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Which service of the host each button of the game asks for, through the real bridge into the
// tests' Java stand-ins: the screens are driven frame by frame as a player would, and the calls
// the stand-ins recorded are checked step by step, in the order they were made. A button wired
// to the wrong service, or a service asked too early or too late, shows as a wrong line.
namespace
{

using engine::JavaBridge;
using Lines = std::vector<std::string>;

class ScreenServices : public GameScreenFixture
{
protected:
    ScreenServices() : GameScreenFixture("services") {}

    void SetUp() override
    {
        GameScreenFixture::SetUp();
        ASSERT_NE(bridgeTestVm(), nullptr);
        JavaBridge::setJavaVM(bridgeTestVm());
        JavaBridge::setClassLoader(nullptr);
        m_env = JavaBridge::getEnv();
        ASSERT_NE(m_env, nullptr);
        m_services = m_env->FindClass(NativeUtils::kClassPath);
        ASSERT_NE(m_services, nullptr);
        setSignedIn(false);
        takeRecordedCalls(m_env, m_services);
    }

    void TearDown() override
    {
        if (m_services != nullptr)
        {
            m_env->DeleteLocalRef(m_services);
        }
        // Screens of later tests in this program run with no host unless they ask for one.
        JavaBridge::setJavaVM(nullptr);
        GameScreenFixture::TearDown();
    }

    void setSignedIn(bool value)
    {
        jmethodID set = m_env->GetStaticMethodID(m_services, "setSignedIn", "(Z)V");
        m_env->CallStaticVoidMethod(m_services, set, static_cast<jboolean>(value));
        EXPECT_FALSE(m_env->ExceptionCheck());
    }

    Lines takeCalls()
    {
        return takeRecordedCalls(m_env, m_services);
    }

    // The node at a path of tags below `from`.
    static engine::Node* at(engine::Node* from, std::initializer_list<int> tags)
    {
        engine::Node* node = from;
        for (int tag : tags)
        {
            node = node != nullptr ? node->getChildByTag(tag) : nullptr;
        }
        return node;
    }

    // Replaces the running scene and lets the new one settle in.
    static void show(engine::Scene* scene)
    {
        engine::Director::getInstance()->replaceScene(scene);
        frames(2);
    }

    // A seed of the shared random source whose first draw asks the results for an advertisement.
    static uint64_t seedWithAnAdvertisement()
    {
        uint64_t seed = 1;
        for (;; ++seed)
        {
            engine::Random probe(seed);
            const unsigned draw = probe.next() % 5;
            if (draw == 1 || draw == 3)
            {
                return seed;
            }
        }
    }

    JNIEnv* m_env = nullptr;
    jclass m_services = nullptr;
};

struct Step
{
    const char* what;
    std::function<void()> act;
    Lines expected;
};

TEST_F(ScreenServices, EachButtonAsksTheHostForItsOwnService)
{
    MainMenu* menu = nullptr;
    GameOverScene* results = nullptr;
    const auto pressMenu = [&](std::initializer_list<int> tags)
    {
        engine::Node* button = at(menu->layoutRoot, tags);
        ASSERT_NE(button, nullptr);
        press(centreOf(button));
        release(centreOf(button));
    };
    const Step steps[] = {
        {"the menu is built",
         [&]
         {
             engine::Director::getInstance()->reset();
             run(MainMenu::scene());
             menu = runningLayer<MainMenu>();
             ASSERT_NE(menu, nullptr);
             seconds(1.2f); // every button has arrived
         },
         {"hideAd ()V"}},
        {"more apps, in the panel", [&] { pressMenu({4, 9}); }, {"moreApps ()V"}},
        {"share", [&] { pressMenu({12}); }, {"shareText ()V"}},
        {"rate", [&] { pressMenu({13}); }, {"clickRate ()V"}},
        {"gift", [&] { pressMenu({14}); }, {"gift ()V"}},
        {"leaderboard while signed out", [&] { pressMenu({4, 6}); }, {"isSignedIn ()Z", "gameServicesSignIn ()V"}},
        {"the second bike's picture, locked and not liked",
         [&]
         {
             show(Chosebike::createScene());
             Chosebike* bikes = runningLayer<Chosebike>();
             ASSERT_NE(bikes, nullptr);
             bikes->pageView->setCurrentPageIndex(1);
             frames(1);
             tapNode(bikes->pageView->getPage(1)->getChildByTag(1));
         },
         {"likeonfb ()V"}},
        {"the results are built, signed in",
         [&]
         {
             setSignedIn(true);
             SavedKeys::set(SavedKeys::distancecovered, 12345);
             engine::Random::shared().seed(seedWithAnAdvertisement());
             show(GameOverScene::createScene());
             results = runningLayer<GameOverScene>();
             ASSERT_NE(results, nullptr);
         },
         {"isSignedIn ()Z", "submitScore (Ljava/lang/String;J)V leaderboardid 1234"}},
        {"a quarter of a second later: no advertisement yet", [] { seconds(0.22f); }, {}},
        {"past 0.3 s: the advertisement", [] { seconds(0.1f); }, {"showInterstitialAd ()V"}},
        {"the results' share, once its buttons work",
         [&]
         {
             seconds(6.0f);
             ASSERT_TRUE(results->shareButton->isEnabled());
             tapNode(results->shareButton);
         },
         {"shareText ()V"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(takeCalls(), step.expected);
    }
}

} // namespace
