#pragma once

#include "engine/physics/RubeScenePlan.h"

#include <box2d/box2d.h>

#include <vector>

namespace engine
{

// Turns a checked RubeScenePlan into Box2D 2.4.1 objects in a world. The scenes were made for
// Box2D 2.3, so this is where each difference between the two is settled, in favour of the
// behaviour the scenes were tuned on:
//
// User data. Bodies, fixtures and joints are created with user data 0. The game keeps a body's
// tag (a `const char*` to static text) in `b2BodyUserData::pointer`; see BodyTag.h.
//
// Chains, loops and edges. In 2.4 chain and one-sided edge shapes collide only on the right-hand
// side of their direction, so a left-to-right ground line made in the editor would let everything
// dropped on it fall through. The files say nothing about which side is meant to be solid, so
// every segment of a chain, a loop or an edge becomes its own two-sided b2EdgeShape fixture, all
// with the properties of the file's fixture: both sides collide, as in 2.3, and no orientation is
// guessed. The cost is the smoothing at inner vertices (a box sliding along can catch on a joint
// between segments; wheels hardly notice), and the ghost vertices in the file are not used. The
// game's own terrain is built by the game, not by this loader.
//
// Mass data. The file's mass, centre and inertia are applied after the fixtures, and only when
// the file has "massData-mass": calling SetMassData without it would force mass 1 and stop the
// body from rotating. Applying it also restores 2.3's mass of 1 for dynamic bodies whose fixtures
// have no density (2.4 would leave them at mass 0, standing still).
//
// Springs. 2.4 joints take a stiffness and a damping where 2.3 took a frequency and a damping
// ratio, and 2.3 turned those into forces with the joint's effective mass along its axis, not
// with the bodies' plain masses. Wheel suspension tuned on 2.3 is up to 1.8 times too stiff when
// converted with b2LinearStiffness, so wheel, distance and weld springs use 2.3's effective mass,
// worked out once from the bodies as loaded (stiffness = m·ω², damping = 2·m·ζ·ω with ω = 2πf):
//   - wheel:    m = 1 / (1/mA + 1/mB + iA·sA² + iB·sB²), sA = (d + rA) × axis, sB = rB × axis;
//   - distance: m = 1 / (1/mA + 1/mB + iA·(rA × u)² + iB·(rB × u)²), u the unit axis A→B;
//   - weld:     m = 1 / (iA + iB) (angular);
// with inverse masses and inverse inertias about the centres of mass, 0 for bodies that do not
// move. The mouse joint's spring uses b2LinearStiffness, which is 2.3's formula for it.
// Frequency 0: a wheel gets no spring (as in 2.3); a weld stays rigid (stiffness 0 means rigid in
// 2.4 too); a distance joint becomes rigid with minLength = maxLength = length (in 2.4 stiffness 0
// alone would switch the joint off). A distance spring keeps minLength 0 and maxLength FLT_MAX.
//
// Rope joints. 2.4 has none (creating one asserts), so a rope becomes a distance joint with
// length and maxLength = the rope's maximum length, minLength 0 and no spring: it holds a body at
// the rope's length and lets it come closer freely.
//
// Sleeping bodies. A body saved asleep is woken on loading when its fattened box overlaps a
// non-sensor fixture of another body that it could collide with (one of the two dynamic, no joint
// between them that switches collision off, the world's filter agreeing); the body it touches is
// woken too. 2.3 did this in the first step, for every new contact pair; 2.4 wakes nobody and never
// updates a contact between two bodies that are both asleep (or asleep and static), so a body saved
// asleep on the ground or in a heap would never move. A sleeper touching nothing stays asleep.
//
// Gears are created after every other joint, resolving their two joints through the file's joint
// indices. A mouse joint is created with its target at the grab point (so its anchor on body B is
// right) and then moved to the file's target.
class RubeSceneBuilder
{
public:
    struct Result
    {
        // One entry per body and joint of the plan, in file order.
        std::vector<b2Body*> bodies;
        // For each body, for each fixture of the file, the Box2D fixtures made from it (several
        // for a chain, one otherwise).
        std::vector<std::vector<std::vector<b2Fixture*>>> fixtures;
        std::vector<b2Joint*> joints;
    };

    // The world must not be in the middle of a step. A new world gets the plan's gravity and
    // switches only when `applyWorldSettings` is true.
    static Result build(const RubeScenePlan& plan, b2World& world, bool applyWorldSettings);

    // 2.3's effective spring masses, as described above (kg, or kg·m² for the weld).
    static float wheelSpringMass(const b2Body& bodyA, const b2Body& bodyB, const b2Vec2& localAnchorA,
                                 const b2Vec2& localAnchorB, const b2Vec2& localAxisA);
    static float distanceSpringMass(const b2Body& bodyA, const b2Body& bodyB, const b2Vec2& localAnchorA,
                                    const b2Vec2& localAnchorB);
    static float weldSpringMass(const b2Body& bodyA, const b2Body& bodyB);
};

} // namespace engine
