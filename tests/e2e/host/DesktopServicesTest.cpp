#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/JavaCallHelpers.h"
#include "Classes/NativeUtils.h"
#include "HostProcess.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/MessageBox.h"
#include "host/desktop/DesktopServices.h"
#include "host/desktop/LocalLeaderboard.h"
#include "host/desktop/NativeJavaVM.h"

namespace
{

namespace fs = std::filesystem;

const std::string kBestRidesKey = "desktop.bestRides.leaderboardid";

// A settings store of its own in a fresh folder, SDL's video (the clipboard lives there) and no
// message box left over; the bridge finds no VM before and after.
class DesktopServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::path(::testing::TempDir()) / ("desktop-services-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_TRUE(engine::SettingsStore::getInstance()->open((m_folder / "settings.sqlite").string()));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine::MessageBox::dismissAll();
        engine::MessageBox::clearShown();
        ASSERT_EQ(engine::JavaBridge::getJavaVM(), nullptr);
    }

    void TearDown() override
    {
        engine::JavaBridge::setJavaVM(nullptr);
        engine::MessageBox::dismissAll();
        engine::MessageBox::clearShown();
        // No frame ran to drop the boxes' nodes; they go here.
        engine::AutoreleasePool::shared().clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        engine::SettingsStore::getInstance()->close();
        fs::remove_all(m_folder);
    }

    // The one box shown since the last look, as "title: text".
    static std::string lastBox()
    {
        const std::vector<engine::MessageBox::Record> shown = engine::MessageBox::takeShown();
        engine::MessageBox::dismissAll();
        return shown.size() == 1 ? shown[0].title + ": " + shown[0].text
                                 : "(" + std::to_string(shown.size()) + " boxes)";
    }

    fs::path m_folder;
};

// The game's own bridge calls reach the desktop's answers: always signed in, the scores kept
// (best first, each once, three of them, no non-ride), the leaderboard and the other services
// shown in a box, the share on the clipboard.
TEST_F(DesktopServicesTest, AnswerTheGamesCallsThroughItsBridge)
{
    host::DesktopServices services;
    ASSERT_TRUE(services.install());
    EXPECT_TRUE(NativeUtils::isSignedIn());

    NativeUtils::showLeaderboard("leaderboardid");
    EXPECT_EQ(lastBox(), "Best rides: No rides kept yet:\nyour best distances show here.");
    NativeUtils::shareText();
    EXPECT_EQ(lastBox(), "Share: Copied to the clipboard:\nI'm riding through the tunnel in Rovastel.\n"
                         "Can you get further?");

    for (long score : {120L, 560L, 340L, 560L, 90L, -5L, 0L})
    {
        NativeUtils::submitScore("leaderboardid", score);
    }
    EXPECT_EQ(engine::SettingsStore::getInstance()->getString(kBestRidesKey), "560 340 120");
    NativeUtils::showLeaderboard("leaderboardid");
    EXPECT_EQ(lastBox(), "Best rides: 1.   560\n2.   340\n3.   120");

    NativeUtils::shareText();
    EXPECT_EQ(lastBox(), "Share: Copied to the clipboard:\nI rode 560 through the tunnel in Rovastel.\n"
                         "Can you get further?");
    char* clipboard = SDL_GetClipboardText();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_STREQ(clipboard, "I rode 560 through the tunnel in Rovastel. Can you get further?");
    SDL_free(clipboard);

    NativeUtils::clickRate();
    EXPECT_EQ(lastBox(), "Rate Rovastel: Find Rovastel in your phone's app store\nand rate it on its page there.");
    NativeUtils::moreApps();
    EXPECT_EQ(lastBox(), "More games: Find Brevtalon in your phone's app store\nfor the maker's other games.");
    NativeUtils::gift();
    EXPECT_EQ(lastBox(), "Gift: Today's gift waits for you at\nbrevtalon.com/gift");
    // No advertisements on the desktop, and nothing said about them.
    NativeUtils::hideAd();
    NativeUtils::showInterstitialAD();
    EXPECT_TRUE(engine::MessageBox::takeShown().empty());

    services.uninstall();
    EXPECT_EQ(engine::JavaBridge::getJavaVM(), nullptr);
    EXPECT_FALSE(NativeUtils::isSignedIn());
}

// With a Java host already there (as --java-classpath starts one), the desktop stands aside and
// the calls keep going to that host.
TEST_F(DesktopServicesTest, StandAsideForAJavaHostAlreadyThere)
{
    host::NativeJavaVM other;
    int asked = 0;
    other.addStaticMethod(NativeUtils::kClassPath, "isSignedIn", "()Z",
                          [&](const host::NativeJavaVM::Arguments&)
                          {
                              ++asked;
                              return false;
                          });
    engine::JavaBridge::setJavaVM(other.vm());
    {
        host::DesktopServices services;
        EXPECT_FALSE(services.install());
        EXPECT_FALSE(NativeUtils::isSignedIn());
        NativeUtils::shareText();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(engine::JavaBridge::getJavaVM(), other.vm());
    EXPECT_TRUE(engine::MessageBox::takeShown().empty());
    engine::JavaBridge::setJavaVM(nullptr);
}

// Kept scores are read back whatever a damaged store holds: what is no positive number is left
// out, the rest is ranked, and the next submission writes a clean list.
TEST_F(DesktopServicesTest, KeptScoresSurviveADamagedEntry)
{
    struct Case
    {
        const char* name;
        const char* stored;
        std::vector<long long> read;
    };
    const Case cases[] = {
        {"nothing kept", "", {}},
        {"in order", "560 340 120", {560, 340, 120}},
        {"out of order, twice, too many", "120 560 120 340 900", {900, 560, 340}},
        {"words and signs left out", "abc 500 -3 0 7x 200", {500, 200}},
        {"beyond a long left out", "99999999999999999999 42", {42}},
    };
    host::LocalLeaderboard board("leaderboardid");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::SettingsStore::getInstance()->setString(kBestRidesKey, c.stored);
        EXPECT_EQ(board.scores(), c.read);
    }
    board.submit(300);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getString(kBestRidesKey), "300 42");
    EXPECT_EQ(host::LocalLeaderboard("another").scores(), std::vector<long long>{});
}

// The stand-in VM gives the bridge what it needs and no more: arguments arrive as the game sent
// them, a class or method not added is absent (the failure value, no crash), and every reference
// the bridge made is deleted by the time a call returns.
TEST(NativeJavaVM, CarriesTheBridgesCallsAndLeavesNoReference)
{
    host::NativeJavaVM vm;
    std::string got;
    vm.addStaticMethod("a/B", "take", "(Ljava/lang/String;J)V",
                       [&](const host::NativeJavaVM::Arguments& a)
                       {
                           got = a.text(0) + " " + std::to_string(a.longValue(1));
                           return false;
                       });
    vm.addStaticMethod("a/B", "yes", "()Z", [](const host::NativeJavaVM::Arguments&) { return true; });
    engine::JavaBridge::setJavaVM(vm.vm());

    JavaCallHelpers::jniCommonVoidCall("take", "a/B", "leaderboardid", -7L);
    EXPECT_EQ(got, "leaderboardid -7");
    EXPECT_TRUE(JavaCallHelpers::jniCommonBoolCall("yes", "a/B"));
    EXPECT_FALSE(JavaCallHelpers::jniCommonBoolCall("yes", "a/C"));
    EXPECT_FALSE(JavaCallHelpers::jniCommonBoolCall("take", "a/B"));
    EXPECT_EQ(JavaCallHelpers::jniCommonIntCall("take", "a/B", "x"), 0);
    EXPECT_EQ(JavaCallHelpers::jniCommonstringcall("yes", "a/B"), "");
    EXPECT_EQ(vm.liveReferences(), 0u);
    engine::JavaBridge::setJavaVM(nullptr);
}

// The real game on the desktop with no Java host: the five service buttons of the menu answer on
// screen, each in its own box.
TEST(DesktopServicesGame, MenuServiceButtonsAnswer)
{
    const fs::path data = fs::path(::testing::TempDir()) / ("desktop-services-game-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    HostProcess host({"--headless", "--fixed-dt", "--seed", "1", "--data", data.string(), "--script", "-"});
    ASSERT_TRUE(host.ok());
    host.step("wait-scene MainMenu 3000");
    // The bottom row arrives within a second of the menu.
    host.step("wait 70");
    std::vector<std::string> titles;
    for (const char* button : {"4/6", "4/9", "12", "13", "14"})
    {
        host.step(std::string("tap-tag ") + button);
        host.step("wait 2");
        const nlohmann::json reply = host.step("messages");
        ASSERT_EQ(reply["messages"].size(), 1u) << button << ": " << reply.dump();
        titles.push_back(reply["messages"][0]["title"]);
        host.step("key back");
        host.step("wait 2");
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Best rides", "More games", "Share", "Rate Rovastel", "Gift"}));
    EXPECT_EQ(host.finish(), 0);
    fs::remove_all(data);
}

} // namespace
