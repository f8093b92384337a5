#include "Classes/Achievement.h"

Achievement* Achievement::create()
{
    return engine::makeAutoreleased<Achievement>();
}

engine::Scene* Achievement::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Achievement::create());
    return scene;
}

bool Achievement::init()
{
    return engine::Layer::init();
}
