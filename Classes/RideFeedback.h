#pragma once

#include "Classes/DistanceMarks.h"
#include "Classes/EngineSound.h"
#include "Classes/RideMoment.h"
#include "engine/base/Vec2.h"

namespace engine
{
class Node;
}

class MonsterAlarm;
class RideEffects;
class TrickCallouts;

// Everything the ride answers a player with beyond its rules: trick and distance callouts, the
// effects of contacts, the chase's alarm and the engine's voice. The ride makes one, attaches it
// to its layer once the rig is built, hands it each frame's moment and tells it of a helmet save;
// the feedback reads the moment and never changes the ride. Its nodes belong to the ride layer's
// scene graph, so they go with the layer. Main thread only.
class RideFeedback
{
public:
    // Adds the callouts, effects and alarm nodes to `layer` over the rig; `best` is the best
    // distance kept from earlier rides.
    void attach(engine::Node& layer, int best);
    void frame(const RideMoment& moment);
    void helmetSaved(engine::Vec2 at);
    EngineSound& engineSound();

    // Over the rig and the monster (z 100) and the helmet, under the ride's hint (1000).
    static constexpr int kEffectsZ = 200;
    static constexpr int kCalloutsZ = 300;

private:
    TrickCallouts* m_callouts = nullptr;
    RideEffects* m_effects = nullptr;
    MonsterAlarm* m_alarm = nullptr;
    EngineSound m_engine;
    DistanceMarks m_marks;
};
