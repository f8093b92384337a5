#pragma once

#include "Classes/RideMoment.h"
#include "engine/scene/Node.h"

namespace engine
{
class Sprite;
}

// How the chase sounds and warns: the saw's whine grows louder as the monster closes in on the
// rider, and while the monster is on its way behind the screen's left edge a warning sign pulses
// at that edge, at the monster's height, with a short alarm when it first shows. A node of the
// ride layer, kept at the screen's left edge; it moves nothing in the world. Main thread only.
class MonsterAlarm : public engine::Node
{
public:
    static MonsterAlarm* create();
    bool init() override;
    void onExit() override;

    void frame(const RideMoment& moment);

    // The saw's loudness for the gap between the cutter and the rider's chassis (metres): silent
    // from kQuietGap on, full at kLoudGap and closer.
    static float sawGain(float gapMetres);

    static constexpr float kQuietGap = 30.0f;
    static constexpr float kLoudGap = 3.0f;
    // The saw's gain is set again only when it moves by this much.
    static constexpr float kGainStep = 0.05f;
    // The warning shows for a monster left of the screen by at most this much (points), moving
    // right at kApproachSpeed or faster.
    static constexpr float kWarningReach = 900.0f;
    static constexpr float kApproachSpeed = 0.5f;
    static constexpr float kAlarmGapSeconds = 3.0f;
    static constexpr float kWarningInset = 50.0f;
    static constexpr const char* kWarningName = "monsterwarning";

private:
    void stopSaw();

    engine::Sprite* m_warning = nullptr;
    unsigned m_saw = 0;
    float m_sawGain = 0.0f;
    float m_sinceAlarm = kAlarmGapSeconds;
};
