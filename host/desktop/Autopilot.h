#pragma once

#include <cstdint>
#include <optional>

#include "host/desktop/RideView.h"

namespace host
{

class InputMapper;

// A bot that plays a ride through the inputs a player has: the throttle and brake fingers held in
// the ride's screen halves and the phone's tilt, all through the InputMapper like the keyboard's.
// It reads the ride (a RideView, once a frame) to decide, and never touches the ride itself.
//
// On the ground it holds the throttle and keeps the chassis parallel to the road just ahead; in
// the air it turns the chassis to the slope where the bike will come down, so it lands on both
// wheels. The ride's tilt only acts while the throttle is held, so the bot steers only then. It
// brakes before trouble: on a climb fast enough to throw the bike into the roof, and when it comes
// to spikes so fast that a jump could land it on them, as long as the monster is not close behind.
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

    // Once a frame before the frame's input goes to the game; `ride` is nullopt when no ride is
    // running (another screen, a transition, the pause overlay).
    void update(const std::optional<RideView>& ride);
    // After a ride: the levels screen's continue button, once it takes a press. The bot lets the
    // screen show for kLevelsScreenFrames, then presses it, as a player would, for the results.
    void updateLevelsScreen(const std::optional<engine::Vec2>& continuePoint);

    // The ride turns the chassis at tiltFactor × tilt rad/s while the throttle is held; the bot
    // asks for this many rad/s per radian of pitch error, no more than kMaxTurnRate.
    static constexpr float kPitchGain = 6.0f;   // (rad/s) per rad
    static constexpr float kMaxTurnRate = 6.0f; // rad/s
    static constexpr float kMaxTiltG = 1.0f;    // g, a phone held on its side
    // Brakes while on the ground when the climb the bike is on would carry it this close to the
    // roof (metres), unless the monster is within kMonsterMarginMetres behind.
    static constexpr float kRoofMarginMetres = 0.5f;
    static constexpr float kMonsterMarginMetres = 12.0f;
    // And while a spike is this close ahead (metres) and the bike faster than kSpikeSpeed (m/s).
    static constexpr float kSpikeWatchMetres = 30.0f;
    static constexpr float kSpikeSpeed = 25.0f;
    // Frames the levels screen shows before the bot presses continue (3 s).
    static constexpr uint64_t kLevelsScreenFrames = 180;
    // Frames between two taps on a tutorial picture that stays up.
    static constexpr uint64_t kTutorialTapFrames = 30;

private:
    void steer(const RideView& ride);
    void release();
    void tap(engine::Vec2 point);
    void hold(bool throttle, bool brake, float tiltG);

    InputMapper& m_input;
    bool m_enabled = false;
    uint64_t m_framesSinceTap = kTutorialTapFrames;
    uint64_t m_levelsFrames = 0;
};

} // namespace host
