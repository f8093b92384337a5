#include "Classes/GamePlayLoad.h"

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
    return engine::Layer::init();
}
