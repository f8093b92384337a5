#pragma once

#include <box2d/box2d.h>

#include <vector>

namespace engine
{
class RubeScene;
}

class CourseProbe;
class OriginShift;

// Keeps the chasing monster on the course. The terrain destroys the ground a screen and a half
// behind the rider and never rebuilds it, so a monster the rider has outrun would fall out of the
// world and never come back; instead, once it is behind the live ground or below the ground line,
// it is put back just left of the screen, upright on the ground and rolling at its drive speed
// (or at no more than the rider's pace when it had overtaken him, though never so slowly that a
// stopped rider waits for it).
// Nothing else about it changes: the same bodies, joints, motors and pictures (which follow their
// bodies every frame).
//
// `record` remembers the monster as its scene file stands it (upright on level ground): every
// body's pose relative to the main body, and the wheels its two motors drive. Positions are
// metres unless a name says points. Main thread only, never during a world step.
class MonsterKeeper
{
public:
    // `mainbody` and the two drive joints (their body B is a wheel) come from `loader`'s scene;
    // `shift` (null: none) converts the bodies' positions to the course's world coordinates.
    void record(const engine::RubeScene& loader, b2Body* mainbody, b2Joint* drive0, b2Joint* drive1,
                const OriginShift* shift = nullptr);
    // How far right of the main body's origin the monster's pictures reach, in points.
    void setReach(float points);
    // True once `record` has found the main body and both wheels.
    bool ready() const;

    // Behind the live ground (a wheel has nothing under it any more); through the ground (a wheel's
    // centre below the ground line under it: a wheel on the ground always has its centre above the
    // line, while the body may straddle a crest higher than itself); or past `screenRightX` (points):
    // a monster that jumped over the rider without reaching him runs on ahead, never to chase again.
    bool offCourse(const CourseProbe& course, float screenRightX) const;
    // The main body is past `screenRightX` (points): the monster has overtaken the rider.
    bool overtook(float screenRightX) const;
    // Puts the monster on the ground with its pictures ending at `rightX` (points; kept on the live
    // ground), its wheels turning at `wheelSpeed` rad/s (negative drives it right) and every body
    // moving at the speed that gives on the ground, but no faster than `maxSpeed` m/s nor slower
    // than kLeastReturnSpeed (the drive then takes it up to speed on its own pull). False (and
    // nothing moved) when the course has no ground there.
    bool putBack(const CourseProbe& course, float rightX, float wheelSpeed, float maxSpeed) const;

    b2Body* mainBody() const;

    // Clearance above the ground the wheels are placed at, metres: they settle in a frame.
    static constexpr float kSettleGap = 0.05f;
    // The steepest the monster is stood at, radians; steeper ground is met in its first frames.
    static constexpr float kMaxPlacementAngle = 0.7f;
    // The least speed a monster comes back at, m/s, when it is to keep to a stopped rider's pace:
    // from a standstill its pull takes seconds to bring it the screen's half-width to the rider,
    // and a crest that small a speed leaps from is no more than a bump.
    static constexpr float kLeastReturnSpeed = 12.0f;

private:
    struct Part
    {
        b2Body* body = nullptr;
        b2Transform fromMain;
    };
    std::vector<Part> m_parts;
    b2Body* m_main = nullptr;
    b2Body* m_wheels[2] = {nullptr, nullptr};
    // Wheel centres in the main body's frame, and the wheels' radius.
    b2Vec2 m_axles[2];
    float m_wheelRadius = 0.0f;
    float m_reachPoints = 0.0f;
    const OriginShift* m_shift = nullptr;

    // A body's position in world metres.
    b2Vec2 worldOf(const b2Body& body) const;
};
