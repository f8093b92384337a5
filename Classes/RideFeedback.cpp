/*
 * Passes each frame's moment to the engine sound, the contact effects, the alarm and the callouts,
 * in that order. The three nodes are held as raw pointers that stay null until attach has run, so
 * each use tests its own node first.
 */
#include "Classes/RideFeedback.h"

#include "Classes/MainScene.h"
#include "Classes/MonsterAlarm.h"
#include "Classes/RideEffects.h"
#include "Classes/TrickCallouts.h"

void RideFeedback::attach(engine::Node& layer, int best)
{
    m_marks = DistanceMarks(best);
    m_effects = RideEffects::create();
    m_callouts = TrickCallouts::create();
    m_alarm = MonsterAlarm::create();
    for (auto [node, z] :
         {std::pair<engine::Node*, int>{m_effects, kEffectsZ}, {m_alarm, kEffectsZ}, {m_callouts, kCalloutsZ}})
    {
        // A node whose create gave null is left out here and skipped by the null checks later.
        if (node != nullptr)
        {
            layer.addChild(node, z);
        }
    }
}

void RideFeedback::frame(const RideMoment& moment)
{
    if (moment.backtyre != nullptr)
    {
        m_engine.follow(moment.backtyre->GetAngularVelocity(), moment.topWheelSpeed);
    }
    if (m_effects != nullptr)
    {
        m_effects->frame(moment);
    }
    if (m_alarm != nullptr)
    {
        m_alarm->frame(moment);
    }
    // Callouts are placed at the chassis, so without one there is no position to give them.
    if (m_callouts == nullptr || moment.chassis == nullptr)
    {
        return;
    }
    const b2Vec2 c = MainScene::kPointsPerMetre * moment.toWorld(moment.chassis->GetPosition());
    const engine::Vec2 bike(c.x, c.y);
    // What the bike does after the fatal contact is no longer the player's: the statistics were
    // saved at that contact, so nothing after it is called out.
    m_callouts->frame(moment.live ? moment.events : TrickJudge::Events{}, bike, moment.airborne);
    // After the fatal contact the marks are not even asked, so no distance is called out.
    if (moment.live)
    {
        if (std::optional<DistanceMarks::Mark> mark = m_marks.passed(moment.shownDistance))
        {
            m_callouts->showMark(mark->word, bike, mark->sound);
        }
    }
}

void RideFeedback::helmetSaved(engine::Vec2 at)
{
    if (m_effects != nullptr)
    {
        m_effects->helmetSaved(at);
    }
}

EngineSound& RideFeedback::engineSound()
{
    return m_engine;
}
