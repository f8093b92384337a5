#pragma once

#include "host/desktop/RideGoals.h"
#include "host/desktop/RideView.h"

namespace host
{

// The autopilot's judgement: what to hold, from one look at the ride, for the goals of the ride.
// It knows nothing of time limits: the Autopilot around it asks it at a player's pace, with a
// view as old as a player's reaction, and tells it where the bot's own turns since then have put
// the chassis (a player knows what his hands did since he last looked).
//
// Staying alive comes first. On the ground it holds the throttle and keeps the chassis parallel
// to the road just ahead; in the air it turns the chassis to the slope where the bike will come
// down; it brakes before a climb that would throw the rider into the roof, before a roof spot it
// has nothing to do at and before spikes met too fast, unless the monster is close; rising
// towards a roof in the air it lifts the nose so that a tyre, not the head, meets the roof.
// Within that it works towards the goals: flips and stoppies in the air when the jump is long
// enough, a back flip looped on calm road when none is, wheelies on calm road, a roof spot taken
// at speed with the nose up, the head into the roof while a helmet can take it, slow motions in
// the air, and, once every count is met, the ending asked for. Main thread only.
class RidePilot
{
public:
    struct Controls
    {
        bool throttle = false;
        bool brake = false;
        float tiltG = 0.0f; // the phone's tilt, positive turns the nose down
        // Tap the HUD's slow-motion button now.
        bool slowMotion = false;
    };

    // What the bot is working on in the air or on the ground right now.
    enum class Move
    {
        Ride,
        BackFlip,
        FrontFlip,
        // A back flip on the road: over backwards at full tilt until the wheels come round under
        // the bike again (where no jump in sight is long enough for one in the air).
        LoopOver,
        Wheelie,
        Stoppie,
        RoofTouch,
        HeadStrike,
        EndByCrash,
        EndByMonster,
    };

    // The goals of the rides from now on (all zero: ride as far as possible).
    void setGoals(const RideGoals& goals);
    // A new ride begins: nothing of the last one's manoeuvres carries over.
    void startRide();
    const RideGoals& goals() const;
    // Every count of the goals is met by `seen` (distance included); the ending may follow.
    bool goalsMet(const RideView& seen) const;

    // A player's limits: the most the phone is turned, how long a decision is held, and how old
    // the view is that a decision is made on.
    struct Limits
    {
        float maxTiltG = 0.5f;
        float holdSeconds = 0.1f;
        float reactionSeconds = 0.2f;
    };
    // Where the chassis is now by the bot's own reckoning: the view's angles plus the turns the bot
    // asked for since it was read.
    struct Reckoning
    {
        float pitch = 0.0f;   // radians, wrapped
        float degrees = 0.0f; // as RideView::trickDegrees, not wrapped
    };

    explicit RidePilot(const Limits& limits);

    // `seen` is the view the decision is made on, limits.reactionSeconds old.
    Controls decide(const RideView& seen, const Reckoning& now);
    Move move() const;

    // The ride turns the chassis at tiltFactor × tilt rad/s while the throttle is held; the bot
    // asks for this many rad/s per radian of pitch error.
    static constexpr float kPitchGain = 6.0f; // (rad/s) per rad
    // Brakes while on the ground when the climb the bike is on would carry it this close to the
    // roof (metres), unless the monster is within kMonsterMarginMetres behind.
    static constexpr float kRoofMarginMetres = 0.5f;
    static constexpr float kMonsterMarginMetres = 12.0f;
    // And while a spike is this close ahead (metres) and the bike faster than kSpikeSpeed (m/s).
    static constexpr float kSpikeWatchMetres = 30.0f;
    static constexpr float kSpikeSpeed = 25.0f;
    // Trick angles, degrees: a wheelie or stoppie samples beyond kTrickSampleDegrees, the bot
    // aims kTrickMarginDegrees further; a flip counts in a three-degree window at kFlipDegrees.
    static constexpr float kTrickSampleDegrees = 30.0f;
    static constexpr float kTrickMarginDegrees = 8.0f;
    static constexpr float kFlipDegrees = 357.0f;
    // A flip's last stretch is turned slowly enough that one frame cannot step over the window.
    static constexpr float kFlipSlowDegrees = 20.0f;
    static constexpr float kFlipSlowRate = 2.8f; // rad/s, 2.7 degrees a frame
    // Air time kept in hand after a planned trick, for the reaction and the landing, seconds.
    static constexpr float kAirReserveSeconds = 0.1f;
    // A trick's length on the road, points (the ride counts from 210), and the margin the bot adds.
    static constexpr int kTrickMinPoints = 210;
    static constexpr int kTrickMarginPoints = 60;

private:
    Controls judge(const RideView& seen, const Reckoning& now);
    Controls survive(const RideView& seen, const Reckoning& now) const;
    Controls air(const RideView& seen, const Reckoning& now);
    Controls ground(const RideView& seen, const Reckoning& now);
    Controls flip(const RideView& seen, const Reckoning& now, bool back);
    Controls loopOver(const RideView& seen, const Reckoning& now);
    Controls turnTo(const RideView& seen, float wanted, float pitchNow) const;
    Controls turnAt(const RideView& seen, float rate) const;
    float maxTurn(const RideView& seen) const;
    Move chooseAirMove(const RideView& seen, const Reckoning& now) const;
    Move chooseJumpMove(const RideView& seen, const Reckoning& now) const;
    bool flipFits(const RideView& seen, const Reckoning& now, bool back, float seconds, float landingSlope) const;
    Move groundTrick(const RideView& seen) const;
    float roofPosePitch(const RideView& seen) const;
    Controls stopForMonster(const RideView& seen, const Reckoning& now);
    int remainingWheelies(const RideView& seen) const;
    bool goalsBesideBackFlipsMet(const RideView& seen) const;
    bool slowMotionWanted(const RideView& seen);

    Limits m_limits;
    RideGoals m_goals;
    Move m_move = Move::Ride;
    // Where (ride distance, points) the present wheelie or stoppie began, and the helmets spent
    // when the present head strike began.
    int m_trickStart = -1;
    // The move has been in the air (so the next touch of the road ends it), and the seconds a
    // move begun on the ground before a lip has waited for the take-off.
    bool m_moveAirborne = false;
    float m_moveSeconds = 0.0f;
    // The ride distance (points) before which no new ground trick starts, and the wheelies
    // counted when the bot last looked, so it notices each new one.
    int m_trickRestUntil = 0;
    int m_wheeliesSeen = 0;
    bool m_longWheelieDone = true;
    // The back flips counted when the present loop on the road began.
    int m_loopFlipsAtStart = 0;
    // The slow-motion charges held when the ride was first seen (-1: not seen yet), so the bot
    // knows how many it has used in this ride.
    int m_slowMotionsAtStart = -1;
    // Seconds before the bot may tap the slow-motion button again.
    float m_slowMotionWait = 0.0f;
};

} // namespace host
