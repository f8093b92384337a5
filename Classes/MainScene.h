#pragma once

#include "Classes/MonsterKeeper.h"
#include "Classes/OriginShift.h"
#include "Classes/RideFeedback.h"
#include "Classes/TrickJudge.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/events/Acceleration.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Event;
class Node;
class ParticleSystem;
class RenderTexture;
class RubeScene;
class Sprite;
class Touch;
} // namespace engine

class Background;
class Hill;
class HudLayer;
class MainSceneView;

// A picture of a rig's scene file bound to its body (or to none): the sprite made for it and the
// image's placement, in metres and radians, body-local when `body` is set. Scale, aspect scale,
// opacity and flip are carried for completeness but never applied: sprites show their texture at
// its own size.
struct RUBEImageInfo
{
    engine::Sprite* sprite = nullptr;
    std::string name;
    b2Body* body = nullptr;
    float scale = 0.0f;
    float aspectScale = 0.0f;
    float angle = 0.0f;
    b2Vec2 center = b2Vec2(0.0f, 0.0f);
    float opacity = 0.0f;
    bool flip = false;
    int colorTint[4] = {0, 0, 0, 0};
};

// The monster's pictures: the same record, kept in a set of its own.
struct RUBEImageInfomons : RUBEImageInfo
{
};

// The ride: the layer between the parallax background and the HUD that owns one ride's Box2D
// world, with the bike and rider loaded from the chosen bike's scene file, the chasing monster
// loaded into the same world, and the terrain node. It steps the world every frame (a long frame
// in steps of at most 1/60 s), keeps the camera on the rider, turns touches and tilt into motor
// speeds, and is the world's contact listener: every rule of the game that depends on two things
// touching lives in BeginContact.
//
// Contact callbacks arrive inside b2World::Step, where Box2D forbids creating or destroying joints,
// so they only raise one-shot flags (`breakrider`, `weldmonster`, `slowmonster`, ...) that `update`
// carries out and clears once the step has returned (the flags of touches wait for the next one). A fatal contact
// clears `rideactive`, saves the ride's statistics and schedules `gameover` 1.3 s later; `gameover` freezes the world
// and starts the end-of-ride photo, which writes "screenshot.jpg" and leaves for the levels-and-tasks screen 1.2 s
// after.
//
// Units: Box2D in metres, radians and seconds; the layer in points, 32 to the metre, no offset.
// A sprite that follows a body turns by −(body angle) × 57.29578 degrees. Every time here is the
// scheduler's scaled time, so a slow motion slows the whole ride.
//
// A bike type outside 0..2 rides bike 0 (logged). A bike file that does not load, or that lacks a
// body or joint the ride drives, builds no ride: the layer logs why and sends the player back to
// the store. A monster file that does not load gives a ride without a monster. In the tutorial
// ride the brake and accelerator wait for the tutorial picture to be tapped away, so no press can
// start the ride (or the monster) before the hint is shown.
//
// Members keep the names the rest of the game uses. They are private: the host, the benchmarks
// and the tests read them through `MainSceneView`, and only the tests' `RideProbe` writes them
// from outside. The world owns every body in it (the rig's, the monster's and the terrain's), and
// this layer owns the world: the terrain only ever destroys the bodies it made. Main thread only.
class MainScene : public engine::Layer, public b2ContactListener
{
public:
    // A ride that drives `hud` and scrolls `background` (either may be null: it then does without).
    static MainScene* create(Background* background = nullptr, HudLayer* hud = nullptr);
    // Background, ride and HUD, in that order, at z-order 0.
    static engine::Scene* createScene();

    MainScene();
    ~MainScene() override;

    bool init(Background* background, HudLayer* hud);
    bool init() override;
    // The ride's state as the host, the benchmarks and the tests may read it.
    MainSceneView view() const;
    virtual Hill* getHill() const;
    virtual void setHill(Hill* terrain);
    void EndContact(b2Contact* contact) override;
    void BeginContact(b2Contact* contact) override;
    // The ride has no debug view of the physics: the layer itself draws nothing.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& worldTransform) override;
    void update(float dt) override;
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event* event) override;

    // ---- controls ----
    bool onBrakeBegan(engine::Touch* touch, engine::Event* event);
    void onBrakeEnded(engine::Touch* touch, engine::Event* event);
    bool onAcceleratorBegan(engine::Touch* touch, engine::Event* event);
    void onAcceleratorEnded(engine::Touch* touch, engine::Event* event);
    bool onTutorialBegan(engine::Touch* touch, engine::Event* event);
    void onTutorialEnded(engine::Touch* touch, engine::Event* event);
    // Every 0.35 s from the first accelerator press: the monster's motors and the volumes.
    void coundown(float dt);

    // ---- the rig ----
    // Loads the bike of `type` (0..2; anything else rides bike 0) and sets the speeds and tilt.
    void setbiketype(int type);
    // True when the file loaded and holds every body and joint the ride drives.
    bool loadbike(const std::string& file);
    void afterLoadProcessing(const engine::RubeScene& loader);
    void setImagePositionsFromPhysicsBodies();
    // Destroys the joints that hold the rider on the bike; later calls do nothing.
    void riderbreakjoint();
    void addbikedust();

    // ---- the monster ----
    void loadmonster();
    void afterLoadProcessingmons(const engine::RubeScene& loader);
    void setImagePositionsFromPhysicsBodiesmons();
    void monsteranimation();
    // Every frame after a crash: both motors held at 0.
    void slowdownmons();
    // Every frame of a live ride: a monster out of the chase (behind the live ground, through the
    // ground line, or run on past the right edge of the screen) is put back just left of the
    // screen, upright and at its drive speed.
    void keepmonsteroncourse();

    // ---- step and camera ----
    // `p`: the rider's back in points.
    void setOfset(engine::Vec2 p);
    // Once, in the frame after the accelerator is released.
    void slowdownbike();

    // ---- the end of a ride ----
    // Every frame of a live ride: a bike behind the live ground or more than a screen below the
    // ground line can never come back, so the ride ends as a crash.
    void endrideoffcourse();
    void drophelmet(engine::Sprite* sprite);
    void spriteMoveFinished(engine::Node* sender);
    void gameover();
    static void replacesc();

    // ---- tricks and statistics ----
    // Flip counting; called while both wheels are off the road.
    void backfrontflips();
    // The chassis angle in whole degrees, −359..359 (truncated, then modulo 360 with its sign).
    int chassisDegrees() const;
    // Writes the end-of-ride statistics.
    void updatescore();

    // ---- the photo ----
    void capture();
    void savefile(const std::string& name);
    void addframeanim();

    // The bike of the next ride, 0 to 2, read once by `init` (another value rides bike 0, logged).
    // The store's begin button sets it, copying the bike chosen on the selection screen; so does
    // whatever starts a ride without the store (the host's demo, tests and benchmarks).
    static void setnextbike(int type);
    static int nextbike();

    // Tags: the texts the rig's and the monster's bodies carry as user data.
    static constexpr const char* kBackTag = "breakjoint";
    static constexpr const char* kHeadTag = "headdata";
    static constexpr const char* kCutterTag = "breakjoint_mons";
    static constexpr const char* kMonsterBodyTag = "breakjoint_monswholebody";
    static constexpr const char* kFrontTyreTag = "fronttire";
    static constexpr const char* kBackTyreTag = "backtire";

    static constexpr float kPointsPerMetre = 32.0f;
    static constexpr float kDegreesPerRadian = 57.29578f;
    static constexpr float kGameoverDelaySeconds = 1.3f;
    static constexpr float kCountdownSeconds = 0.35f;
    static constexpr float kHelmetFallSeconds = 5.0f;
    static constexpr int kWheelieMinPoints = 210;
    static constexpr const char* kMonsterFile = "monster_7.json";
    static constexpr const char* kScreenshotFile = "screenshot.jpg";

private:
    friend class MainSceneView;
    friend class RideProbe;

    static int biketype;

    engine::RefPtr<engine::RenderTexture> capturetexture;
    bool rooftouched = false;
    // The pictures of the bike's and the monster's scene files, in the order the files list them
    // (placed in that order each frame; each sprite's z-order is its picture's render order).
    std::vector<std::unique_ptr<RUBEImageInfo>> imageinfos;
    std::vector<std::unique_ptr<RUBEImageInfomons>> imageinfosmons;
    engine::RefPtr<Hill> hill;
    int bikespeed = 0;
    int monsterspeed = 0;
    int tiltfactor = 0;
    int killedbycrash = 0;
    std::unique_ptr<b2World> world;
    // Box2D's origin as the rider goes: bodies read through it are in the course's coordinates.
    OriginShift originshift;
    int killedbymonster = 0;
    int wheelies = 0;
    int stoppiedistance = 0;
    int helmetsused = 0;
    int rooftouches = 0;
    int wheeliedistance = 0;
    bool backonroad = false;
    int backflips = 0;
    int frontflips = 0;
    engine::RefPtr<engine::ParticleSystem> dust;
    bool limitreached = false;
    engine::Sprite* helmet = nullptr;
    bool breakrider = false;
    float lastlayerx = 0.0f;
    bool rideactive = true;
    bool slowbike = false;
    bool weldmonster = false;
    bool slowmonster = false;
    int distance = 0;
    engine::Sprite* monstersprite = nullptr;
    engine::Size visiblesize;
    b2Joint* tyrejoint = nullptr;
    b2RevoluteJoint* drivejoint = nullptr;
    b2Joint* monsjoint0 = nullptr;
    b2Joint* monsjoint1 = nullptr;
    std::vector<b2Joint*> riderjoints;
    std::vector<b2Vec2> wheeliepoints;
    std::vector<b2Vec2> stoppiepoints;
    bool helmetready = false;
    engine::Sprite* sparehelmet = nullptr;
    bool accelerating = false;
    bool resumerun = false;
    bool frontoffroad = false;
    b2Body* head = nullptr;
    b2Body* back = nullptr;
    b2Body* chassis = nullptr;
    b2Body* fronttyre = nullptr;
    b2Body* backtyre = nullptr;
    b2Body* monsmainbody = nullptr;
    b2Body* monstounge = nullptr;
    b2Body* monscutter = nullptr;
    b2Body* monsbody13 = nullptr;
    b2Body* monsbody1 = nullptr;
    engine::Sprite* hint = nullptr;
    // Stoppies of at least kWheelieMinPoints in this ride, saved as "stoppie" for the stoppie tasks.
    int stoppies = 0;
    // False when the bike could not be loaded: no step, no controls, back to the store.
    bool rigready = false;
    // True from the start of a first ride until its tutorial picture is tapped away: the zones
    // the picture does not cover claim no touch until then.
    bool tutorialpending = false;
    // Road contacts of each tyre begun while the ride was live and not yet ended: `backonroad` and
    // `frontoffroad` follow them, so a wheel on two pieces of road at once stays on the road when
    // it leaves one of them.
    int backroadcontacts = 0;
    int frontroadcontacts = 0;
    // The monster's bodies as loaded, to put it back on the course.
    MonsterKeeper monsterkeeper;
    // Times the monster was put back on the course in this ride.
    int monsterreturns = 0;
    // The neighbours of `createScene`: the HUD whose zones, labels and tutorial picture the ride
    // drives, and the background it scrolls. Siblings in the same scene, so not owned; either may
    // be missing (a ride made on its own), and then the ride does without it.
    HudLayer* m_hud = nullptr;
    Background* m_background = nullptr;
    enum class Effect;
    struct Rule;
    static const Rule kRules[];

    void applyRule(const Rule& rule);
    void helmetRule();
    void crash(bool marked);
    void endRide();
    void setMonsterMotors(float speed);
    void registerZone(engine::Node* zone, bool brake);
    void showHint(bool pulse);
    static bool inside(engine::Node* zone, engine::Touch* touch);
    template <typename Info>
    void makeSprites(const engine::RubeScene& loader, std::vector<std::unique_ptr<Info>>& infos);
    template <typename Info> void placeSprites(const std::vector<std::unique_ptr<Info>>& infos) const;
    // Where `body` (of this ride's world) is on the layer, in points.
    engine::Vec2 pointsOf(const b2Body& body) const;

    // Counts what the trick judge saw into the statistics above.
    void countTricks(const TrickJudge::Events& events);
    // The frame as the ride's feedback sees it.
    RideMoment feedbackMoment(TrickJudge::Events events, float dt) const;

    // The distance (tens of points) the HUD's counter was last given; -1 before the first frame.
    int m_shownDistance = -1;
    TrickJudge m_tricks;
    // Callouts, effects and the engine's voice; its nodes are children of this layer.
    RideFeedback m_feedback;
};
