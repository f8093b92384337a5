#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// In progress: the screen's factory exists so that other screens can open it; its content is
// being written.
class MainScene : public engine::Layer
{
public:
    static MainScene* create();
    static engine::Scene* createScene();
    bool init() override;
    // The bike of the next ride, 0 to 2 (the store's begin button copies it from ExtraStuff).
    static int biketype;
};
