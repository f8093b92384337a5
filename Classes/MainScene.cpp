#include "Classes/MainScene.h"

#include "Classes/Achievement.h"
#include "Classes/Background.h"
#include "Classes/CourseProbe.h"
#include "Classes/ExtraStuff.h"
#include "Classes/Hill.h"
#include "Classes/HudLayer.h"
#include "Classes/MainSceneView.h"
#include "Classes/Pictures.h"
#include "Classes/RigNames.h"
#include "Classes/SavedKeys.h"
#include "Classes/TrickJudge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/BodyTag.h"
#include "engine/physics/RubeScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// Read once, in init, so a choice of bike has to be stored here before createScene runs.
int MainScene::biketype = 0;

namespace
{
// The three bikes: scene file, drive speed, the monster's speed behind it (rad/s), and the chassis'
// angular velocity per g of tilt.
struct BikeType
{
    const char* file;
    int bikespeed;
    int monsterspeed;
    // Negative, so a positive tilt gives a negative, clockwise spin: at 0.5 g bike 0 turns at -20
    // * 0.5 = -10 rad/s and bike 2 at -4 rad/s.
    int tiltfactor;
};
constexpr BikeType kBikes[] = {
    {"improvebike.json", 70, 68, -20},
    {"improvebike_2.json", 70, 68, -15},
    {"improvebike_3.json", 77, 75, -8},
};
// Must equal the number of rows in kBikes. setbiketype checks its index against this, so a larger
// value would let it read past the table and a smaller one would turn the last bikes into bike 0.
constexpr int kBikeCount = 3;

constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;
// The longest single step of the world. A longer frame (a stalled phone, a slow machine) is
// stepped as the 60 Hz steps it stands for: in one step of a tenth of a second a landing wheel
// sinks most of its radius into the ground, whose edges hold only what is above them, and a
// little more lets it through. The slack keeps a frame of exactly 1/60 s one step. A frame
// longer than kMostSteps steps (the desktop host's own limit on a frame) simulates only that much:
// stepping it all would make the next frame longer still, until the game stands still.
constexpr float kLongestStepSeconds = 1.0f / 60.0f;
constexpr float kStepSlack = 1.0e-3f;
constexpr int kMostSteps = 6;
constexpr int kHelmetZ = 100;
// A spent helmet falls behind the ground (the terrain draws at z 0), not through it.
constexpr int kFallenHelmetZ = -1;
constexpr int kDustZ = 100;
constexpr int kDustTag = 1;
constexpr const char* kDustFile = "bikedust.plist";
constexpr float kDustSeconds = 10000.0f;
constexpr float kDustOffsetX = -10.0f;
constexpr float kDustOffsetY = -12.0f;
constexpr int kHintZ = 1000;
constexpr float kHintX = 0.8f;
constexpr float kHintY = 0.25f;
constexpr int kMonsterSpriteZ = 100;
constexpr float kMonsterAnchorDx = -0.9f;
constexpr float kMonsterAnchorDy = 0.5f;
constexpr float kMonsterFrameSeconds = 0.2f;
// The monster's main body turns without bound when it tumbles; past this (radians) it is spun back.
constexpr float kMonsterSpinLimit = 30.0f;
constexpr float kMonsterSpinBack = -2.0f;
// How far left of the screen's left edge the monster's pictures end when it is put back, points.
constexpr float kMonsterReturnMargin = 32.0f;
// The weld of the cutter to the rider's back, body-local anchors in metres.
constexpr float kWeldAnchorCutterX = 1.0f;
constexpr float kWeldAnchorBackX = -0.5f;
constexpr float kPhotoRotation = -29.19f;
constexpr int kPhotoZ = 100;
constexpr int kFrameZ = 1001;
constexpr float kFrameScale = 1.24f;
constexpr float kTransitionSeconds = 0.2f;
// The photo sequence: scale in, scale out, the frame, then the wait before leaving.
constexpr float kPhotoStepSeconds = 0.1f;
// Together with the two scale steps the picture stays 0.1 + 0.1 + 1.0 = 1.2 s before the scene
// changes. The frame's 0.3 s fade runs inside this hold, so it has to stay shorter than it.
constexpr float kPhotoHoldSeconds = 1.0f;
constexpr float kFrameFadeSeconds = 0.3f;

engine::AudioEngine* audio()
{
    return engine::AudioEngine::getInstance();
}

// The tag belongs to the body, so all fixtures of one body count as the same thing. It can be
// null, and callers test for that before pairIs, since strcmp cannot take a null.
const char* tagOf(const b2Fixture* fixture)
{
    return engine::bodyTag(*fixture->GetBody());
}

// True when the two tags are {x, y} in either order.
bool pairIs(const char* a, const char* b, const char* x, const char* y)
{
    // Box2D decides which fixture of a contact is A and which is B, so both orders have to be
    // tried.
    return (std::strcmp(a, x) == 0 && std::strcmp(b, y) == 0) || (std::strcmp(a, y) == 0 && std::strcmp(b, x) == 0);
}

std::optional<std::string> readAsset(const std::string& file)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty())
    {
        return std::nullopt;
    }
    return files->getDataFromFile(path);
}

void setJointMotorSpeed(b2Joint* joint, float speed)
{
    if (joint == nullptr)
    {
        return;
    }
    if (joint->GetType() == e_revoluteJoint)
    {
        static_cast<b2RevoluteJoint*>(joint)->SetMotorSpeed(speed);
    }
    else if (joint->GetType() == e_wheelJoint)
    {
        static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(speed);
    }
}

float jointMotorSpeed(const b2Joint* joint)
{
    if (joint != nullptr && joint->GetType() == e_revoluteJoint)
    {
        return static_cast<const b2RevoluteJoint*>(joint)->GetMotorSpeed();
    }
    if (joint != nullptr && joint->GetType() == e_wheelJoint)
    {
        return static_cast<const b2WheelJoint*>(joint)->GetMotorSpeed();
    }
    return 0.0f;
}
} // namespace

// What a contact rule does; the order of kRules is the order the rules are checked in.
enum class MainScene::Effect
{
    FrontOnRoad,
    Helmet,
    // Caught welds the cutter to the rider's back, and the monster's motors stop with the weld.
    // RunOver makes no weld and stops the motors at once.
    Caught,
    RunOver,
    // Differs from CrashMarked in one point: the marked one also sets killedbycrash, which goes
    // into the saved figures.
    Crash,
    CrashMarked,
    RoofTouched,
    LimitReached,
    BackOnRoad,
};

struct MainScene::Rule
{
    const char* tagA;
    const char* tagB;
    Effect effect;
    // Played once before a fatal effect; null for the rest.
    const char* sound;
};

// Each pair of tag constants has one row. A second row for the same pair would fire as well,
// unless the first had ended the ride.
const MainScene::Rule MainScene::kRules[] = {
    {kFrontTyreTag, Hill::kRoadTag, Effect::FrontOnRoad, nullptr},
    {kHeadTag, Hill::kRoadTag, Effect::Helmet, nullptr},
    {kHeadTag, Hill::kRoofTag, Effect::Helmet, nullptr},
    {kBackTag, kCutterTag, Effect::Caught, "neckbreak.mp3"},
    {kHeadTag, kCutterTag, Effect::Caught, "neckbreak.mp3"},
    {kBackTag, kMonsterBodyTag, Effect::RunOver, "neckbreak.mp3"},
    {kHeadTag, kMonsterBodyTag, Effect::RunOver, "crash2.mp3"},
    {kBackTag, Hill::kRoadTag, Effect::CrashMarked, "crash2.mp3"},
    {kBackTag, Hill::kRoofTag, Effect::Crash, "crash2.mp3"},
    {kBackTyreTag, Hill::kRoofTag, Effect::RoofTouched, nullptr},
    {kFrontTyreTag, Hill::kRoofTag, Effect::RoofTouched, nullptr},
    {Hill::kExtendTag, kBackTag, Effect::LimitReached, nullptr},
    {kBackTyreTag, Hill::kRoadTag, Effect::BackOnRoad, nullptr},
    {kBackTyreTag, Hill::kSpikesTag, Effect::Crash, "crash2.mp3"},
    {kBackTag, Hill::kSpikesTag, Effect::CrashMarked, "crash2.mp3"},
    {kHeadTag, Hill::kSpikesTag, Effect::CrashMarked, "crash2.mp3"},
};

MainScene* MainScene::create(Background* background, HudLayer* hud)
{
    return engine::makeAutoreleased<MainScene>(background, hud);
}

engine::Scene* MainScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    // The ride's init reaches into the HUD (touch zones, tutorial image), so both neighbours are
    // made first and handed to it; they are added in drawing order afterwards.
    Background* background = Background::create();
    HudLayer* hud = HudLayer::create();
    MainScene* ride = MainScene::create(background, hud);
    if (background != nullptr)
    {
        scene->addChild(background, 0);
    }
    if (ride != nullptr)
    {
        scene->addChild(ride, 0);
    }
    if (hud != nullptr)
    {
        scene->addChild(hud, 0);
    }
    return scene;
}

MainScene::MainScene() = default;

MainScene::~MainScene()
{
    audio()->stopAllEffects();
    if (world)
    {
        // Contacts ended by the bodies going away must not reach a layer that is being destroyed.
        world->SetContactListener(nullptr);
    }
    // The terrain node outlives this destructor (the scene graph lets go of it after the members
    // here), so it is told to let go of the world before the world takes every body with it.
    if (hill)
    {
        hill->forgetWorld();
    }
}

bool MainScene::init(Background* background, HudLayer* hud)
{
    m_background = background;
    m_hud = hud;
    return init();
}

MainSceneView MainScene::view() const
{
    return MainSceneView(*this);
}

bool MainScene::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();

    visiblesize = director->getVisibleSize();
    audio()->setEffectsVolume(0.0f);
    audio()->setBackgroundMusicVolume(0.0f);
    if (m_hud != nullptr)
    {
        registerZone(m_hud->leftTouchZone, true);
        registerZone(m_hud->rightTouchZone, false);
    }
    setAccelerometerEnabled(true);
    helmetready = true;
    director->getScheduler()->setTimeScale(1.0f);

    const int helmets = SavedKeys::get(SavedKeys::avalhelemet);
    helmet = Pictures::sprite("helmetbiker.png");
    sparehelmet = Pictures::sprite("helmetbiker.png");
    addChild(helmet, kHelmetZ);
    addChild(sparehelmet, kFallenHelmetZ);
    // The spare helmet is the one that falls off the head when a helmet is spent; until the first
    // one falls it would only sit at the corner of the course, so it shows from its first fall on.
    sparehelmet->setVisible(false);
    if (helmets < 1)
    {
        helmet->setVisible(false);
    }

    setbiketype(biketype);
    if (!rigready)
    {
        // No ride without a rig: the player goes back to the store, once this layer is running
        // (a scene change asked for during construction would be overridden by the caller's).
        engine::log("MainScene: no bike to ride (type %d); back to the store", biketype);
        scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(ExtraStuff::createScene()); }, 0.0f,
                     "backtostore");
        return true;
    }
    // On the head from the start: the first frame is drawn before the first update, and would
    // show the helmet at the layer's corner.
    helmet->setPosition(pointsOf(*head));
    loadmonster();
    setHill(Hill::terrainWithWorld(world.get()));
    addbikedust();
    monsteranimation();
    addChild(getHill(), 0);
    TrickJudge::reserve({wheeliepoints, stoppiepoints});
    m_feedback.attach(*this, SavedKeys::get(SavedKeys::bestDistance));
    scheduleUpdate();

    audio()->playEffect("bike_idle.mp3", true);
    audio()->playBackgroundMusic("bgmusic.mp3", true);

    engine::Sprite* tutorialImage = m_hud != nullptr ? m_hud->tutorialImage : nullptr;
    if (!SavedKeys::get(SavedKeys::tutorial) && tutorialImage != nullptr)
    {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event)
        { return onTutorialBegan(touch, event); };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTutorialEnded(touch, event); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, tutorialImage);
        tutorialpending = true;
    }
    else
    {
        if (tutorialImage != nullptr)
        {
            tutorialImage->setVisible(false);
        }
        showHint(false);
    }
    return true;
}

Hill* MainScene::getHill() const
{
    return hill.get();
}

void MainScene::setHill(Hill* terrain)
{
    hill = terrain;
    // The course is kept in world coordinates; its bodies are made and read through the shift.
    if (terrain != nullptr)
    {
        terrain->setOriginShift(&originshift);
    }
    // The background leaves out what the terrain's bands paint over.
    if (m_background != nullptr)
    {
        m_background->setTerrain(terrain);
    }
}

// Everything the ride shows is a child node that draws itself; the layer adds nothing of its own.
void MainScene::draw(engine::Renderer&, const engine::AffineTransform&) {}

// ---- controls ----

void MainScene::registerZone(engine::Node* zone, bool brake)
{
    // A missing zone gets no listener. That is why the handlers can use the zone without a null
    // test.
    if (zone == nullptr)
    {
        return;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A press that the began handler accepts goes no further, so it does not reach listeners
    // behind the zone.
    listener->setSwallowTouches(true);
    if (brake)
    {
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event)
        { return onBrakeBegan(touch, event); };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onBrakeEnded(touch, event); };
    }
    else
    {
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event)
        { return onAcceleratorBegan(touch, event); };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event)
        { onAcceleratorEnded(touch, event); };
    }
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, zone);
}

bool MainScene::inside(engine::Node* zone, engine::Touch* touch)
{
    // Compares in the zone's own coordinates, so its position and scale are already accounted for.
    // The edges count as inside: in a zone of 200 by 300, (200, 300) is a hit and (201, 0) is not.
    const engine::Vec2 local = zone->convertToNodeSpace(touch->getLocation());
    const engine::Size& size = zone->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

bool MainScene::onBrakeBegan(engine::Touch* touch, engine::Event*)
{
    if (!rigready || tutorialpending || !inside(m_hud->leftTouchZone, touch))
    {
        return false;
    }
    drivejoint->SetMotorSpeed(0.0f);
    tyrejoint->GetBodyB()->SetAngularVelocity(0.0f);
    m_feedback.engineSound().play("bike_idle.mp3", false);
    return true;
}

void MainScene::onBrakeEnded(engine::Touch*, engine::Event*)
{
    // With two fingers down the accelerator may still be held when the brake is let go. The flag
    // makes the next update drive on, without a new press.
    if (accelerating)
    {
        resumerun = true;
    }
}

bool MainScene::onAcceleratorBegan(engine::Touch* touch, engine::Event*)
{
    if (!rigready || tutorialpending || !inside(m_hud->rightTouchZone, touch))
    {
        return false;
    }
    if (hint != nullptr && hint->isVisible())
    {
        hint->setVisible(false);
        scheduleUpdate();
        schedule([this](float dt) { coundown(dt); }, kCountdownSeconds, "coundown");
    }
    m_feedback.engineSound().play("bike_run.mp3", true);
    accelerating = true;
    unschedule("slowdownbike");
    drivejoint->SetMotorSpeed(static_cast<float>(-bikespeed));
    return true;
}

void MainScene::onAcceleratorEnded(engine::Touch*, engine::Event*)
{
    slowbike = true;
    accelerating = false;
    m_feedback.engineSound().play("bike_idle.mp3", false);
}

bool MainScene::onTutorialBegan(engine::Touch* touch, engine::Event*)
{
    return inside(m_hud->tutorialImage, touch);
}

void MainScene::onTutorialEnded(engine::Touch*, engine::Event*)
{
    tutorialpending = false;
    unscheduleUpdate();
    m_hud->tutorialImage->setVisible(false);
    showHint(true);
    SavedKeys::set(SavedKeys::tutorial, true);
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(m_hud->tutorialImage);
}

void MainScene::showHint(bool pulse)
{
    hint = Pictures::sprite("holdtomove.png");
    hint->setPosition(kHintX * visiblesize.width, kHintY * visiblesize.height);
    addChild(hint, kHintZ);
    if (pulse)
    {
        // One pulse of a second: half a second up to 1.3 times the size and half a second back.
        hint->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1.0f)));
    }
}

void MainScene::coundown(float)
{
    setMonsterMotors(static_cast<float>(-monsterspeed));
    // Lifts the zero volumes set in init, using the player's sound and music settings.
    audio()->setEffectsVolume(SavedKeys::get(SavedKeys::SOUND));
    audio()->setBackgroundMusicVolume(SavedKeys::get(SavedKeys::MUSIC));
}

void MainScene::onAcceleration(const engine::Acceleration& acceleration, engine::Event*)
{
    if (accelerating && chassis != nullptr)
    {
        // Sets the spin outright with each sensor reading instead of adding to it, so while the
        // accelerator is held the tilt replaces the turn the physics gave the chassis. With the
        // accelerator released the chassis turns freely.
        chassis->SetAngularVelocity(static_cast<float>(tiltfactor * acceleration.x));
    }
}

// ---- the rig ----

void MainScene::setnextbike(int type)
{
    biketype = type;
}

int MainScene::nextbike()
{
    return biketype;
}

void MainScene::setbiketype(int type)
{
    if (type < 0 || type >= kBikeCount)
    {
        // Row 0 stands in for an unknown type, so the table is not read out of range; the static
        // biketype keeps its value.
        engine::log("MainScene: bike type %d does not exist; riding bike 0", type);
        type = 0;
    }
    const BikeType& bike = kBikes[type];
    rigready = loadbike(bike.file);
    bikespeed = bike.bikespeed;
    monsterspeed = bike.monsterspeed;
    tiltfactor = bike.tiltfactor;
}

bool MainScene::loadbike(const std::string& file)
{
    const std::optional<std::string> text = readAsset(file);
    if (!text)
    {
        engine::log("MainScene: cannot read the bike file \"%s\"", file.c_str());
        return false;
    }
    engine::RubeScene loader;
    std::string error;
    std::unique_ptr<b2World> loaded = loader.loadNewWorld(*text, error);
    if (!loaded)
    {
        engine::log("MainScene: the bike file \"%s\" is unusable: %s", file.c_str(), error.c_str());
        return false;
    }

    b2Joint* drive = loader.getJointByName(RigNames::kDriveJoint);
    drivejoint =
        drive != nullptr && drive->GetType() == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(drive) : nullptr;
    tyrejoint = loader.getJointByName(RigNames::kTyreJoint);
    head = loader.getBodyByName(RigNames::kHead);
    back = loader.getBodyByName(RigNames::kBack);
    chassis = loader.getBodyByName(RigNames::kChassis);
    fronttyre = loader.getBodyByName(RigNames::kFrontTyre);
    backtyre = loader.getBodyByName(RigNames::kBackTyre);
    riderjoints.clear();
    for (const char* name : RigNames::kRiderJoints)
    {
        riderjoints.push_back(loader.getJointByName(name));
    }

    // The ride drives these every frame; a file without them is not a bike.
    const bool tyreJointUsable =
        tyrejoint != nullptr && (tyrejoint->GetType() == e_revoluteJoint || tyrejoint->GetType() == e_wheelJoint);
    if (drivejoint == nullptr || !tyreJointUsable || head == nullptr || back == nullptr || chassis == nullptr ||
        fronttyre == nullptr || backtyre == nullptr)
    {
        engine::log("MainScene: \"%s\" lacks a body or joint the ride needs (drivejoint as a revolute joint, joint4 as "
                    "a revolute or wheel joint, head, back, bikechassis, fronttyre, backtyre)",
                    file.c_str());
        drivejoint = nullptr;
        tyrejoint = nullptr;
        head = back = chassis = fronttyre = backtyre = nullptr;
        riderjoints.clear();
        return false;
    }
    engine::setBodyTag(*head, kHeadTag);
    engine::setBodyTag(*back, kBackTag);
    engine::setBodyTag(*fronttyre, kFrontTyreTag);
    engine::setBodyTag(*backtyre, kBackTyreTag);

    world = std::move(loaded);
    originshift.attach(world.get());
    engine::log("Loaded JSON ok");
    world->SetContactListener(this);
    afterLoadProcessing(loader);
    return true;
}

template <typename Info>
void MainScene::makeSprites(const engine::RubeScene& loader, std::vector<std::unique_ptr<Info>>& infos)
{
    for (const engine::RubeImage& image : loader.images())
    {
        engine::Sprite* sprite = engine::Sprite::create(image.file);
        if (sprite == nullptr)
        {
            continue;
        }
        addChild(sprite);
        sprite->setLocalZOrder(static_cast<int>(image.renderOrder));
        auto info = std::make_unique<Info>();
        info->sprite = sprite;
        info->name = image.name;
        info->body = image.body;
        info->angle = image.angle;
        info->center = image.center;
        info->colorTint[0] = image.colorTint.r;
        info->colorTint[1] = image.colorTint.g;
        info->colorTint[2] = image.colorTint.b;
        info->colorTint[3] = image.colorTint.a;
        infos.push_back(std::move(info));
    }
}

template <typename Info> void MainScene::placeSprites(const std::vector<std::unique_ptr<Info>>& infos) const
{
    for (const std::unique_ptr<Info>& info : infos)
    {
        b2Vec2 p = info->center;
        float angle = -info->angle;
        if (info->body != nullptr)
        {
            // The body's transform holds the sine and cosine of its angle already.
            p = kPointsPerMetre * originshift.toWorld(b2Mul(info->body->GetTransform(), info->center));
            angle -= info->body->GetAngle();
        }
        info->sprite->setRotation(angle * kDegreesPerRadian);
        info->sprite->setPosition(p.x, p.y);
    }
}

void MainScene::afterLoadProcessing(const engine::RubeScene& loader)
{
    makeSprites(loader, imageinfos);
    // Places the sprites right away, so they are correct before the first step.
    setImagePositionsFromPhysicsBodies();
}

void MainScene::setImagePositionsFromPhysicsBodies()
{
    placeSprites(imageinfos);
}

void MainScene::riderbreakjoint()
{
    for (b2Joint*& joint : riderjoints)
    {
        if (joint != nullptr)
        {
            world->DestroyJoint(joint);
            // update calls this every frame once breakrider is set, so a destroyed joint must be
            // forgotten or it would be destroyed twice.
            joint = nullptr;
        }
    }
}

void MainScene::addbikedust()
{
    engine::ParticleSystem* emitter = engine::ParticleSystem::create(kDustFile);
    if (emitter == nullptr)
    {
        // The reader has logged what is wrong with the file; this says what the ride does about it.
        engine::log("MainScene: no dust behind the bike: \"%s\" gave no emitter", kDustFile);
        return;
    }
    emitter->setAutoRemoveOnFinish(true);
    emitter->setTag(kDustTag);
    dust = emitter;
    addChild(emitter, kDustZ);
    emitter->setDuration(kDustSeconds);
}

// ---- the monster ----

void MainScene::loadmonster()
{
    const std::optional<std::string> text = readAsset(kMonsterFile);
    if (!text)
    {
        engine::log("MainScene: cannot read \"%s\"; this ride has no monster", kMonsterFile);
        return;
    }
    engine::RubeScene loader;
    std::string error;
    if (!loader.loadIntoWorld(*text, *world, error))
    {
        engine::log("MainScene: \"%s\" is unusable (%s); this ride has no monster", kMonsterFile, error.c_str());
        return;
    }
    struct Binding
    {
        const char* name;
        b2Body** member;
        const char* tag;
    };
    const Binding bodies[] = {
        {RigNames::kMainBody, &monsmainbody, kMonsterBodyTag}, {RigNames::kTongue, &monstounge, kMonsterBodyTag},
        {RigNames::kCutter, &monscutter, kCutterTag},          {RigNames::kBody13, &monsbody13, kMonsterBodyTag},
        {RigNames::kBody1, &monsbody1, kMonsterBodyTag},
    };
    for (const Binding& binding : bodies)
    {
        *binding.member = loader.getBodyByName(binding.name);
        if (*binding.member != nullptr)
        {
            engine::setBodyTag(**binding.member, binding.tag);
        }
    }
    monsjoint0 = loader.getJointByName(RigNames::kMonsterJoints[0]);
    monsjoint1 = loader.getJointByName(RigNames::kMonsterJoints[1]);
    monsterkeeper.record(loader, monsmainbody, monsjoint0, monsjoint1, &originshift);
    afterLoadProcessingmons(loader);
    engine::log("Loaded JSON ok");
}

void MainScene::afterLoadProcessingmons(const engine::RubeScene& loader)
{
    makeSprites(loader, imageinfosmons);
    setImagePositionsFromPhysicsBodiesmons();
}

void MainScene::setImagePositionsFromPhysicsBodiesmons()
{
    placeSprites(imageinfosmons);
}

void MainScene::monsteranimation()
{
    if (monscutter == nullptr)
    {
        return;
    }
    monstersprite = Pictures::sprite("monster_animation1.png");
    const b2Vec2 c = monscutter->GetLocalCenter();
    monstersprite->setAnchorPoint(engine::Vec2(c.x + kMonsterAnchorDx, c.y + kMonsterAnchorDy));
    addChild(monstersprite, kMonsterSpriteZ);

    const engine::Rect box = monstersprite->getBoundingBox();
    const engine::Rect frameRect(0.0f, 0.0f, box.size.width, box.size.height);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i)
    {
        frames.push_back(engine::SpriteFrame::create("monster_animation" + std::to_string(i) + ".png", frameRect));
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kMonsterFrameSeconds);
    if (animation != nullptr && !animation->getFrames().empty())
    {
        monstersprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }

    // How far right of the main body the monster draws, sparks included, as it stands now: a
    // monster put back on the course must be wholly off the screen.
    if (monsmainbody != nullptr)
    {
        monstersprite->setPosition(pointsOf(*monscutter));
        float right = monstersprite->getBoundingBox().maxX();
        for (const std::unique_ptr<RUBEImageInfomons>& info : imageinfosmons)
        {
            right = std::max(right, info->sprite->getBoundingBox().maxX());
        }
        monsterkeeper.setReach(right - pointsOf(*monsmainbody).x);
    }
}

void MainScene::setMonsterMotors(float speed)
{
    setJointMotorSpeed(monsjoint0, speed);
    setJointMotorSpeed(monsjoint1, speed);
}

void MainScene::slowdownmons()
{
    setMonsterMotors(0.0f);
}

void MainScene::keepmonsteroncourse()
{
    if (!rideactive || !monsterkeeper.ready())
    {
        return;
    }
    const CourseProbe course(*hill);
    // The layer is moved left by the camera, so the screen's left edge is at minus its x.
    const float screenLeft = -getPositionX();
    if (!monsterkeeper.offCourse(course, screenLeft + visiblesize.width))
    {
        return;
    }
    const float wheelSpeed = jointMotorSpeed(monsjoint0);
    // A monster that overtook the rider flew over him, off a crest behind a rider who stopped; put
    // back there at full chase speed it would take the same leap again, for ever. It comes back at
    // the rider's own pace instead and closes in on its pull.
    const bool overtook = monsterkeeper.overtook(screenLeft + visiblesize.width);
    const float maxSpeed = overtook ? std::max(chassis->GetLinearVelocity().x, 0.0f) : std::numeric_limits<float>::infinity();
    if (monsterkeeper.putBack(course, screenLeft - kMonsterReturnMargin, wheelSpeed, maxSpeed))
    {
        ++monsterreturns;
    }
}

// ---- step and camera ----

void MainScene::update(float dt)
{
    if (!rigready)
    {
        return;
    }
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kLongestStepSeconds - kStepSlack)), 1, kMostSteps);
    const float step = std::min(dt / static_cast<float>(steps), kLongestStepSeconds);
    for (int i = 0; i < steps; ++i)
    {
        world->Step(step, kVelocityIterations, kPositionIterations);
    }
    originshift.follow(*back);
    const b2Vec2 p = originshift.toWorld(back->GetPosition());
    setOfset(engine::Vec2(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
    hill->setOffsetX(p);
    keepmonsteroncourse();
    endrideoffcourse();

    helmet->setPosition(pointsOf(*head));
    helmet->setRotation(-head->GetAngle() * kDegreesPerRadian);
    setImagePositionsFromPhysicsBodies();
    setImagePositionsFromPhysicsBodiesmons();

    if (dust)
    {
        dust->setPosition(pointsOf(*backtyre) + engine::Vec2(kDustOffsetX, kDustOffsetY));
        if (back->GetLinearVelocity().x > 0.0f)
        {
            dust->setVisible(backonroad);
        }
    }

    if (resumerun)
    {
        m_feedback.engineSound().play("bike_run.mp3", true);
        unschedule("slowdownbike");
        drivejoint->SetMotorSpeed(static_cast<float>(-bikespeed));
        resumerun = false;
    }
    if (slowbike)
    {
        schedule([this](float) { slowdownbike(); }, "slowdownbike");
        slowbike = false;
    }
    if (slowmonster)
    {
        schedule([this](float) { slowdownmons(); }, "slowdownmons");
        slowmonster = false;
    }
    if (breakrider)
    {
        riderbreakjoint();
    }
    if (weldmonster)
    {
        if (monscutter != nullptr)
        {
            b2WeldJointDef weld;
            weld.bodyA = monscutter;
            weld.bodyB = back;
            weld.collideConnected = false;
            weld.localAnchorA.Set(kWeldAnchorCutterX, 0.0f);
            weld.localAnchorB.Set(kWeldAnchorBackX, 0.0f);
            weld.referenceAngle = 0.0f;
            weld.stiffness = 0.0f;
            weld.damping = 0.0f;
            world->CreateJoint(&weld);
        }
        weldmonster = false;
        setMonsterMotors(0.0f);
    }
    if (monsmainbody != nullptr && monsmainbody->GetAngle() >= kMonsterSpinLimit)
    {
        monsmainbody->SetAngularVelocity(kMonsterSpinBack);
    }

    TrickJudge::Events tricks = m_tricks.judge(*chassis, originshift.toWorld(back->GetPosition()),
                                               {frontoffroad, backonroad, rooftouched}, {wheeliepoints, stoppiepoints});
    rooftouched = false;
    countTricks(tricks);
    if (limitreached)
    {
        hill->limitpassed();
        limitreached = false;
    }
    if (monstersprite != nullptr)
    {
        monstersprite->setPosition(pointsOf(*monscutter));
        monstersprite->setRotation(-monscutter->GetAngle() * kDegreesPerRadian);
    }
    m_feedback.frame(feedbackMoment(std::move(tricks), dt));
}

RideMoment MainScene::feedbackMoment(TrickJudge::Events events, float dt) const
{
    RideMoment moment;
    moment.chassis = chassis;
    moment.fronttyre = fronttyre;
    moment.backtyre = backtyre;
    moment.cutter = monscutter;
    moment.originshift = &originshift;
    moment.hill = hill.get();
    moment.fallenHelmet = sparehelmet;
    moment.monsterDriving = jointMotorSpeed(monsjoint0) != 0.0f;
    moment.airborne = frontoffroad && !backonroad;
    moment.live = rideactive;
    // The camera moves the layer left, so the screen's left edge is at minus its x.
    moment.screenLeft = -getPositionX();
    moment.screenHeight = visiblesize.height;
    moment.topWheelSpeed = static_cast<float>(bikespeed);
    moment.dt = dt;
    moment.shownDistance = distance / 10;
    moment.events = std::move(events);
    return moment;
}

void MainScene::setOfset(engine::Vec2 p)
{
    const float cx = std::max(p.x, visiblesize.width / 2.0f);
    setPosition(visiblesize.width / 2.0f - cx, 0.0f);
    const float d = std::fabs(getPositionX() - lastlayerx);
    if (m_background != nullptr)
    {
        m_background->bg_update(d);
    }
    lastlayerx = getPositionX();
    distance += static_cast<int>(d);
    // The counter shows tens of points, so most frames leave it as it is: no text is made then.
    if (m_hud != nullptr && m_hud->distanceLabel != nullptr && distance / 10 != m_shownDistance)
    {
        m_shownDistance = distance / 10;
        m_hud->distanceLabel->setString(std::to_string(m_shownDistance));
    }
}

void MainScene::slowdownbike()
{
    engine::log("called slowdown bike");
    unschedule("slowdownbike");
    drivejoint->SetMotorSpeed(0.0f);
    // joint4 may be a revolute or a wheel joint, so it goes through the helper that knows both.
    setJointMotorSpeed(tyrejoint, 0.0f);
    // The monster keeps its full speed while the bike slows down, so letting go of the accelerator
    // lets it catch up.
    setMonsterMotors(static_cast<float>(-monsterspeed));
}

// ---- contacts and the end of a ride ----

void MainScene::BeginContact(b2Contact* contact)
{
    // Once the ride is over new contacts are ignored, though EndContact still runs as the bodies
    // tumble on.
    if (!rideactive)
    {
        return;
    }
    const char* a = tagOf(contact->GetFixtureA());
    const char* b = tagOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
    {
        return;
    }
    for (const Rule& rule : kRules)
    {
        // A fatal rule ends the ride; nothing after it may fire for this contact either.
        if (!rideactive)
        {
            return;
        }
        if (!pairIs(a, b, rule.tagA, rule.tagB))
        {
            continue;
        }
        // While a spent helmet is still falling, further knocks to the head on road or roof cost
        // nothing.
        if (rule.effect == Effect::Helmet && !helmetready)
        {
            continue;
        }
        if (rule.sound != nullptr)
        {
            audio()->playEffect(rule.sound);
        }
        applyRule(rule);
    }
}

void MainScene::applyRule(const Rule& rule)
{
    switch (rule.effect)
    {
    case Effect::FrontOnRoad:
        frontoffroad = false;
        // Every touching pair of fixtures adds one here and EndContact takes it off again, which
        // is how the wheel's state survives the seams of the road.
        ++frontroadcontacts;
        break;
    case Effect::Helmet:
        helmetRule();
        break;
    case Effect::Caught:
        killedbymonster = 1;
        // Only a request: a joint cannot be created during the step, so update makes the weld
        // afterwards.
        weldmonster = true;
        endRide();
        break;
    case Effect::RunOver:
        killedbymonster = 1;
        setMonsterMotors(0.0f);
        endRide();
        break;
    case Effect::Crash:
        crash(false);
        break;
    case Effect::CrashMarked:
        crash(true);
        break;
    case Effect::RoofTouched:
        rooftouched = true;
        break;
    case Effect::LimitReached:
        limitreached = true;
        break;
    case Effect::BackOnRoad:
        backonroad = true;
        ++backroadcontacts;
        break;
    }
}

void MainScene::helmetRule()
{
    int helmets = SavedKeys::get(SavedKeys::avalhelemet);
    helmetready = false;
    if (helmets < 1)
    {
        audio()->playEffect("neckbreak.mp3");
        crash(true);
        return;
    }
    sparehelmet->setPosition(helmet->getPosition());
    sparehelmet->setVisible(true);
    drophelmet(sparehelmet);
    m_feedback.helmetSaved(pointsOf(*head));
    --helmets;
    ++helmetsused;
    if (m_hud != nullptr && m_hud->helmetLabel != nullptr)
    {
        m_hud->helmetLabel->setString(std::to_string(helmets));
    }
    SavedKeys::set(SavedKeys::avalhelemet, helmets);
    if (helmets == 0)
    {
        helmet->setVisible(false);
    }
}

void MainScene::crash(bool marked)
{
    slowmonster = true;
    if (marked)
    {
        killedbycrash = 1;
    }
    endRide();
}

// What every fatal rule shares: the rules go quiet, the rider is broken off the bike once the step
// has returned, the statistics are saved now, and the world runs on for 1.3 s before it freezes.
void MainScene::endRide()
{
    rideactive = false;
    breakrider = true;
    // Runs in the middle of a step, before update adds this frame's scroll, so the saved distance
    // is the total up to the frame before.
    updatescore();
    scheduleOnce([this](float) { gameover(); }, kGameoverDelaySeconds, "gameover");
}

void MainScene::endrideoffcourse()
{
    if (!rideactive)
    {
        return;
    }
    const CourseProbe course(*hill);
    const b2Vec2 p = originshift.toWorld(chassis->GetPosition());
    const float x = p.x * kPointsPerMetre;
    const std::optional<float> ground = course.groundHeightAt(x);
    const bool overGround = x >= course.liveGroundStartX() && ground;
    if (overGround && p.y * kPointsPerMetre >= *ground - visiblesize.height)
    {
        return;
    }
    engine::log("MainScene: the bike left the course at (%.1f, %.1f) m; the ride ends as a crash", p.x, p.y);
    audio()->playEffect("crash2.mp3");
    crash(true);
}

void MainScene::EndContact(b2Contact* contact)
{
    const char* a = tagOf(contact->GetFixtureA());
    const char* b = tagOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
    {
        return;
    }
    // A wheel is off the road when its last road contact ends, not its first: a tyre rolling over
    // the joint of two edges, or of two terrain bodies, touches both for a while.
    if (pairIs(a, b, kBackTyreTag, Hill::kRoadTag))
    {
        // Contacts begun after the end of the ride are not counted but their ends arrive here,
        // hence the floor at zero. With two road pieces touched the count is 2; losing one leaves
        // 1, and the wheel is still on the road.
        backroadcontacts = std::max(0, backroadcontacts - 1);
        backonroad = backroadcontacts > 0;
    }
    if (pairIs(a, b, kFrontTyreTag, Hill::kRoadTag))
    {
        frontroadcontacts = std::max(0, frontroadcontacts - 1);
        frontoffroad = frontroadcontacts == 0;
    }
}

void MainScene::drophelmet(engine::Sprite* sprite)
{
    // Half a screen below the bottom edge, at y -360 for a height of 720. The layer scrolls only
    // sideways, so this is out of view wherever the ride stands.
    const engine::Vec2 target(sprite->getPositionX(), -visiblesize.height / 2.0f);
    sprite->runAction(engine::Sequence::create(
        engine::MoveTo::create(kHelmetFallSeconds, target),
        engine::CallFuncN::create([this](engine::Node* sender) { spriteMoveFinished(sender); })));
}

void MainScene::spriteMoveFinished(engine::Node*)
{
    // The fallen helmet is out of the way, and the next knock counts again.
    helmetready = true;
}

void MainScene::gameover()
{
    audio()->stopAllEffects();
    audio()->stopBackgroundMusic(false);
    // The world is stepped only from update, so this freezes the ride for the picture.
    unscheduleUpdate();
    stopAllActions();
    capture();
}

void MainScene::replacesc()
{
    engine::Director::getInstance()->replaceScene(
        engine::TransitionMoveIn::createFromBottom(kTransitionSeconds, Achievement::scene()));
}

// ---- tricks and statistics ----

engine::Vec2 MainScene::pointsOf(const b2Body& body) const
{
    const b2Vec2 at = originshift.toWorld(body.GetPosition());
    return engine::Vec2(at.x * kPointsPerMetre, at.y * kPointsPerMetre);
}

int MainScene::chassisDegrees() const
{
    return TrickJudge::chassisDegrees(*chassis);
}

void MainScene::backfrontflips()
{
    if (std::optional<TrickJudge::Event> flip = m_tricks.countFlips(*chassis))
    {
        countTricks({*flip});
    }
}

void MainScene::countTricks(const TrickJudge::Events& events)
{
    using Kind = TrickJudge::Event::Kind;
    for (const TrickJudge::Event& event : events)
    {
        switch (event.kind)
        {
        case Kind::BackFlip:
            ++backflips;
            break;
        case Kind::FrontFlip:
            ++frontflips;
            break;
        case Kind::Wheelie:
            wheeliedistance = event.points;
            if (event.counts)
            {
                ++wheelies;
                SavedKeys::set(SavedKeys::wwd, wheeliedistance / 10);
            }
            break;
        case Kind::Stoppie:
            stoppiedistance = event.points;
            if (event.counts)
            {
                ++stoppies;
            }
            break;
        case Kind::RoofTouch:
            ++rooftouches;
            break;
        }
    }
}

void MainScene::updatescore()
{
    SavedKeys::set(SavedKeys::distancecovered, distance);
    SavedKeys::set(SavedKeys::kbd, killedbymonster);
    SavedKeys::set(SavedKeys::kbc, killedbycrash);
    SavedKeys::set(SavedKeys::backflip, backflips);
    SavedKeys::set(SavedKeys::frontflip, frontflips);
    SavedKeys::set(SavedKeys::wheely, wheelies);
    SavedKeys::set(SavedKeys::usehelmet, helmetsused);
    SavedKeys::set(SavedKeys::rooftouch, rooftouches);
    SavedKeys::set(SavedKeys::stoppie, stoppies);
}

// ---- the photo ----

void MainScene::capture()
{
    engine::Director* director = engine::Director::getInstance();
    capturetexture =
        engine::RenderTexture::create(static_cast<int>(visiblesize.width), static_cast<int>(visiblesize.height));
    if (!capturetexture)
    {
        // No picture this time, but the ride still ends as it would have with one.
        engine::log("MainScene: no render target for the end-of-ride picture");
        // Waits 2 * 0.1 + 1.0 = 1.2 s, as long as the photo sequence takes, so the next scene
        // comes at the same moment.
        scheduleOnce([](float) { replacesc(); }, 2.0f * kPhotoStepSeconds + kPhotoHoldSeconds, "replacesc");
        return;
    }
    capturetexture->begin();
    if (engine::Scene* running = director->getRunningScene())
    {
        // Draws the whole running scene into the texture, so background and HUD are in the picture
        // along with the ride.
        running->visit(*director->getRenderer(), engine::AffineTransform::identity(), true);
    }
    capturetexture->end();
    savefile(kScreenshotFile);
}

void MainScene::savefile(const std::string& name)
{
    engine::Node* parent = m_hud != nullptr ? static_cast<engine::Node*>(m_hud) : this;
    engine::Sprite* photo = engine::Sprite::createWithTexture(capturetexture->getTexture());
    if (photo == nullptr)
    {
        photo = engine::Sprite::create();
    }
    photo->setFlippedY(true);
    photo->setPosition(visiblesize.width / 2.0f, visiblesize.height / 2.0f);
    photo->setRotation(kPhotoRotation);
    parent->addChild(photo, kPhotoZ);
    audio()->playEffect("cameracap.mp3");
    photo->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPhotoStepSeconds, 0.1f), engine::ScaleTo::create(kPhotoStepSeconds, 0.5f),
        engine::CallFunc::create([this]() { addframeanim(); }), engine::DelayTime::create(kPhotoHoldSeconds),
        engine::CallFunc::create([]() { replacesc(); })));
    capturetexture->saveToFile(name, engine::Image::Format::Jpeg);
}

void MainScene::addframeanim()
{
    engine::Node* parent = m_hud != nullptr ? static_cast<engine::Node*>(m_hud) : this;
    engine::Sprite* frame = Pictures::sprite("framesnap.png");
    frame->setPosition(visiblesize.width / 2.0f, visiblesize.height / 2.0f);
    frame->setScale(kFrameScale);
    frame->setOpacity(0);
    parent->addChild(frame, kFrameZ);
    frame->runAction(engine::FadeIn::create(kFrameFadeSeconds));
}
