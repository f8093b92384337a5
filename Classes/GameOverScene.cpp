#include "Classes/GameOverScene.h"

GameOverScene* GameOverScene::create()
{
    return engine::makeAutoreleased<GameOverScene>();
}

engine::Scene* GameOverScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GameOverScene::create());
    return scene;
}

bool GameOverScene::init()
{
    return engine::Layer::init();
}
