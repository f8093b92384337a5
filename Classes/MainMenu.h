#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// In progress: the screen's factory exists so that other screens can open it; its content is
// being written.
class MainMenu : public engine::Layer
{
public:
    static MainMenu* create();
    static engine::Scene* scene();
    bool init() override;
};
