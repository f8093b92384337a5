#include "host/desktop/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "host/desktop/InputMapper.h"

namespace host
{

namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
// Frame times are summed in floats: a decision due within this much counts as due.
constexpr float kTimeSlack = 1.0e-4f;
// Frames whose asked turn is below this (rad/s) teach nothing about the bike's response; each
// frame's weight in what is learnt fades by kLearnFade (about two seconds of turning), and the
// share learnt is never below kLeastTurnShare.
constexpr float kLearnTurnLeast = 0.5f;
constexpr float kLearnFade = 0.99f;
constexpr float kLeastTurnShare = 0.2f;

RidePilot::Limits playerLimits()
{
    RidePilot::Limits limits;
    limits.maxTiltG = Autopilot::kMaxTiltG;
    limits.holdSeconds = Autopilot::kDecisionSeconds;
    limits.reactionSeconds = Autopilot::kReactionSeconds;
    return limits;
}

} // namespace

Autopilot::Autopilot(InputMapper& input) : m_input(input), m_pilot(playerLimits()) {}

void Autopilot::setEnabled(bool on)
{
    if (m_enabled && !on)
    {
        release();
    }
    m_enabled = on;
    m_seen.clear();
    m_sinceDecision = kDecisionSeconds;
    m_sinceTap = kTutorialTapSeconds;
}

bool Autopilot::isEnabled() const
{
    return m_enabled;
}

void Autopilot::setGoals(const RideGoals& goals)
{
    m_pilot.setGoals(goals);
    m_goalsMet = false;
}

const RideGoals& Autopilot::goals() const
{
    return m_pilot.goals();
}

bool Autopilot::goalsMet() const
{
    return m_goalsMet;
}

void Autopilot::update(const std::optional<RideView>& ride)
{
    if (!m_enabled)
    {
        return;
    }
    // Another screen: the game goes on through its screens on its own, and the next ride is new.
    if (!ride)
    {
        release();
        if (!m_seen.empty())
        {
            m_seen.clear();
            m_pilot.startRide();
            // The next ride may be on another bike.
            m_madeTimesAsked = 0.0f;
            m_askedSquared = 0.0f;
        }
        return;
    }
    m_seen.push_back(Seen{*ride, m_held.throttle ? ride->tiltFactor * m_held.tiltG : 0.0f});
    m_sinceDecision += ride->frameSeconds;
    m_sinceTap += ride->frameSeconds;
    if (m_sinceDecision + kTimeSlack < kDecisionSeconds)
    {
        return;
    }
    // The newest view at least a reaction time old; until the ride has been seen that long, the
    // bot has not yet reacted to anything in it.
    float age = 0.0f;
    size_t index = m_seen.size() - 1;
    while (index > 0 && age + kTimeSlack < kReactionSeconds)
    {
        --index;
        age += m_seen[index].view.frameSeconds;
    }
    if (age + kTimeSlack < kReactionSeconds)
    {
        return;
    }
    learnResponse(index);
    m_seen.erase(m_seen.begin(), m_seen.begin() + static_cast<std::ptrdiff_t>(index));
    m_sinceDecision = 0.0f;
    decide(m_seen.front().view, reckon(0));
    // This frame's update already runs on the new decision.
    m_seen.back().turn = m_held.throttle ? ride->tiltFactor * m_held.tiltG : 0.0f;
}

// How much of the turn the bot asks for the chassis really makes: the wheels hang on it, so in
// the air and on the road it turns slower than the tilt asks. Learnt, as a player gets the feel of
// his bike, from the views the bot has already reacted to (those before `until`): a least-squares
// share of the asked turn, with the older frames fading.
void Autopilot::learnResponse(size_t until)
{
    for (size_t i = 0; i + 1 <= until && i + 1 < m_seen.size(); ++i)
    {
        const Seen& before = m_seen[i];
        const Seen& after = m_seen[i + 1];
        const float asked = before.turn * before.view.frameSeconds;
        if (!before.view.active || !after.view.active || std::abs(before.turn) < kLearnTurnLeast)
        {
            continue;
        }
        const float made = wrapAngle(after.view.pitch - before.view.pitch);
        m_madeTimesAsked = m_madeTimesAsked * kLearnFade + made * asked;
        m_askedSquared = m_askedSquared * kLearnFade + asked * asked;
    }
}

float Autopilot::turnShare() const
{
    if (m_askedSquared <= 0.0f)
    {
        return 1.0f;
    }
    return std::clamp(m_madeTimesAsked / m_askedSquared, kLeastTurnShare, 1.0f);
}

// The chassis now, from the view at `from` and the turns the bot's inputs asked for in every frame
// since (the newest frame's turn is about to be decided).
RidePilot::Reckoning Autopilot::reckon(size_t from) const
{
    float turned = 0.0f;
    for (size_t i = from; i + 1 < m_seen.size(); ++i)
    {
        turned += m_seen[i].turn * m_seen[i].view.frameSeconds;
    }
    turned *= turnShare();
    const RideView& seen = m_seen[from].view;
    RidePilot::Reckoning now;
    now.pitch = wrapAngle(seen.pitch + turned);
    now.degrees = static_cast<float>(seen.trickDegrees) + turned * kDegreesPerRadian;
    return now;
}

void Autopilot::decide(const RideView& seen, const RidePilot::Reckoning& now)
{
    if (seen.tutorialPending)
    {
        release();
        // The picture takes a tap of its own before the zones answer; one tap, then a pause in
        // case the first one arrived while the picture was still being laid out.
        if (m_sinceTap + kTimeSlack >= kTutorialTapSeconds)
        {
            m_sinceTap = 0.0f;
            tap(seen.tutorialCentre);
        }
        return;
    }
    if (!seen.active)
    {
        release();
        return;
    }
    m_goalsMet = m_pilot.goalsMet(seen);
    const RidePilot::Controls controls = m_pilot.decide(seen, now);
    hold(controls);
    if (controls.slowMotion)
    {
        tap(seen.slowMotionCentre);
    }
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
    hold(RidePilot::Controls{});
}

void Autopilot::hold(const RidePilot::Controls& controls)
{
    m_held = controls;
    m_held.tiltG = std::clamp(controls.tiltG, -kMaxTiltG, kMaxTiltG);
    m_input.setHeld(InputMapper::Control::Throttle, InputMapper::Source::Autopilot, m_held.throttle);
    m_input.setHeld(InputMapper::Control::Brake, InputMapper::Source::Autopilot, m_held.brake);
    m_input.setAutopilotTilt(m_held.tiltG);
}

} // namespace host
