/*
 * Turns each frame's view of the chase into one looping saw sound and one warning sign. `frame`
 * measures the gap from cutter to chassis in world metres, maps it through `sawGain`, and starts,
 * adjusts or stops the loop; it then shows or hides the sign by the cutter's speed and its
 * distance left of the screen. `m_saw` holds the loop's handle, 0 meaning none, and `m_sawGain`
 * the gain last sent; `stopSaw` resets both. `init` has to succeed before `frame`, which uses the
 * sign unchecked.
 */
#include "Classes/MonsterAlarm.h"

#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseScale = 1.2f;
constexpr float kEdgeMarginY = 120.0f;

engine::AudioEngine* audio()
{
    return engine::AudioEngine::getInstance();
}
} // namespace

MonsterAlarm* MonsterAlarm::create()
{
    return engine::makeAutoreleased<MonsterAlarm>();
}

bool MonsterAlarm::init()
{
    if (!engine::Node::init())
    {
        return false;
    }
    m_warning = Pictures::sprite("monster_warning.png");
    m_warning->setName(kWarningName);
    m_warning->setVisible(false);
    addChild(m_warning);
    m_warning->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kPulseSeconds, kPulseScale), engine::ScaleTo::create(kPulseSeconds, 1.0f))));
    return true;
}

void MonsterAlarm::onExit()
{
    stopSaw();
    engine::Node::onExit();
}

float MonsterAlarm::sawGain(float gapMetres)
{
    // Written as a negated comparison so that a NaN gap is silent too.
    if (!(gapMetres < kQuietGap))
    {
        return 0.0f;
    }
    // A gap of 16.5 m gives t = 13.5 / 27 = 0.5 and a gain of 0.25; a cutter level with or ahead
    // of the chassis clamps to full loudness.
    const float t = std::clamp((kQuietGap - gapMetres) / (kQuietGap - kLoudGap), 0.0f, 1.0f);
    // Loudness grows slowly far off and quickly at the end, as a closing saw sounds.
    return t * t;
}

void MonsterAlarm::stopSaw()
{
    if (m_saw != 0 && audio()->isLoopLive(m_saw))
    {
        audio()->stopEffect(m_saw);
    }
    m_saw = 0;
    m_sawGain = 0.0f;
}

void MonsterAlarm::frame(const RideMoment& moment)
{
    m_sinceAlarm += moment.dt;
    if (moment.cutter == nullptr || moment.chassis == nullptr || !moment.live)
    {
        stopSaw();
        m_warning->setVisible(false);
        return;
    }
    const b2Vec2 cutter = moment.toWorld(moment.cutter->GetPosition());
    const float gap = moment.toWorld(moment.chassis->GetPosition()).x - cutter.x;
    const float gain = moment.monsterDriving ? sawGain(gap) : 0.0f;
    if (gain <= 0.0f)
    {
        stopSaw();
    }
    else if (m_saw == 0 || !audio()->isLoopLive(m_saw))
    {
        // Started again after the ride's engine changes stop every effect.
        m_saw = audio()->playEffect("saw.mp3", true, 1.0f, -0.6f, gain);
        m_sawGain = gain;
    }
    else if (std::fabs(gain - m_sawGain) >= kGainStep)
    {
        // `m_sawGain` stays at the last value sent, so a slow drift adds up until it makes a whole
        // step.
        audio()->setEffectGain(m_saw, gain);
        m_sawGain = gain;
    }

    const float x = cutter.x * MainScene::kPointsPerMetre;
    const float behind = moment.screenLeft - x;
    const bool coming = moment.monsterDriving && moment.cutter->GetLinearVelocity().x >= kApproachSpeed;
    const bool warn = coming && behind > 0.0f && behind <= kWarningReach;
    // Visibility is still last frame's here, so the alarm sounds only as the sign appears; a sign
    // that returns within kAlarmGapSeconds of the last alarm shows silently.
    if (warn && !m_warning->isVisible() && m_sinceAlarm >= kAlarmGapSeconds)
    {
        audio()->playEffect("monster_warning.mp3");
        m_sinceAlarm = 0.0f;
    }
    m_warning->setVisible(warn);
    if (warn)
    {
        const float y =
            std::clamp(cutter.y * MainScene::kPointsPerMetre, kEdgeMarginY, moment.screenHeight - kEdgeMarginY);
        m_warning->setPosition(moment.screenLeft + kWarningInset, y);
    }
}
