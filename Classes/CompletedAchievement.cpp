#include "Classes/CompletedAchievement.h"

CompletedAchievement* CompletedAchievement::create()
{
    return engine::makeAutoreleased<CompletedAchievement>();
}

engine::Scene* CompletedAchievement::scene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CompletedAchievement::create());
    return scene;
}

bool CompletedAchievement::init()
{
    return engine::Layer::init();
}
