#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "host/desktop/RideGoals.h"
#include "host/desktop/RidePilot.h"
#include "host/desktop/RideView.h"

namespace host
{

class InputMapper;

// A bot that plays a ride through the inputs a player has: the throttle and brake fingers held in
// the ride's screen halves and the phone's tilt, all through the InputMapper like the keyboard's.
// It reads the ride (a RideView, once a frame) to decide, and never touches the ride itself.
//
// It plays within a player's limits, always: it decides at most kDecisionSeconds apart and holds
// its inputs in between; each decision is made on the view read kReactionSeconds earlier (a
// player's reaction time), reckoning the chassis angle forward by the turns it has itself asked
// for since, as a player knows what his hands did (as much of them as it has seen the bike make
// so far in the ride: the wheels slow the chassis' turn); it sees no more than the screen shows (the
// RideReader cuts every look-ahead at the screen's edge); and it turns the phone at most
// kMaxTiltG. What it holds is decided by a RidePilot (see there), for the goals set.
//
// A first ride's tutorial picture is tapped away, as a player would, and after the ride the levels
// screen's continue button is pressed, so the game goes on to the results.
//
// Off, it holds nothing; switched off, it lets go of everything it held. Main thread only.
class Autopilot
{
public:
    explicit Autopilot(InputMapper& input);

    void setEnabled(bool on);
    bool isEnabled() const;

    // What the rides from now on are to do besides staying alive (all zero, as at the start: ride
    // as far as possible). A ride under way takes them from its next decision.
    void setGoals(const RideGoals& goals);
    const RideGoals& goals() const;
    // The ride's counts, as the bot last read them, meet every count of the goals.
    bool goalsMet() const;

    // Once a frame before the frame's input goes to the game; `ride` is nullopt when no ride is
    // running (another screen, a transition, the pause overlay).
    void update(const std::optional<RideView>& ride);
    // After a ride: the levels screen's continue button, once it takes a press. The bot lets the
    // screen show for kLevelsScreenFrames, then presses it, as a player would, for the results.
    void updateLevelsScreen(const std::optional<engine::Vec2>& continuePoint);

    // A player's limits.
    static constexpr float kDecisionSeconds = 0.1f;
    static constexpr float kReactionSeconds = 0.2f;
    static constexpr float kMaxTiltG = 0.5f; // a phone turned 30 degrees
    // Frames the levels screen shows before the bot presses continue (3 s).
    static constexpr uint64_t kLevelsScreenFrames = 180;
    // Seconds between two taps on a tutorial picture that stays up.
    static constexpr float kTutorialTapSeconds = 0.5f;

private:
    // One frame's view and the chassis turn (rad/s) the bot's held inputs asked for in it.
    struct Seen
    {
        RideView view;
        float turn = 0.0f;
    };

    void decide(const RideView& seen, const RidePilot::Reckoning& now);
    RidePilot::Reckoning reckon(size_t from) const;
    void learnResponse(size_t until);
    float turnShare() const;
    void release();
    void tap(engine::Vec2 point);
    void hold(const RidePilot::Controls& controls);

    InputMapper& m_input;
    RidePilot m_pilot;
    bool m_enabled = false;
    // The views of the last kReactionSeconds and a little more, oldest first.
    std::deque<Seen> m_seen;
    RidePilot::Controls m_held;
    float m_sinceDecision = kDecisionSeconds;
    float m_sinceTap = kTutorialTapSeconds;
    bool m_goalsMet = false;
    // The fading sums the bike's response to the asked turns is learnt from (see learnResponse).
    float m_madeTimesAsked = 0.0f;
    float m_askedSquared = 0.0f;
    uint64_t m_levelsFrames = 0;
};

} // namespace host
