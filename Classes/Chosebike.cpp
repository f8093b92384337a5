#include "Classes/Chosebike.h"

Chosebike* Chosebike::create()
{
    return engine::makeAutoreleased<Chosebike>();
}

engine::Scene* Chosebike::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Chosebike::create());
    return scene;
}

bool Chosebike::init()
{
    return engine::Layer::init();
}
