#include "Classes/Settings.h"

Settings* Settings::create()
{
    return engine::makeAutoreleased<Settings>();
}

engine::Scene* Settings::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Settings::create());
    return scene;
}

bool Settings::init()
{
    return engine::Layer::init();
}
