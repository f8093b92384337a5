#include "Classes/ExtraStuff.h"

int ExtraStuff::biketype = 0;

ExtraStuff* ExtraStuff::create()
{
    return engine::makeAutoreleased<ExtraStuff>();
}

engine::Scene* ExtraStuff::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(ExtraStuff::create());
    return scene;
}

bool ExtraStuff::init()
{
    return engine::Layer::init();
}
