#include "Classes/EngineSound.h"

#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

void EngineSound::play(const char* file, bool running)
{
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopAllEffects();
    m_loop = audio->playEffect(file, true);
    m_running = running;
    m_pitch = 1.0f;
}

float EngineSound::pitchFor(float share)
{
    const float s = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
    const float pitch = kLowPitch + (kHighPitch - kLowPitch) * s;
    return std::round(pitch / kPitchStep) * kPitchStep;
}

void EngineSound::follow(float wheelSpeed, float topWheelSpeed)
{
    if (!m_running || m_loop == 0 || !(topWheelSpeed > 0.0f))
    {
        return;
    }
    const float share = std::clamp(std::fabs(wheelSpeed) / topWheelSpeed, 0.0f, 1.0f);
    const float raw = kLowPitch + (kHighPitch - kLowPitch) * share;
    // A wheel that hovers at a step's edge (every bump at top speed) would flip between two
    // steps each frame; it has to move most of a step past the current one first.
    if (std::fabs(raw - m_pitch) < kPitchStep * kHysteresis)
    {
        return;
    }
    const float pitch = pitchFor(share);
    if (pitch == m_pitch)
    {
        return;
    }
    m_pitch = pitch;
    engine::AudioEngine::getInstance()->setEffectPitch(m_loop, pitch);
}
