/*
 * Builds the table of screens that whole-game checks walk through. Each entry holds a function
 * that makes its scene when called, so building the table creates no scene. Screens that need a
 * photo, a chosen bike or a tap get them from the helpers here.
 */
#include "EveryScreen.h"

#include "Classes/Achievement.h"
#include "Classes/Chosebike.h"
#include "Classes/CompletedAchievement.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GameOverScene.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/HudLayer.h"
#include "Classes/LoadingScene.h"
#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/Settings.h"
#include "ScreenDriver.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItemSprite.h"

#include <filesystem>
#include <system_error>

namespace
{

engine::Scene* resultsWithPhoto()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Taking an error code keeps a failed copy from throwing; the results scene is built either
    // way.
    std::error_code ignored;
    std::filesystem::copy_file(files->fullPathForFilename("blurbg.jpg"),
                               std::filesystem::path(files->getWritablePath()) / "screenshot.jpg",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    return GameOverScene::createScene();
}

void openPauseOverlay()
{
    // During a transition, or with no ride running, the lookup gives nullptr and nothing is
    // tapped.
    if (auto* hud = ScreenDriver::runningLayer<HudLayer>())
    {
        ScreenDriver::tapNode(hud->pauseButton);
    }
}

engine::Scene* ride(int bike)
{
    // The bike is held in statics, not passed to the scene, so both are set before it is created,
    // and they keep their value afterwards.
    MainScene::setnextbike(bike);
    ExtraStuff::biketype = bike;
    return MainScene::createScene();
}

} // namespace

const std::vector<EveryScreen>& EveryScreen::all()
{
    // Entries that stop early take the struct's defaults, no follow-up and movesOn false; the
    // loading screens spell out nullptr only to reach movesOn.
    static const std::vector<EveryScreen> screens = {
        {"loading", [] { return LoadingScene::createScene(); }, nullptr, true},
        {"menu", [] { return MainMenu::scene(); }},
        {"bike_selection", [] { return Chosebike::createScene(); }},
        {"store", [] { return ExtraStuff::createScene(); }},
        {"ride_loading", [] { return GamePlayLoad::createScene(); }, nullptr, true},
        {"ride/0", [] { return ride(0); }},
        {"ride/1", [] { return ride(1); }},
        {"ride/2", [] { return ride(2); }},
        {"pause_overlay", [] { return ride(0); }, openPauseOverlay},
        {"levels", [] { return Achievement::scene(); }},
        {"results", resultsWithPhoto},
        {"settings", [] { return Settings::scene(); }},
        {"completed_tasks", [] { return CompletedAchievement::scene(); }},
    };
    return screens;
}
