#include "host/desktop/RidePilot.h"

#include <algorithm>
#include <cmath>

namespace host
{

namespace
{

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

float radians(float degrees)
{
    return degrees * kRadiansPerDegree;
}

bool airborne(const RideView& ride)
{
    return !ride.frontOnGround && !ride.backOnGround;
}

// Under a roof this close above the rider (metres, as RideView::roofClearance) the bot in the
// air puts a tyre up first. The view is a reaction time old and a fast bike rises a couple of
// metres in that time, so the pose starts well before the roof is near.
constexpr float kRoofPoseMetres = 3.0f;

// Rising, and the rest of the rise (v²/2g) takes the rider within kRoofPoseMetres of the roof.
bool roofComing(const RideView& ride)
{
    const float rise = ride.gravity > 0.0f ? ride.speedY * ride.speedY / (2.0f * ride.gravity) : 0.0f;
    return ride.speedY > 0.0f && ride.roofClearance < rise + kRoofPoseMetres;
}

// The height of a point of the rig above the chassis centre at a chassis pitch, metres.
float heightAtPitch(engine::Vec2 local, float radius, float pitch)
{
    return local.x * std::sin(pitch) + local.y * std::cos(pitch) + radius;
}

// The front tyre's top at least this far above the head's in the roof pose, metres.
constexpr float kRoofPoseLeadMetres = 0.3f;
constexpr float kRoofPoseMaxDegrees = 80.0f;
// A climb steeper than this (degrees) is a wall that launches a fast bike; the rider and his
// bike need this much room under the roof over the road (metres).
constexpr float kWallClimbDegrees = 25.0f;
constexpr float kRiderRoomMetres = 2.0f;
// A low roof, as a height above the road, that a jump can reach (metres): the course's roof
// spots hang 6 to 7 m over the road before their kickers, its lowest ordinary roof 10 m over a
// crest.
constexpr float kRoofSpotMetres = 8.0f;
// A bike that comes to a roof spot no faster than this (m/s) passes under its roof.
constexpr float kRoofSpotSpeed = 24.0f;
// The road a wheelie or a stoppie on the ground starts on: no steeper down or up than these
// (degrees), and some speed.
constexpr float kWheelieRoadDownDegrees = -6.0f;
constexpr float kWheelieRoadUpDegrees = 20.0f;
constexpr float kStoppieRoadDownDegrees = -30.0f;
constexpr float kStoppieRoadUpDegrees = 6.0f;
constexpr float kGroundTrickSpeed = 6.0f;
// A back flip on the road is tried once the ride has gone this far (points) without one in the
// air, on road no steeper than kLoopRoadDegrees either way.
constexpr int kLoopAfterPoints = 3000;
constexpr float kLoopRoadDegrees = 8.0f;
// A loop that has not been counted this long after it began (seconds) missed the window.
constexpr float kLoopGiveUpSeconds = 4.0f;
// Road between two ground tricks, so the bot sees the last one counted before it tries again.
constexpr int kTrickRestPoints = 640;
// The chassis this far from upright (degrees) is upside down.
constexpr float kUpsideDownDegrees = 110.0f;
// An ending asked within a distance starts this much before it (displayed units).
constexpr int kEndingLeadUnits = 100;
// Where the bot lets go to wait for the monster: no steeper descent (degrees) and the chassis
// this close to the road's angle; it takes the throttle again when the chassis is this far off the
// road's angle, and holds the brake below this speed (m/s).
constexpr float kStopRoadDownDegrees = 3.0f;
constexpr float kStopPitchDegrees = 6.0f;
constexpr float kStopRescueDegrees = 20.0f;
constexpr float kStoppedSpeed = 2.0f;
// A flip begun on the ground before a lip: at most this long before the bike gets there, and
// given up when the bike has not left the ground this long after it began.
constexpr float kLipLeadSeconds = 0.1f;
constexpr float kLipWaitSeconds = 0.4f;

} // namespace

RidePilot::RidePilot(const Limits& limits) : m_limits(limits) {}

void RidePilot::setGoals(const RideGoals& goals)
{
    m_goals = goals;
    startRide();
}

void RidePilot::startRide()
{
    m_move = Move::Ride;
    m_moveAirborne = false;
    m_moveSeconds = 0.0f;
    m_trickStart = -1;
    m_longWheelieDone = m_goals.longestWheelie <= 0;
    m_trickRestUntil = 0;
    m_wheeliesSeen = 0;
    m_slowMotionsAtStart = -1;
    m_slowMotionWait = 0.0f;
}

const RideGoals& RidePilot::goals() const
{
    return m_goals;
}

RidePilot::Move RidePilot::move() const
{
    return m_move;
}

bool RidePilot::goalsMet(const RideView& seen) const
{
    return seen.backFlips >= m_goals.backFlips && goalsBesideBackFlipsMet(seen);
}

bool RidePilot::goalsBesideBackFlipsMet(const RideView& seen) const
{
    return seen.frontFlips >= m_goals.frontFlips &&
           remainingWheelies(seen) == 0 && seen.stoppies >= m_goals.stoppies &&
           seen.roofTouches >= m_goals.roofTouches && seen.helmetsUsed >= m_goals.helmetsToUse &&
           seen.distance / 10 >= m_goals.minDistance &&
           (m_slowMotionsAtStart < 0 ? m_goals.slowMotions <= 0
                                     : m_slowMotionsAtStart - seen.slowMotions >= m_goals.slowMotions);
}

// A slow motion is spent where it helps a player: in the air, where the bike is turned for the
// landing, one at a time (the button takes no press while one runs).
bool RidePilot::slowMotionWanted(const RideView& seen)
{
    if (m_slowMotionsAtStart < 0)
    {
        m_slowMotionsAtStart = seen.slowMotions;
    }
    m_slowMotionWait = std::max(0.0f, m_slowMotionWait - m_limits.holdSeconds);
    const int used = m_slowMotionsAtStart - seen.slowMotions;
    if (m_slowMotionWait > 0.0f || used >= m_goals.slowMotions || seen.slowMotions <= 0 || !seen.slowMotionReady ||
        !airborne(seen))
    {
        return false;
    }
    // The tap shows on the HUD a reaction time later; until then the button still looks ready.
    m_slowMotionWait = m_limits.reactionSeconds + m_limits.holdSeconds;
    return true;
}

int RidePilot::remainingWheelies(const RideView& seen) const
{
    return std::max(m_goals.wheelies - seen.wheelies, m_longWheelieDone ? 0 : 1);
}

// Letting go of the throttle stops the drive motor at once, which at speed on a descent throws
// the rider over the bars: the bot rides on to a level or rising stretch with the chassis along
// it and no lip in sight, lets go there, and holds the brake once the bike has all but stopped.
// Thrown into the air or far off the road's angle, it steers again, which needs the throttle.
RidePilot::Controls RidePilot::stopForMonster(const RideView& seen, const Reckoning& now)
{
    if (m_move != Move::EndByMonster)
    {
        const bool calm = seen.frontOnGround && seen.backOnGround && seen.slopeUnder > -radians(kStopRoadDownDegrees) &&
                          std::abs(now.pitch - seen.slopeUnder) < radians(kStopPitchDegrees) &&
                          seen.jumpAhead > seen.sightAhead;
        if (!calm)
        {
            return survive(seen, now);
        }
        m_move = Move::EndByMonster;
    }
    if (airborne(seen) || std::abs(now.pitch - seen.slopeUnder) > radians(kStopRescueDegrees))
    {
        // Thrown off the road or going over after all: the throttle back on, for the tilt.
        return survive(seen, now);
    }
    Controls stop;
    stop.brake = std::abs(seen.speedX) < kStoppedSpeed;
    return stop;
}

float RidePilot::maxTurn(const RideView& seen) const
{
    return std::abs(seen.tiltFactor) * m_limits.maxTiltG;
}

RidePilot::Controls RidePilot::turnAt(const RideView& seen, float rate) const
{
    Controls c;
    c.throttle = true;
    c.tiltG = seen.tiltFactor != 0.0f ? std::clamp(rate / seen.tiltFactor, -m_limits.maxTiltG, m_limits.maxTiltG) : 0.0f;
    return c;
}

// The tilt sets the chassis' turn rate directly, so a proportional turn rate on the reckoned
// angle settles without overshoot.
RidePilot::Controls RidePilot::turnTo(const RideView& seen, float wanted, float pitchNow) const
{
    return turnAt(seen, -(pitchNow - wanted) * kPitchGain);
}

RidePilot::Controls RidePilot::decide(const RideView& seen, const Reckoning& now)
{
    const bool slowMotion = slowMotionWanted(seen);
    Controls c = judge(seen, now);
    c.slowMotion = slowMotion;
    return c;
}

RidePilot::Controls RidePilot::judge(const RideView& seen, const Reckoning& now)
{
    // A wheelie is judged when its front wheel comes down; the count tells whether it was long.
    if (seen.wheelies > m_wheeliesSeen)
    {
        m_longWheelieDone = m_longWheelieDone || seen.lastWheelie >= m_goals.longestWheelie * 10;
        m_wheeliesSeen = seen.wheelies;
    }
    const bool limitReached =
        m_goals.maxDistance >= 0 && seen.distance / 10 >= std::max(0, m_goals.maxDistance - kEndingLeadUnits);
    if (limitReached || ((m_goals.endByCrash || m_goals.endByMonster) && goalsMet(seen)))
    {
        // A stop waits for the monster, which may take a while; a distance limit wants it sooner.
        if (m_goals.endByMonster && !m_goals.avoidMonster && !limitReached)
        {
            return stopForMonster(seen, now);
        }
        // Over the bars: the rider's head meets the road. Turned on, the wheels would come round
        // under the bike again (a loop), so once it is upside down the bot holds the phone level,
        // which stops the chassis' turn there, and the bike falls on the rider.
        m_move = Move::EndByCrash;
        if (std::abs(now.pitch) > radians(kUpsideDownDegrees))
        {
            return turnAt(seen, 0.0f);
        }
        return turnAt(seen, -maxTurn(seen));
    }
    return airborne(seen) ? air(seen, now) : ground(seen, now);
}

// Kept alive: the chassis to the road it is on or will land on, the brake before trouble.
RidePilot::Controls RidePilot::survive(const RideView& seen, const Reckoning& now) const
{
    // A roof touch wanted at a roof spot in sight: the kicker's speed is what carries a tyre up
    // there (the nose goes up in the air, so that the tyre, not the head, meets the roof); a head
    // strike wanted (a helmet to spend) needs the roof as much.
    const bool roofSpot = seen.lowRoofHeight < kRoofSpotMetres;
    const bool headWanted = seen.helmetsUsed < m_goals.helmetsToUse && seen.helmets > 0 && seen.helmetReady;
    const bool roofWanted = (seen.roofTouches < m_goals.roofTouches || headWanted) && roofSpot;
    float wanted = seen.slopeAhead;
    if (airborne(seen) && roofComing(seen))
    {
        wanted = roofPosePitch(seen);
    }
    Controls c = turnTo(seen, wanted, now.pitch);

    // A climb leaves the ground with the chassis' upward speed and rises v²/2g more: when that
    // reaches the roof, the rider's back or head would hit it, so the motor stops until it does
    // not. The monster behind matters more than the roof or the spikes ahead.
    const bool onGround = !airborne(seen);
    const float rise = seen.speedY > 0.0f && seen.gravity > 0.0f ? seen.speedY * seen.speedY / (2.0f * seen.gravity) : 0.0f;
    // Neither wanted, the bike comes to a roof spot slowly enough to pass under its roof.
    const bool roofSpotTooFast = onGround && roofSpot && !roofWanted && seen.speedX > kRoofSpotSpeed;
    // A wall of a climb ahead throws a fast bike up far higher than the road under it rises: the
    // launch it would give, against the lowest roof over the road in sight. Seen coming, it is
    // braked for in the air too: the wheels touch down held.
    const float launch = std::hypot(seen.speedX, seen.speedY) * std::sin(std::max(0.0f, seen.steepestAhead));
    const bool wallAhead = seen.steepestAhead > radians(kWallClimbDegrees) && seen.gravity > 0.0f &&
                           launch * launch / (2.0f * seen.gravity) > seen.lowRoofHeight - kRiderRoomMetres;
    const bool roofTrouble = !roofWanted && (wallAhead || (onGround && rise > seen.roofClearance - kRoofMarginMetres));
    // A long jump lands where it lands: coming to spikes at speed, the bike may fly far enough to
    // come down on them, so it reaches them no faster than a short hop.
    const bool spikeTrouble = onGround && seen.spikeAhead < kSpikeWatchMetres && seen.speedX > kSpikeSpeed;
    c.brake = (roofTrouble || roofSpotTooFast || spikeTrouble) && seen.monsterGap > kMonsterMarginMetres;
    return c;
}

// The least nose-up pitch at which the front tyre's top is clearly above the rider's head and
// back (either on the roof ends the ride).
float RidePilot::roofPosePitch(const RideView& seen) const
{
    for (float degrees = 0.0f; degrees <= kRoofPoseMaxDegrees; degrees += 2.0f)
    {
        const float p = radians(degrees);
        const float front = heightAtPitch(seen.frontTyreLocal, seen.tyreRadius, p);
        const float head = heightAtPitch(seen.headLocal, seen.headRadius, p);
        const float back = heightAtPitch(seen.riderBackLocal, seen.riderBackRadius, p);
        if (front - std::max(head, back) >= kRoofPoseLeadMetres)
        {
            return p;
        }
    }
    return radians(kRoofPoseMaxDegrees);
}

// The trick this jump is long enough for, among those the goals still ask for.
RidePilot::Move RidePilot::chooseAirMove(const RideView& seen, const Reckoning& now) const
{
    const float turn = maxTurn(seen);
    if (turn <= 0.0f)
    {
        return Move::Ride;
    }
    const float airLeft = seen.airTime - m_limits.reactionSeconds;

    if (roofComing(seen))
    {
        const bool headWanted = seen.helmetsUsed < m_goals.helmetsToUse && seen.helmets > 0 && seen.helmetReady;
        return headWanted ? Move::HeadStrike : Move::RoofTouch;
    }
    if (seen.backFlips < m_goals.backFlips && flipFits(seen, now, true, airLeft, seen.slopeAhead))
    {
        return Move::BackFlip;
    }
    if (seen.frontFlips < m_goals.frontFlips && flipFits(seen, now, false, airLeft, seen.slopeAhead))
    {
        return Move::FrontFlip;
    }
    const float trickAngle = radians(kTrickSampleDegrees + kTrickMarginDegrees);
    const float trickSeconds =
        seen.speedX > 1.0f ? (kTrickMinPoints + kTrickMarginPoints) / 32.0f / seen.speedX : 1.0e6f;
    if (seen.stoppies < m_goals.stoppies)
    {
        const float there = std::abs(now.pitch + trickAngle) / turn;
        const float back = std::abs(seen.slopeAhead + trickAngle) / turn;
        if (there + trickSeconds + back + kAirReserveSeconds < airLeft)
        {
            return Move::Stoppie;
        }
    }
    if (remainingWheelies(seen) > 0 && m_goals.longestWheelie * 10 <= kTrickMinPoints)
    {
        const float there = std::abs(trickAngle - now.pitch) / turn;
        const float back = std::abs(trickAngle - seen.slopeAhead) / turn;
        if (there + trickSeconds + back + kAirReserveSeconds < airLeft)
        {
            return Move::Wheelie;
        }
    }
    return Move::Ride;
}

// A flip from the reckoned angle, its slow last stretch and the turn to the landing slope, with
// time in hand, within `seconds`.
bool RidePilot::flipFits(const RideView& seen, const Reckoning& now, bool back, float seconds, float landingSlope) const
{
    const float turn = maxTurn(seen);
    if (turn <= 0.0f)
    {
        return false;
    }
    const float remaining = back ? kFlipDegrees - now.degrees : kFlipDegrees + now.degrees;
    const float fast = radians(remaining - kFlipSlowDegrees) / turn;
    const float slow = radians(kFlipSlowDegrees) / std::min(kFlipSlowRate, turn);
    return fast + slow + std::abs(landingSlope) / turn + kAirReserveSeconds < seconds;
}

// On the road before a lip: a flip the coming jump is long enough for, begun just before the
// take-off so that the turn the lip gives is not lost.
RidePilot::Move RidePilot::chooseJumpMove(const RideView& seen, const Reckoning& now) const
{
    if (seen.jumpAirTime <= 0.0f || seen.speedX < 1.0f)
    {
        return Move::Ride;
    }
    const float toLip = seen.jumpAhead / seen.speedX - m_limits.reactionSeconds;
    if (toLip > kLipLeadSeconds || toLip < 0.0f)
    {
        return Move::Ride;
    }
    const float seconds = toLip + seen.jumpAirTime;
    if (seen.backFlips < m_goals.backFlips && flipFits(seen, now, true, seconds, seen.jumpLandingSlope))
    {
        return Move::BackFlip;
    }
    if (seen.frontFlips < m_goals.frontFlips && flipFits(seen, now, false, seconds, seen.jumpLandingSlope))
    {
        return Move::FrontFlip;
    }
    return Move::Ride;
}

RidePilot::Controls RidePilot::flip(const RideView& seen, const Reckoning& now, bool back)
{
    // The angle still to turn, degrees; the ride resets the chassis to upright when it counts.
    const float remaining = back ? kFlipDegrees - now.degrees : kFlipDegrees + now.degrees;
    if (remaining <= 0.0f)
    {
        m_move = Move::Ride;
        return survive(seen, now);
    }
    // Fast until one more hold would come within the slow stretch, then slowly into the window.
    const float fast = maxTurn(seen);
    const float reachable = radians(remaining - kFlipSlowDegrees) / m_limits.holdSeconds;
    const float rate = std::clamp(reachable, std::min(kFlipSlowRate, fast), fast);
    return turnAt(seen, back ? rate : -rate);
}

// Over backwards and round, the last stretch slowly into the flip's window; once the ride has
// counted it (it puts the chassis upright then) the bot rides on.
RidePilot::Controls RidePilot::loopOver(const RideView& seen, const Reckoning& now)
{
    m_moveSeconds += m_limits.holdSeconds;
    if (m_move == Move::LoopOver && (seen.backFlips > m_loopFlipsAtStart || m_moveSeconds > kLoopGiveUpSeconds))
    {
        m_move = Move::Ride;
        m_trickRestUntil = seen.distance + kTrickRestPoints;
        return survive(seen, now);
    }
    const Move move = m_move;
    Controls c = flip(seen, now, true);
    if (move == Move::LoopOver && m_move == Move::Ride)
    {
        // Past the window by the bot's reckoning: it waits on the road's angle for the count.
        m_move = Move::LoopOver;
    }
    return c;
}

RidePilot::Controls RidePilot::air(const RideView& seen, const Reckoning& now)
{
    if (m_move == Move::Ride)
    {
        m_move = chooseAirMove(seen, now);
        m_trickStart = -1;
    }
    m_moveAirborne = true;
    const float turn = std::max(0.1f, maxTurn(seen));
    const float airLeft = seen.airTime - m_limits.reactionSeconds;
    switch (m_move)
    {
    case Move::BackFlip:
    case Move::LoopOver:
        return loopOver(seen, now);
    case Move::FrontFlip:
        return flip(seen, now, false);
    case Move::Wheelie:
    case Move::Stoppie:
    {
        const float sign = m_move == Move::Wheelie ? 1.0f : -1.0f;
        const float angle = sign * radians(kTrickSampleDegrees + kTrickMarginDegrees);
        if (m_trickStart < 0 && sign * now.degrees > kTrickSampleDegrees)
        {
            m_trickStart = seen.distance;
        }
        const bool long_enough = m_trickStart >= 0 && seen.distance - m_trickStart >= kTrickMinPoints + kTrickMarginPoints;
        const bool landingSoon = std::abs(angle - seen.slopeAhead) / turn + kAirReserveSeconds > airLeft;
        if (long_enough || landingSoon)
        {
            m_move = Move::Ride;
            return survive(seen, now);
        }
        return turnTo(seen, angle, now.pitch);
    }
    case Move::RoofTouch:
    case Move::HeadStrike:
    {
        const bool done = seen.speedY <= 0.0f || (m_move == Move::HeadStrike && seen.helmetsUsed >= m_goals.helmetsToUse);
        if (done)
        {
            m_move = Move::Ride;
            return survive(seen, now);
        }
        // The head up and the tyres down, or the front tyre up first.
        return turnTo(seen, m_move == Move::HeadStrike ? 0.0f : roofPosePitch(seen), now.pitch);
    }
    default:
        m_move = Move::Ride;
        return survive(seen, now);
    }
}

// A wheelie or a stoppie on the road, when the goals ask for one and the road ahead is calm: no
// spikes or roof spot in sight, the monster not close, no steep change (a wheelie wants no steep
// descent, a stoppie no climb).
RidePilot::Move RidePilot::groundTrick(const RideView& seen) const
{
    const bool calm = seen.distance >= m_trickRestUntil && seen.frontOnGround && seen.backOnGround &&
                      seen.speedX > kGroundTrickSpeed && seen.spikeAhead > seen.sightAhead &&
                      seen.lowRoofHeight > kRoofSpotMetres && seen.monsterGap > kMonsterMarginMetres;
    if (!calm)
    {
        return Move::Ride;
    }
    // A loop that goes wrong ends the ride, so it waits until nothing else is left to do.
    if (seen.backFlips < m_goals.backFlips && goalsBesideBackFlipsMet(seen) && seen.distance >= kLoopAfterPoints &&
        seen.slopeMinAhead > -radians(kLoopRoadDegrees) && seen.slopeMaxAhead < radians(kLoopRoadDegrees))
    {
        return Move::LoopOver;
    }
    if (remainingWheelies(seen) > 0 && seen.slopeMinAhead > radians(kWheelieRoadDownDegrees) &&
        seen.slopeMaxAhead < radians(kWheelieRoadUpDegrees))
    {
        return Move::Wheelie;
    }
    if (seen.stoppies < m_goals.stoppies && seen.slopeMaxAhead < radians(kStoppieRoadUpDegrees) &&
        seen.slopeMinAhead > radians(kStoppieRoadDownDegrees))
    {
        return Move::Stoppie;
    }
    return Move::Ride;
}

RidePilot::Controls RidePilot::ground(const RideView& seen, const Reckoning& now)
{
    if (m_move == Move::LoopOver)
    {
        // The loop lifts the bike off the road and puts it back: it goes on until it counts.
        m_moveAirborne = false;
        return loopOver(seen, now);
    }
    const bool flipping = m_move == Move::BackFlip || m_move == Move::FrontFlip;
    const bool groundTrickOn = m_move == Move::Wheelie || m_move == Move::Stoppie;
    if (m_moveAirborne || (!groundTrickOn && !flipping))
    {
        // Landed: whatever the jump was for is over.
        m_move = Move::Ride;
        m_moveAirborne = false;
    }
    if (m_move == Move::Ride)
    {
        m_move = chooseJumpMove(seen, now);
        m_moveSeconds = 0.0f;
    }
    if (m_move == Move::BackFlip || m_move == Move::FrontFlip)
    {
        m_moveSeconds += m_limits.holdSeconds;
        if (m_moveSeconds <= kLipWaitSeconds)
        {
            return flip(seen, now, m_move == Move::BackFlip);
        }
        m_move = Move::Ride;
    }
    if (m_move == Move::Ride)
    {
        m_move = groundTrick(seen);
        m_trickStart = -1;
        m_loopFlipsAtStart = seen.backFlips;
        m_moveSeconds = 0.0f;
        if (m_move == Move::LoopOver)
        {
            return loopOver(seen, now);
        }
    }
    if (m_move == Move::Wheelie || m_move == Move::Stoppie)
    {
        const bool wheelie = m_move == Move::Wheelie;
        const float sign = wheelie ? 1.0f : -1.0f;
        // The ride samples a wheelie while the front wheel is up, a stoppie while the back one is.
        const bool wheelUp = wheelie ? seen.frontOffRoad : !seen.backOnRoad;
        if (m_trickStart < 0 && sign * now.degrees > kTrickSampleDegrees && wheelUp)
        {
            m_trickStart = seen.distance;
        }
        const int longest = wheelie ? m_goals.longestWheelie * 10 : 0;
        const int wanted = std::max(kTrickMinPoints, longest) + kTrickMarginPoints;
        const bool longEnough = m_trickStart >= 0 && seen.distance - m_trickStart >= wanted;
        const bool roadTurns = (wheelie ? seen.slopeMinAhead < radians(kWheelieRoadDownDegrees)
                                        : seen.slopeMaxAhead > radians(kStoppieRoadUpDegrees)) ||
                               seen.spikeAhead < kSpikeWatchMetres || seen.lowRoofHeight < kRoofSpotMetres;
        if (!longEnough && !roadTurns)
        {
            // Past the trick's angle, and at least as far from the road's own angle.
            const float margin = radians(kTrickMarginDegrees);
            const float angle = wheelie ? std::max(radians(kTrickSampleDegrees) + margin, seen.slopeUnder + 2.0f * margin)
                                        : std::min(-radians(kTrickSampleDegrees) - margin, seen.slopeUnder - 2.0f * margin);
            return turnTo(seen, angle, now.pitch);
        }
        m_move = Move::Ride;
        m_trickRestUntil = seen.distance + kTrickRestPoints;
    }
    return survive(seen, now);
}

} // namespace host
