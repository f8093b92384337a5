#pragma once

#include "Classes/MainScene.h"

#include <memory>
#include <vector>

// The ride's state as the host (its autopilot and automation readers), the benchmarks and the
// tests may read it: each member under its own name, the bodies, joints and pictures as const
// pointers, so nothing that holds a view can steer the ride. Made by `MainScene::view`; it reads
// the live ride, so a view is only good while the ride it came from lives. Main thread only.
class MainSceneView
{
public:
    explicit MainSceneView(const MainScene& ride);

    const engine::RenderTexture* capturetexture() const;
    bool rooftouched() const;
    const std::vector<std::unique_ptr<RUBEImageInfo>>& imageinfos() const;
    const std::vector<std::unique_ptr<RUBEImageInfomons>>& imageinfosmons() const;
    int bikespeed() const;
    int monsterspeed() const;
    int tiltfactor() const;
    int killedbycrash() const;
    const b2World* world() const;
    // Box2D's origin in the world: bodies' positions through it are the course's coordinates.
    const OriginShift& originshift() const;
    int killedbymonster() const;
    int wheelies() const;
    int stoppiedistance() const;
    int helmetsused() const;
    int rooftouches() const;
    int wheeliedistance() const;
    bool backonroad() const;
    int backflips() const;
    int frontflips() const;
    const engine::ParticleSystem* dust() const;
    bool limitreached() const;
    const engine::Sprite* helmet() const;
    bool breakrider() const;
    bool rideactive() const;
    bool slowbike() const;
    bool weldmonster() const;
    bool slowmonster() const;
    int distance() const;
    const engine::Sprite* monstersprite() const;
    engine::Size visiblesize() const;
    const b2Joint* tyrejoint() const;
    const b2RevoluteJoint* drivejoint() const;
    const b2Joint* monsjoint0() const;
    const b2Joint* monsjoint1() const;
    const std::vector<b2Joint*>& riderjoints() const;
    const std::vector<b2Vec2>& wheeliepoints() const;
    const std::vector<b2Vec2>& stoppiepoints() const;
    bool helmetready() const;
    const engine::Sprite* sparehelmet() const;
    bool accelerating() const;
    bool resumerun() const;
    bool frontoffroad() const;
    const b2Body* head() const;
    const b2Body* back() const;
    const b2Body* chassis() const;
    const b2Body* fronttyre() const;
    const b2Body* backtyre() const;
    const b2Body* monsmainbody() const;
    const b2Body* monstounge() const;
    const b2Body* monscutter() const;
    const b2Body* monsbody13() const;
    const b2Body* monsbody1() const;
    const engine::Sprite* hint() const;
    int stoppies() const;
    bool rigready() const;
    bool tutorialpending() const;
    int monsterreturns() const;
    const HudLayer* hud() const;

private:
    const MainScene& m_ride;
};
