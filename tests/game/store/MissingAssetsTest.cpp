#include "StoreFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GameOverScene.h"
#include "Classes/SavedKeys.h"
#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <functional>

using MissingAssets = StoreFixture;

// With no pictures, fonts or layouts at all, each screen still builds, runs its timed steps to
// the end and can be left with the back key; the results still pay out.
TEST_F(MissingAssets, EveryScreenBuildsRunsAndCanBeLeft)
{
    const std::filesystem::path empty = m_dir / "no-assets";
    std::filesystem::create_directories(empty);
    SavedKeys::set(SavedKeys::distancecovered, 2000);

    const struct
    {
        const char* name;
        std::function<engine::Scene*()> make;
    } screens[] = {
        {"bike selection", [] { return Chosebike::createScene(); }},
        {"store", [] { return ExtraStuff::createScene(); }},
        {"results", [] { return GameOverScene::createScene(); }},
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        engine::FileUtils::getInstance()->setAssetsRoot(empty.string());
        run(screen.make());
        engine::Scene* first = engine::Director::getInstance()->getRunningScene();
        seconds(6.0f);
        backKey();
        seconds(1.0f);
        EXPECT_NE(engine::Director::getInstance()->getRunningScene(), first);
        engine::Director::getInstance()->reset();
    }
    EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 120);
}
