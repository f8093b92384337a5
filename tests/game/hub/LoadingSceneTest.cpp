#include "HubFixture.h"

#include "Classes/ListManager.h"
#include "Classes/LoadingScene.h"
#include "Classes/MainMenu.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace
{

class LoadingSceneTest : public HubFixture
{
protected:
    // One launch of the game from the start-up scene: every picture decodes at once, and frames
    // run until the main menu is up (at most `limitSeconds`). True when it came.
    bool launch(float limitSeconds = 3.0f)
    {
        engine::Director::getInstance()->reset();
        run(LoadingScene::createScene());
        for (int frame = 0; frame < static_cast<int>(limitSeconds / kFrame); ++frame)
        {
            engine::TextureCache::getInstance()->waitForLoader();
            frames(1);
            if (runningLayer<MainMenu>())
            {
                return true;
            }
        }
        return false;
    }

    // Writes a small task list of the player's own in place of a writable copy.
    void writePlayerFile(const std::string& name)
    {
        const engine::ValueMap progress{
            {"Tasks", engine::ValueVector{engine::Value(engine::ValueMap{{"Status", 3}, {"IsDone", true}})}}};
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(progress, writable(name)));
    }
};

} // namespace

TEST_F(LoadingSceneTest, FirstLaunchCopiesBothFilesRegistersThemAndOpensTheMenu)
{
    ASSERT_TRUE(launch());

    EXPECT_EQ(readFile(writable("Difficult.plist")), asset("Difficult.plist"));
    EXPECT_EQ(readFile(writable("task.plist")), asset("tasks.plist"));
    EXPECT_FALSE(SavedKeys::get(SavedKeys::isFirst));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(ListManager::getInstance()->GetPlistData("Difficult"), files->getValueMapFromFile("Difficult.plist"));
    EXPECT_EQ(ListManager::getInstance()->GetPlistData("task"), files->getValueMapFromFile("tasks.plist"));
    EXPECT_FALSE(ListManager::getInstance()->GetPlistData("task").empty());
}

// The sounds are asked for before any picture, in their order, and all 65 picture loads complete.
TEST_F(LoadingSceneTest, PreloadsTheSevenSoundsThenCountsEveryPictureLoad)
{
    engine::RefPtr<LoadingScene> layer(LoadingScene::create());
    std::vector<std::pair<engine::SoundLog::What, std::string>> preloads;
    for (const engine::SoundLog::Entry& entry : engine::AudioEngine::getInstance()->getSoundLog().take())
    {
        preloads.emplace_back(entry.what, entry.file);
    }
    using W = engine::SoundLog::What;
    const std::vector<std::pair<W, std::string>> expected{
        {W::PreloadEffect, "bike_run.mp3"}, {W::PreloadEffect, "neckbreak.mp3"}, {W::PreloadEffect, "crash2.mp3"},
        {W::PreloadMusic, "bgmusic.mp3"},   {W::PreloadEffect, "cameracap.mp3"}, {W::PreloadEffect, "bike_idle.mp3"},
        {W::PreloadEffect, "click3.mp3"},
    };
    EXPECT_EQ(preloads, expected);

    engine::TextureCache::getInstance()->waitForLoader();
    engine::TextureCache::getInstance()->pollAsyncResults();
    EXPECT_EQ(layer->loadedCount, 65);
    EXPECT_TRUE(logged("Counter value 65"));
}

// The move waits for the 56th completion, not the first nor the last, and happens once: 0.1 s
// later the fade starts, 0.5 s after that the menu runs, and later completions change nothing.
TEST_F(LoadingSceneTest, MenuOpensOnceAfterThe56thCompletionHoweverManyFollow)
{
    // The real loads are detached before any can complete, so the test alone says when one does.
    engine::RefPtr<LoadingScene> layer(LoadingScene::create());
    engine::TextureCache::getInstance()->unbindImageAsync(layer.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer.get());
    run(scene);
    engine::Director* director = engine::Director::getInstance();

    for (int i = 0; i < 55; ++i)
    {
        layer->LoadingParticle(nullptr);
        frames(1);
    }
    seconds(1.0f);
    ASSERT_EQ(runningLayer<LoadingScene>(), layer.get());

    layer->LoadingParticle(nullptr);
    frames(5);
    EXPECT_FALSE(director->isTransitionUnderway());
    std::set<engine::Scene*> scenes{director->getRunningScene()};
    int framesToMenu = 0;
    for (int frame = 0; frame < 120 && !runningLayer<MainMenu>(); ++frame)
    {
        if (framesToMenu < 40)
        {
            layer->LoadingParticle(nullptr);
        }
        frames(1);
        scenes.insert(director->getRunningScene());
        ++framesToMenu;
    }
    ASSERT_NE(runningLayer<MainMenu>(), nullptr);
    // 0.1 s plus the 0.5 s fade, counted from the 56th completion, give or take a frame.
    EXPECT_NEAR(5 + framesToMenu, 36, 2);

    engine::Scene* menu = director->getRunningScene();
    seconds(3.0f);
    EXPECT_EQ(director->getRunningScene(), menu);
    scenes.insert(menu);
    // The start-up scene, one fade, one menu.
    EXPECT_EQ(scenes.size(), 3u);
}

TEST_F(LoadingSceneTest, SecondLaunchKeepsTheWritableFiles)
{
    ASSERT_TRUE(launch());
    writePlayerFile("task.plist");
    const std::string progress = readFile(writable("task.plist"));

    ASSERT_TRUE(launch());
    EXPECT_EQ(readFile(writable("task.plist")), progress);
    EXPECT_EQ(readFile(writable("Difficult.plist")), asset("Difficult.plist"));
    EXPECT_EQ(ListManager::getInstance()->GetPlistData("task"),
              engine::FileUtils::getInstance()->getValueMapFromFile(writable("task.plist")));
}

// A settings store lost with the data files left reads "isFirst" true again: the files of the
// old progress are replaced by the shipped ones, so the player does not start at the first level
// with later levels' tasks already done.
TEST_F(LoadingSceneTest, AFirstRunReplacesDataFilesLeftFromALostStore)
{
    ASSERT_TRUE(launch());
    writePlayerFile("task.plist");
    writePlayerFile("Difficult.plist");
    SavedKeys::set(SavedKeys::isFirst, true);
    m_log.clear();

    ASSERT_TRUE(launch());
    EXPECT_FALSE(SavedKeys::get(SavedKeys::isFirst));
    EXPECT_EQ(readFile(writable("task.plist")), asset("tasks.plist"));
    EXPECT_EQ(readFile(writable("Difficult.plist")), asset("Difficult.plist"));
    EXPECT_TRUE(logged("task.plist is already in the writable folder on a first run; replaced"));
    EXPECT_EQ(ListManager::getInstance()->GetPlistData("task"),
              engine::FileUtils::getInstance()->getValueMapFromFile("tasks.plist"));
}

// A copy that cannot be written (a folder stands where the file should go) leaves "isFirst"
// true and says why; this launch plays from the shipped data; the next launch copies both files
// again, as a first run does.
TEST_F(LoadingSceneTest, FailedCopyIsRetriedOnTheNextLaunch)
{
    const std::pair<const char*, const char*> cases[] = {
        // blocked file, its asset, the other file
        {"task.plist", "tasks.plist"},
        {"Difficult.plist", "Difficult.plist"},
    };
    for (const auto& [blocked, blockedAsset] : cases)
    {
        SCOPED_TRACE(blocked);
        const std::string other = std::string(blocked) == "task.plist" ? "Difficult.plist" : "task.plist";
        std::filesystem::remove_all(writable(blocked));
        std::filesystem::remove_all(writable(other));
        SavedKeys::set(SavedKeys::isFirst, true);
        std::filesystem::create_directories(writable(blocked) + "/in-the-way");
        m_log.clear();

        ASSERT_TRUE(launch());
        EXPECT_TRUE(SavedKeys::get(SavedKeys::isFirst));
        EXPECT_TRUE(logged(std::string("cannot copy ") + blocked));
        EXPECT_TRUE(logged("tried again next launch"));
        const std::string registryName = std::string(blocked) == "task.plist" ? "task" : "Difficult";
        EXPECT_EQ(ListManager::getInstance()->GetPlistData(registryName),
                  engine::FileUtils::getInstance()->getValueMapFromFile(blockedAsset));

        EXPECT_EQ(readFile(writable(other)), asset(other == "task.plist" ? "tasks.plist" : other));
        std::filesystem::remove_all(writable(blocked));
        ASSERT_TRUE(launch());
        EXPECT_FALSE(SavedKeys::get(SavedKeys::isFirst));
        EXPECT_EQ(readFile(writable(blocked)), asset(blockedAsset));
    }
}

// A player's task list the levels cannot play from (no tasks in it, or bytes that do not parse)
// is moved aside, not overwritten: on a later launch the shipped list is registered in its place,
// and on a launch that copies the data files the copy goes in beside it.
TEST_F(LoadingSceneTest, AnUnusableTaskListIsKeptAsideNotReplaced)
{
    ASSERT_TRUE(launch());
    const engine::ValueMap shipped = engine::FileUtils::getInstance()->getValueMapFromFile("tasks.plist");
    const std::string noTasks = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>Tasks</key>\n\t<array/>\n</dict>\n</plist>\n";
    const std::string garbled = "<plist><dict><key>Tasks</key><array><dict>";
    for (const auto& [contents, first] : {std::pair{noTasks, false}, std::pair{garbled, true}})
    {
        SCOPED_TRACE(first ? "copying launch" : "later launch");
        for (const auto& entry : std::filesystem::directory_iterator(writable("")))
        {
            if (entry.path().filename().string().rfind("task.plist.corrupt-", 0) == 0)
            {
                std::filesystem::remove(entry.path());
            }
        }
        std::ofstream(writable("task.plist"), std::ios::binary) << contents;
        SavedKeys::set(SavedKeys::isFirst, first);
        ASSERT_TRUE(launch());
        EXPECT_EQ(ListManager::getInstance()->GetPlistData("task"), shipped);
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(writable("")))
        {
            if (entry.path().filename().string().rfind("task.plist.corrupt-", 0) == 0)
            {
                aside.push_back(readFile(entry.path().string()));
            }
        }
        EXPECT_EQ(aside, std::vector<std::string>{contents});
    }
}

// With no assets at all every load fails, yet each still completes: the menu opens (empty), and
// the copy waits for a launch that has the files.
TEST_F(LoadingSceneTest, MissingAssetsStillReachTheMenuAndLeaveTheCopyForLater)
{
    const std::filesystem::path empty = m_dir / "no-assets";
    std::filesystem::create_directories(empty);
    engine::FileUtils::getInstance()->setAssetsRoot(empty.string());

    ASSERT_TRUE(launch());
    EXPECT_TRUE(SavedKeys::get(SavedKeys::isFirst));
    EXPECT_TRUE(logged("the asset tasks.plist is missing"));
    EXPECT_FALSE(std::filesystem::exists(writable("task.plist")));
}

// Completions of loads still under way when the scene leaves reach nothing: not its count, not
// the copy, not a second move to the menu.
TEST_F(LoadingSceneTest, LateCompletionsReachNothing)
{
    engine::Director* director = engine::Director::getInstance();
    // Paused, the texture cache delivers nothing, so the scene can come and go first.
    director->pause();
    engine::Scene* scene = LoadingScene::createScene();
    engine::RefPtr<LoadingScene> layer(dynamic_cast<LoadingScene*>(scene->getChildren().front()));
    run(scene);
    engine::Scene* next = engine::Scene::create();
    director->replaceScene(next);
    frames(1);
    director->resume();

    engine::TextureCache::getInstance()->waitForLoader();
    seconds(2.0f);
    EXPECT_EQ(layer->loadedCount, 0);
    EXPECT_TRUE(SavedKeys::get(SavedKeys::isFirst));
    EXPECT_FALSE(std::filesystem::exists(writable("task.plist")));
    EXPECT_EQ(director->getRunningScene(), next);
}
