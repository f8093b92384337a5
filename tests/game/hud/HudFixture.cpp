/*
 * Prepares the ride's HUD for tests: the terrain list is loaded before each test, a HUD is run in
 * a scene of its own, and pausing goes through the real button.
 */
#include "HudFixture.h"

#include "Classes/HudLayer.h"
#include "Classes/ListManager.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItemSprite.h"

ScaledClock::ScaledClock(engine::Node* parent)
{
    node = engine::Node::create();
    parent->addChild(node);
    // The callback holds `this`, so the clock must stay in place while the node can still tick.
    node->schedule([this](float dt) { seconds += dt; }, "clock");
}

HudFixture::HudFixture() : GameScreenFixture("hud") {}

void HudFixture::SetUp()
{
    GameScreenFixture::SetUp();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ListManager::getInstance()->reset(files->getValueMapFromFile(files->fullPathForFilename("Difficult.plist")),
                                      "Difficult");
}

HudLayer* HudFixture::runHud()
{
    engine::Scene* scene = engine::Scene::create();
    HudLayer* hud = HudLayer::create();
    scene->addChild(hud);
    run(scene);
    return hud;
}

void HudFixture::pauseGame(HudLayer* hud)
{
    tapNode(hud->pauseButton);
    for (int i = 0; i < 120 && !engine::Director::getInstance()->isPaused(); ++i)
    {
        frames(1);
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(engine::Director::getInstance()->isPaused());
}
