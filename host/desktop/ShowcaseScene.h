#pragma once

#include <map>

#include "engine/base/Vec2.h"
#include "engine/ui/Layer.h"

namespace engine
{
class Label;
class Scene;
class Touch;
} // namespace engine

namespace host
{

// The engine's own demonstration screen, run by the host when no game is linked or when asked
// with --showcase: sprites (one turning, one gliding, one leaning with the tilt, one loaded in the
// background), labels with a shadow, a dust emitter, background music and a click for every touch, and a readout of the
// input the host delivers (every finger with its position, the tilt in g, back-key presses).
// Touching the title brings up the platform's message box.
// It is what `make play` shows before the game exists, and what the host's tests drive.
//
// The readout and every finger's marker carry the tags below, so a script can find them in a
// dump. Pictures and sounds come from the assets folder; one that is missing is left out.
class ShowcaseScene : public engine::Layer
{
public:
    static engine::Scene* createScene();
    static ShowcaseScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event* event) override;

    static constexpr int kTagBackground = 1;
    static constexpr int kTagTitle = 2;
    static constexpr int kTagBike = 3;
    static constexpr int kTagStar = 4;
    static constexpr int kTagHelmet = 5;
    static constexpr int kTagDust = 6;
    static constexpr int kTagReadout = 7;
    static constexpr int kTagHelp = 8;
    // The cards loaded in the background, in the order they arrive: kTagLoadedCard + 0, + 1.
    static constexpr int kTagLoadedCard = 20;
    // A finger's marker is tagged kTagFingerBase + its id.
    static constexpr int kTagFingerBase = 100;

    // Degrees the bike picture leans per g of tilt.
    static constexpr float kLeanDegreesPerG = 90.0f;

private:
    void addPictures();
    void loadCard(int index);
    void addTouchListener();
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void refreshReadout();

    std::map<int, engine::Vec2> m_fingers;
    engine::Label* m_readout = nullptr;
    engine::Node* m_bike = nullptr;
    double m_tiltX = 0.0;
    int m_backPresses = 0;
};

} // namespace host
