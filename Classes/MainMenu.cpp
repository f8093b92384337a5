#include "Classes/MainMenu.h"

MainMenu* MainMenu::create()
{
    return engine::makeAutoreleased<MainMenu>();
}

engine::Scene* MainMenu::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MainMenu::create());
    return scene;
}

bool MainMenu::init()
{
    return engine::Layer::init();
}
