#include "RefusedKey.h"
#include "StoreFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GameOverScene.h"
#include "Classes/MainMenu.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

using Results = StoreFixture;

GameOverScene* runResults()
{
    StoreFixture::run(GameOverScene::createScene());
    return StoreFixture::runningLayer<GameOverScene>();
}

// The distance row as shown, left to right.
std::string distanceRow(const GameOverScene* screen)
{
    std::string row;
    for (const engine::Label* label : screen->distanceDigitLabels)
    {
        row += label->getString();
    }
    return row;
}

// The digits the counter has stopped on, left to right ('?' for one still spinning).
std::string counterRow(const GameOverScene* screen)
{
    std::string row;
    for (const engine::Sprite* sprite : screen->coinDigitSprites)
    {
        const std::string file = StoreFixture::textureOf(sprite);
        const int frame = std::stoi(file.substr(file.find('/') + 1));
        row += sprite->getNumberOfRunningActions() == 0 && frame % 2 == 0 ? static_cast<char>('0' + frame / 2) : '?';
    }
    return row;
}

void copyAsset(const std::string& asset, const std::filesystem::path& to)
{
    const std::string from = engine::FileUtils::getInstance()->fullPathForFilename(asset);
    ASSERT_FALSE(from.empty()) << asset;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// What a ride pays and keeps, saved while the screen is built, and what the reveal then shows.
TEST_F(Results, PayOutBestDistanceAndTheRevealedRows)
{
    struct Case
    {
        const char* name;
        std::optional<int> distance;
        std::optional<int> doubler;
        std::optional<int> coins;
        std::optional<int> best;
        int coinsAfter;
        int bestAfter;
        std::string distanceShown;
        std::string counterShown;
    };
    const Case cases[] = {
        {"no ride saved", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 100, 0, "0", "00000"},
        {"12345 with the doubler at 2", 12345, 2, 50, 1000, 296, 1234, "01234", "00246"},
        {"coins absent", 12345, 2, std::nullopt, std::nullopt, 346, 1234, "01234", "00246"},
        {"a greater best stays", 12345, 1, 0, 5000, 123, 5000, "01234", "00123"},
        {"a short ride", 75, std::nullopt, 10, std::nullopt, 10, 7, "07", "00000"},
        {"only five digits on the counter", 12345678, 1, 0, std::nullopt, 123456, 1234567, "01234567", "23456"},
        {"a negative distance pays nothing", -5000, 3, 40, 20, 40, 20, "0", "00000"},
        {"a multiplier below 1 pays at 1", 1000, 0, 0, std::nullopt, 10, 100, "0100", "00010"},
        {"a balance near the top stays at the top", 12345, 1, INT_MAX - 100, std::nullopt, INT_MAX, 1234, "01234",
         "00123"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.distance)
        {
            SavedKeys::set(SavedKeys::distancecovered, *c.distance);
        }
        if (c.doubler)
        {
            SavedKeys::set(SavedKeys::avaldoubler, *c.doubler);
        }
        if (c.coins)
        {
            SavedKeys::set(SavedKeys::coins, *c.coins);
        }
        if (c.best)
        {
            SavedKeys::set(SavedKeys::bestDistance, *c.best);
        }
        GameOverScene* screen = runResults();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), c.coinsAfter);
        EXPECT_EQ(SavedKeys::get(SavedKeys::bestDistance), c.bestAfter);

        seconds(0.3f * static_cast<float>(c.distanceShown.size()) + 3.0f);
        EXPECT_EQ(distanceRow(screen), c.distanceShown);
        EXPECT_EQ(counterRow(screen), c.counterShown);
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), c.coinsAfter) << "paid once only";
    }
}

// A ride's coins and its best distance are kept together or not at all: when the store refuses
// either key (as a full disk refuses a write), neither changes.
TEST_F(Results, APayOutThatCannotBeSavedKeepsNeitherHalf)
{
    for (const char* refused : {"coins", "bestDistance"})
    {
        SCOPED_TRACE(refused);
        TearDown();
        SetUp();
        SavedKeys::set(SavedKeys::distancecovered, 12345);
        SavedKeys::set(SavedKeys::coins, 50);
        SavedKeys::set(SavedKeys::bestDistance, 1000);
        {
            RefusedKey failing(refused);
            ASSERT_NE(runResults(), nullptr);
        }
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 50);
        EXPECT_EQ(SavedKeys::get(SavedKeys::bestDistance), 1000);
    }
}

// A distance of 0: one digit, and the unit label arrives at x = 1045 after 0.3 s.
TEST_F(Results, UnitLabelFollowsASingleDigit)
{
    GameOverScene* screen = runResults();
    ASSERT_NE(screen->unitLabel, nullptr);
    seconds(0.35f);
    EXPECT_FLOAT_EQ(screen->unitLabel->getPositionX(), 1045.0f);
    EXPECT_EQ(screen->unitLabel->getString(), "mt");
}

// The counter stops right to left, a quarter second apart, and the buttons come alive with the
// fourth stop; until then a tap on home does nothing, after it home opens the menu at once.
TEST_F(Results, CounterStopsRightToLeftAndThenTheButtonsWork)
{
    SavedKeys::set(SavedKeys::distancecovered, 12345);
    SavedKeys::set(SavedKeys::avaldoubler, 2);
    GameOverScene* screen = runResults();
    ASSERT_EQ(screen->coinDigitSprites.size(), 5u);
    ASSERT_NE(screen->homeButton, nullptr);

    float stops[5] = {-1, -1, -1, -1, -1};
    float enabledAt = -1.0f;
    bool spinning = false;
    for (int frame = 1; frame < 60 * 6 && stops[0] < 0; ++frame)
    {
        frames(1);
        const float t = static_cast<float>(frame) * kFrameSeconds;
        spinning = spinning || screen->coinDigitSprites[0]->getNumberOfRunningActions() > 0;
        for (size_t i = 0; i < 5 && spinning; ++i)
        {
            if (stops[i] < 0 && screen->coinDigitSprites[i]->getNumberOfRunningActions() == 0)
            {
                stops[i] = t;
            }
        }
        if (enabledAt < 0 && screen->homeButton->isEnabled())
        {
            enabledAt = t;
        }
        if (spinning && enabledAt < 0 && frame % 10 == 0)
        {
            tapNode(screen->homeButton);
            ASSERT_EQ(runningLayer<GameOverScene>(), screen) << "home took a touch at " << t << " s";
        }
    }
    // Unit label at 1.5 s + 0.3, multiplier 0.6, divider 0.4: the spin starts at 2.8 s.
    EXPECT_NEAR(stops[4], 3.05f, 0.05f);
    for (int i = 3; i >= 0; --i)
    {
        EXPECT_NEAR(stops[i] - stops[i + 1], 0.25f, 2 * kFrameSeconds) << "digit " << i;
    }
    EXPECT_NEAR(enabledAt, stops[1], 2 * kFrameSeconds);
    EXPECT_EQ(counterRow(screen), "00246");

    engine::AudioEngine::getInstance()->getSoundLog().clear();
    tapNode(screen->homeButton);
    EXPECT_NE(runningLayer<MainMenu>(), nullptr);
    size_t clicks = 0;
    for (const auto& entry : engine::AudioEngine::getInstance()->getSoundLog().entries())
    {
        clicks += entry.what == engine::SoundLog::What::PlayEffect && entry.file == "click3.mp3" ? 1 : 0;
    }
    EXPECT_EQ(clicks, 2u) << "a click on the press and on the release";
}

// The back key works from the first frame, and the pay-out is already saved by then.
TEST_F(Results, BackKeyLeavesAtOnceWithThePayOutKept)
{
    SavedKeys::set(SavedKeys::distancecovered, 5000);
    runResults();
    backKey();
    EXPECT_NE(waitFor<MainMenu>(0.5f), nullptr);
    EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 150);
    EXPECT_EQ(SavedKeys::get(SavedKeys::bestDistance), 500);
}

// Replay goes to the store (the bike chosen last is kept); share with no host changes nothing.
TEST_F(Results, ReplayAndShare)
{
    ExtraStuff::biketype = 1;
    GameOverScene* screen = runResults();
    seconds(5.0f);
    ASSERT_TRUE(screen->replayButton->isEnabled());
    tapNode(screen->shareButton);
    EXPECT_EQ(runningLayer<GameOverScene>(), screen);
    tapNode(screen->replayButton);
    EXPECT_NE(waitFor<ExtraStuff>(0.5f), nullptr);
    EXPECT_EQ(ExtraStuff::biketype, 1);
    ExtraStuff::biketype = 0;
}

// The two menu items under the layout: "home.jpg" opens the bike selection, "restart.png" only
// clicks.
TEST_F(Results, MenuItemsUnderTheLayout)
{
    GameOverScene* screen = runResults();
    engine::Menu* menu = nullptr;
    for (engine::Node* child : screen->getChildren())
    {
        menu = menu ? menu : dynamic_cast<engine::Menu*>(child);
    }
    ASSERT_NE(menu, nullptr);
    screen->menuCloseCallback(menu->getChildByTag(GameOverScene::kRestartItemTag));
    frames(1);
    EXPECT_EQ(runningLayer<GameOverScene>(), screen);
    screen->menuCloseCallback(menu->getChildByTag(GameOverScene::kHomeItemTag));
    EXPECT_NE(waitFor<Chosebike>(0.5f), nullptr);
}

// The photo is this ride's screenshot, read afresh even when an older one is cached under the
// same path; it lands over its frame, tilted. Without a screenshot the frame stays empty.
TEST_F(Results, PhotoShowsTheLatestScreenshot)
{
    const std::filesystem::path shot = m_dir / "screenshot.jpg";
    GameOverScene* screen = runResults();
    auto* photo = dynamic_cast<engine::Sprite*>(screen->layoutRoot->getChildByTag(GameOverScene::kPhotoTag));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getTexture(), nullptr);

    for (const char* asset : {"bike_01.jpg", "blurr.jpg"})
    {
        SCOPED_TRACE(asset);
        copyAsset(asset, shot);
        engine::Director::getInstance()->replaceScene(GameOverScene::createScene());
        frames(2);
        screen = runningLayer<GameOverScene>();
        ASSERT_NE(screen, nullptr);
        photo = dynamic_cast<engine::Sprite*>(screen->layoutRoot->getChildByTag(GameOverScene::kPhotoTag));
        ASSERT_NE(photo->getTexture(), nullptr);
        const engine::Size expected = engine::Sprite::create(asset)->getContentSize();
        EXPECT_EQ(photo->getTexture()->getContentSize().width, expected.width);
        EXPECT_EQ(photo->getTexture()->getContentSize().height, expected.height);
    }
    seconds(1.1f);
    const engine::Node* frame = screen->layoutRoot->getChildByTag(GameOverScene::kPhotoFrameTag);
    EXPECT_NEAR(photo->getPositionX(), frame->getPositionX(), 0.01f);
    EXPECT_NEAR(photo->getPositionY(), frame->getPositionY(), 0.01f);
    EXPECT_NEAR(std::fmod(photo->getRotation() + 720.0f, 360.0f), 360.0f - 29.19f, 0.01f);
    EXPECT_GT(frame->getLocalZOrder(), photo->getLocalZOrder());
    EXPECT_FALSE(screen->layoutRoot->getChildByTag(GameOverScene::kHiddenTag)->isVisible());
}

// Two draws in five ask for the advertisement: the remainders 1 and 3 of the shared random source.
TEST_F(Results, AdvertisementOnTwoDrawsInFive)
{
    int asked = 0;
    const int screens = 40;
    for (uint64_t seed = 1; seed <= screens; ++seed)
    {
        engine::Random probe(seed);
        const unsigned draw = probe.next() % 5;
        engine::Random::shared().seed(seed);
        engine::Director::getInstance()->reset();
        GameOverScene* screen = runResults();
        const bool expected = draw == 1 || draw == 3;
        const bool scheduled = screen->isScheduled("showInterstitial");
        EXPECT_EQ(scheduled, expected) << "seed " << seed;
        asked += scheduled ? 1 : 0;
    }
    // The screens' own answers: 16 expected; far outside this the draw is not two in five.
    EXPECT_GE(asked, 8);
    EXPECT_LE(asked, 24);
}
