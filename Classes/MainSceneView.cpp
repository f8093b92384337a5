/*
 * Gives read-only access to one ride's private state, which it can reach because MainScene names
 * it a friend. Each accessor reads the ride at the moment of the call and keeps no copy, so two
 * calls on either side of a frame may disagree. Numbers, flags and the screen size come back by
 * value, while containers, bodies, joints and sprites come back as const references or pointers
 * into the live ride. Nothing here changes ownership or checks for null, so callers must do that
 * themselves.
 */
#include "Classes/MainSceneView.h"

#include "Classes/MainScene.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"

// Binds to the ride without copying it, since its unique_ptr members make it non-copyable. The
// view must therefore not outlive the ride.
MainSceneView::MainSceneView(const MainScene& ride) : m_ride(ride) {}

// The pointer is borrowed from the ride's RefPtr and takes no reference of its own; it is null as
// long as the ride holds no texture.
const engine::RenderTexture* MainSceneView::capturetexture() const
{
    return m_ride.capturetexture.get();
}

bool MainSceneView::rooftouched() const
{
    return m_ride.rooftouched;
}

// Refers to the ride's own vector, so iterators are lost if the ride adds or removes pictures.
// Constness stops at the unique_ptr: the records themselves could still be written through it.
const std::vector<std::unique_ptr<RUBEImageInfo>>& MainSceneView::imageinfos() const
{
    return m_ride.imageinfos;
}

const std::vector<std::unique_ptr<RUBEImageInfomons>>& MainSceneView::imageinfosmons() const
{
    return m_ride.imageinfosmons;
}

int MainSceneView::bikespeed() const
{
    return m_ride.bikespeed;
}

int MainSceneView::monsterspeed() const
{
    return m_ride.monsterspeed;
}

int MainSceneView::tiltfactor() const
{
    return m_ride.tiltfactor;
}

int MainSceneView::killedbycrash() const
{
    return m_ride.killedbycrash;
}

// Ownership stays with the ride's unique_ptr, so the pointer dies with that world.
const b2World* MainSceneView::world() const
{
    return m_ride.world.get();
}

// Needed alongside the body accessors: a position taken straight from a body is relative to
// Box2D's current origin, and becomes a course coordinate only when read through this.
const OriginShift& MainSceneView::originshift() const
{
    return m_ride.originshift;
}

int MainSceneView::killedbymonster() const
{
    return m_ride.killedbymonster;
}

int MainSceneView::wheelies() const
{
    return m_ride.wheelies;
}

int MainSceneView::stoppiedistance() const
{
    return m_ride.stoppiedistance;
}

int MainSceneView::helmetsused() const
{
    return m_ride.helmetsused;
}

int MainSceneView::rooftouches() const
{
    return m_ride.rooftouches;
}

int MainSceneView::wheeliedistance() const
{
    return m_ride.wheeliedistance;
}

bool MainSceneView::backonroad() const
{
    return m_ride.backonroad;
}

int MainSceneView::backflips() const
{
    return m_ride.backflips;
}

int MainSceneView::frontflips() const
{
    return m_ride.frontflips;
}

const engine::ParticleSystem* MainSceneView::dust() const
{
    return m_ride.dust.get();
}

bool MainSceneView::limitreached() const
{
    return m_ride.limitreached;
}

const engine::Sprite* MainSceneView::helmet() const
{
    return m_ride.helmet;
}

// A one-shot flag, so sampling between frames can miss one that was raised and cleared within a
// single update.
bool MainSceneView::breakrider() const
{
    return m_ride.breakrider;
}

bool MainSceneView::rideactive() const
{
    return m_ride.rideactive;
}

bool MainSceneView::slowbike() const
{
    return m_ride.slowbike;
}

bool MainSceneView::weldmonster() const
{
    return m_ride.weldmonster;
}

bool MainSceneView::slowmonster() const
{
    return m_ride.slowmonster;
}

int MainSceneView::distance() const
{
    return m_ride.distance;
}

const engine::Sprite* MainSceneView::monstersprite() const
{
    return m_ride.monstersprite;
}

engine::Size MainSceneView::visiblesize() const
{
    return m_ride.visiblesize;
}

const b2Joint* MainSceneView::tyrejoint() const
{
    return m_ride.tyrejoint;
}

const b2RevoluteJoint* MainSceneView::drivejoint() const
{
    return m_ride.drivejoint;
}

const b2Joint* MainSceneView::monsjoint0() const
{
    return m_ride.monsjoint0;
}

const b2Joint* MainSceneView::monsjoint1() const
{
    return m_ride.monsjoint1;
}

// Only the vector is const; its elements are plain b2Joint pointers, valid only until the world
// destroys those joints.
const std::vector<b2Joint*>& MainSceneView::riderjoints() const
{
    return m_ride.riderjoints;
}

const std::vector<b2Vec2>& MainSceneView::wheeliepoints() const
{
    return m_ride.wheeliepoints;
}

const std::vector<b2Vec2>& MainSceneView::stoppiepoints() const
{
    return m_ride.stoppiepoints;
}

bool MainSceneView::helmetready() const
{
    return m_ride.helmetready;
}

const engine::Sprite* MainSceneView::sparehelmet() const
{
    return m_ride.sparehelmet;
}

bool MainSceneView::accelerating() const
{
    return m_ride.accelerating;
}

bool MainSceneView::resumerun() const
{
    return m_ride.resumerun;
}

bool MainSceneView::frontoffroad() const
{
    return m_ride.frontoffroad;
}

// Like the other body accessors, returns null until the ride has set the pointer, so test it
// before use.
const b2Body* MainSceneView::head() const
{
    return m_ride.head;
}

const b2Body* MainSceneView::back() const
{
    return m_ride.back;
}

const b2Body* MainSceneView::chassis() const
{
    return m_ride.chassis;
}

const b2Body* MainSceneView::fronttyre() const
{
    return m_ride.fronttyre;
}

const b2Body* MainSceneView::backtyre() const
{
    return m_ride.backtyre;
}

// Stays null in a ride without a monster.
const b2Body* MainSceneView::monsmainbody() const
{
    return m_ride.monsmainbody;
}

const b2Body* MainSceneView::monstounge() const
{
    return m_ride.monstounge;
}

const b2Body* MainSceneView::monscutter() const
{
    return m_ride.monscutter;
}

const b2Body* MainSceneView::monsbody13() const
{
    return m_ride.monsbody13;
}

const b2Body* MainSceneView::monsbody1() const
{
    return m_ride.monsbody1;
}

const engine::Sprite* MainSceneView::hint() const
{
    return m_ride.hint;
}

int MainSceneView::stoppies() const
{
    return m_ride.stoppies;
}

bool MainSceneView::rigready() const
{
    return m_ride.rigready;
}

bool MainSceneView::tutorialpending() const
{
    return m_ride.tutorialpending;
}

int MainSceneView::monsterreturns() const
{
    return m_ride.monsterreturns;
}

// May be null, as a ride can run without a HUD, which it does not own.
const HudLayer* MainSceneView::hud() const
{
    return m_ride.m_hud;
}
