#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// In progress: the screen's factory exists so that other screens can open it; its content is
// being written.
class ExtraStuff : public engine::Layer
{
public:
    static ExtraStuff* create();
    static engine::Scene* createScene();
    bool init() override;
    // The bike chosen on the bike-selection screen, 0 to 2.
    static int biketype;
};
