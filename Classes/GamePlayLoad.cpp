/*
 * Shows a centred picture with a loading caption and, after a short one-time delay, replaces the
 * whole scene with the ride. `init` only arranges the screen and schedules `gameplay`, so the slow
 * building starts after `init` has returned. If the ride's scene comes back null, the store is
 * built in its place and goes through the same `replaceScene` call.
 */
#include "Classes/GamePlayLoad.h"

#include "Classes/ExtraStuff.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace
{
const char* const kPicture = "blurbg.jpg";
const char* const kFont = "fonts/RobotoCondensed-Bold.ttf";
constexpr float kFontSize = 50.0f;
} // namespace

GamePlayLoad* GamePlayLoad::create()
{
    return engine::makeAutoreleased<GamePlayLoad>();
}

engine::Scene* GamePlayLoad::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GamePlayLoad::create());
    return scene;
}

bool GamePlayLoad::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* picture = Pictures::sprite(kPicture);
    picture->setPosition(size.width / 2, size.height / 2);
    addChild(picture);

    // A font that cannot be loaded costs only the caption; the ride is still scheduled below.
    if (engine::Label* label = engine::Label::createWithTTF("Loading...", kFont, kFontSize))
    {
        label->setPosition(size.width / 2, 0.2f * size.height);
        addChild(label);
    }

    scheduleOnce([this](float dt) { gameplay(dt); }, kRideDelaySeconds, "gameplay");
    return true;
}

void GamePlayLoad::gameplay(float /*dt*/)
{
    // A ride that cannot be built sends the player back to the store rather than leaving the
    // loading picture up for good.
    engine::Scene* ride = MainScene::createScene();
    if (!ride)
    {
        engine::log("GamePlayLoad: the ride could not be built; back to the store");
        ride = ExtraStuff::createScene();
    }
    engine::Director::getInstance()->replaceScene(ride);
}
