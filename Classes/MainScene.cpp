#include "Classes/MainScene.h"

int MainScene::biketype = 0;

MainScene* MainScene::create()
{
    return engine::makeAutoreleased<MainScene>();
}

engine::Scene* MainScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MainScene::create());
    return scene;
}

bool MainScene::init()
{
    return engine::Layer::init();
}
