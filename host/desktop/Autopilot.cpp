#include "host/desktop/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "host/desktop/InputMapper.h"

namespace host
{

Autopilot::Autopilot(InputMapper& input) : m_input(input) {}

void Autopilot::setEnabled(bool on)
{
    if (m_enabled && !on)
    {
        release();
    }
    m_enabled = on;
    m_framesSinceTap = kTutorialTapFrames;
}

bool Autopilot::isEnabled() const
{
    return m_enabled;
}

void Autopilot::update(const std::optional<RideView>& ride)
{
    if (!m_enabled)
    {
        return;
    }
    // Another screen, or a ride that is over: the game goes on through its screens on its own.
    if (!ride)
    {
        release();
        return;
    }
    if (ride->tutorialPending)
    {
        release();
        // The picture takes a tap of its own before the zones answer; one tap, then a pause in
        // case the first one arrived while the picture was still being laid out.
        if (++m_framesSinceTap >= kTutorialTapFrames)
        {
            m_framesSinceTap = 0;
            tap(ride->tutorialCentre);
        }
        return;
    }
    if (!ride->active)
    {
        release();
        return;
    }
    steer(*ride);
}

// Keeps the chassis at the angle of the ground it is on or is about to land on. The tilt sets the
// chassis' turn rate directly, so a proportional turn rate settles without overshoot.
void Autopilot::steer(const RideView& ride)
{
    const float wanted = ride.slopeAhead;
    const float turn = std::clamp(-(ride.pitch - wanted) * kPitchGain, -kMaxTurnRate, kMaxTurnRate);
    const float tilt = ride.tiltFactor != 0.0f ? std::clamp(turn / ride.tiltFactor, -kMaxTiltG, kMaxTiltG) : 0.0f;

    // A climb leaves the ground with the chassis' upward speed and rises v²/2g more: when that
    // reaches the roof, the rider's back or head would hit it, so the motor stops until it does
    // not. The monster behind matters more than the roof or the spikes ahead.
    const bool onGround = ride.frontOnGround || ride.backOnGround;
    const float rise =
        ride.speedY > 0.0f && ride.gravity > 0.0f ? ride.speedY * ride.speedY / (2.0f * ride.gravity) : 0.0f;
    const bool roofTrouble = onGround && rise > ride.roofClearance - kRoofMarginMetres;
    // A long jump lands where it lands: coming to spikes at speed, the bike may fly far enough to
    // come down on them, so it reaches them no faster than a short hop.
    const bool spikeTrouble = onGround && ride.spikeAhead < kSpikeWatchMetres && ride.speedX > kSpikeSpeed;
    const bool brake = (roofTrouble || spikeTrouble) && ride.monsterGap > kMonsterMarginMetres;
    hold(true, brake, tilt);
}

void Autopilot::updateLevelsScreen(const std::optional<engine::Vec2>& continuePoint)
{
    if (!m_enabled || !continuePoint)
    {
        m_levelsFrames = 0;
        return;
    }
    if (++m_levelsFrames == kLevelsScreenFrames)
    {
        tap(*continuePoint);
    }
}

void Autopilot::tap(engine::Vec2 point)
{
    m_input.injectTouch(InputMapper::Touch::Phase::Began, InputMapper::kAutopilotFingerId, point);
    m_input.injectTouch(InputMapper::Touch::Phase::Ended, InputMapper::kAutopilotFingerId, point);
}

void Autopilot::release()
{
    hold(false, false, 0.0f);
}

void Autopilot::hold(bool throttle, bool brake, float tiltG)
{
    m_input.setHeld(InputMapper::Control::Throttle, InputMapper::Source::Autopilot, throttle);
    m_input.setHeld(InputMapper::Control::Brake, InputMapper::Source::Autopilot, brake);
    m_input.setAutopilotTilt(tiltG);
}

} // namespace host
