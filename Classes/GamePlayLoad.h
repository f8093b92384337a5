#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

// The short screen between the store and a ride. Building a ride (two physics scene files, the
// terrain, every sprite) takes a noticeable moment on the one game thread, so this screen puts a
// "Loading..." picture on the display first and builds the ride a tenth of a second later, by
// which time at least one frame with the picture has been drawn. It then switches to the ride
// without a transition.
class GamePlayLoad : public engine::Layer
{
public:
    static GamePlayLoad* create();
    static engine::Scene* createScene();
    bool init() override;

    // Builds the ride and replaces this screen with it; scheduled once by `init`.
    void gameplay(float dt);

    static constexpr float kRideDelaySeconds = 0.1f;
};
