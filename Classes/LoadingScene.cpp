#include "Classes/LoadingScene.h"

LoadingScene* LoadingScene::create()
{
    return engine::makeAutoreleased<LoadingScene>();
}

engine::Scene* LoadingScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LoadingScene::create());
    return scene;
}

bool LoadingScene::init()
{
    return engine::Layer::init();
}
