#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/EngineServices.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneServices.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Each test takes the program's services down; afterwards they are up again, fresh, as the
// program's other tests expect them.
class EngineServicesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        engine::EngineServices::stop();
        engine::EngineServices::start();
    }

    // The writable folder of the services alive now.
    void writeInto(const TempFolder& folder)
    {
        engine::FileUtils::getInstance()->setWritablePath(folder.path());
    }
};

// Saves a mark when it leaves, as the ride saves its statistics.
class SavingScene : public engine::Scene
{
public:
    static SavingScene* create()
    {
        return engine::makeAutoreleased<SavingScene>();
    }
    void onExit() override
    {
        engine::SettingsStore::getInstance()->setInt("leftAt", 7);
        engine::Scene::onExit();
    }
};

size_t linesWith(const LogCapture& log, const std::string& text)
{
    const auto has = [&](const std::string& line) { return line.find(text) != std::string::npos; };
    return static_cast<size_t>(std::count_if(log.lines().begin(), log.lines().end(), has));
}

// The Director goes first: the scenes' exits, which save and play, still find the settings store
// and the rest alive, and nothing is answered by a stand-in during the teardown.
TEST_F(EngineServicesTest, TheScenesLeaveWhileTheServicesTheyUseAreStillUp)
{
    TempFolder folder;
    writeInto(folder);
    engine::Director* director = engine::Director::getInstance();
    director->setDrawingEnabled(false);
    director->runWithScene(SavingScene::create());
    director->mainLoop(1.0f / 60.0f);

    LogCapture log;
    engine::EngineServices::stop();
    EXPECT_EQ(linesWith(log, "stand-in"), 0u) << log.all();

    engine::EngineServices::start();
    writeInto(folder);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getInt("leftAt"), 7);
    engine::SettingsStore::getInstance()->close();
}

// After the teardown nothing comes back by itself: every service answers through a stand-in that
// keeps nothing and refuses what would last, each says so once, and a second teardown does
// nothing at all. What was saved before it is still there for the next start.
TEST_F(EngineServicesTest, AfterTeardownEveryServiceRefusesAndNothingIsMadeAgain)
{
    TempFolder folder;
    writeInto(folder);
    engine::SettingsStore::getInstance()->setInt("coins", 5);
    engine::EngineServices::stop();

    LogCapture log;
    engine::EngineServices::stop();
    EXPECT_TRUE(log.lines().empty()) << log.all();

    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setInt("coins", 99);
    EXPECT_FALSE(store->setTogether({{"coins", engine::Value(98)}}));
    EXPECT_EQ(store->getInt("coins"), 0);
    EXPECT_FALSE(store->open(folder.path() + "settings.sqlite"));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_FALSE(files->writeFileAtomically(folder.path() + "late.txt", "late"));
    EXPECT_FALSE(files->writeNewFile("late.txt", "late"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "late.txt"));
    EXPECT_EQ(files->fullPathForFilename("click3.mp3"), "") << "no assets folder without file utilities";

    engine::NotificationCenter::getInstance()->addObserver(this, "late", [](engine::Ref*) {});
    EXPECT_EQ(engine::NotificationCenter::getInstance()->getObserverCount(), 0u);

    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas/hud.plist"));

    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(engine::SceneServices::current(), nullptr);

    // A real sound file, by its full path: the stand-in still never opens the device.
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    ASSERT_NE(assets, nullptr);
    engine::AudioEngine::getInstance()->playEffect(std::string(assets) + "/click3.mp3");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    for (const char* service :
         {"SettingsStore", "FileUtils", "NotificationCenter", "SpriteFrameCache", "Director", "AudioEngine"})
    {
        const std::string used = std::string(service) + ": used after destroyInstance";
        EXPECT_EQ(linesWith(log, used), 1u) << service << "\n" << log.all();
    }
    EXPECT_TRUE(log.contains("SettingsStore: no store is alive; \"coins\" is not stored")) << log.all();
    EXPECT_TRUE(log.contains("FileUtils: refused to write")) << log.all();
    EXPECT_TRUE(log.contains("Director: no Director is alive; the scene change is refused")) << log.all();

    engine::EngineServices::start();
    writeInto(folder);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getInt("coins"), 5);
    engine::SettingsStore::getInstance()->close();
}

// A second start keeps what is alive, and says so.
TEST_F(EngineServicesTest, ASecondStartKeepsTheLiveServices)
{
    engine::Director* director = engine::Director::getInstance();
    LogCapture log;
    engine::EngineServices::start();
    EXPECT_EQ(engine::Director::getInstance(), director);
    EXPECT_TRUE(log.contains("Director: createInstance while one is alive; the live one stays")) << log.all();
}

} // namespace
