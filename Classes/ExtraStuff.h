#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"
#include "engine/ui/Widget.h"

namespace engine
{
class Button;
class Label;
class Node;
class Ref;
} // namespace engine

// The store between bike selection and the ride, built from "NewFolder/ExtraStuffCollect.csb". It
// shows the player's coins and sells three power-ups: helmets (100 coins), slow-motion charges
// (200 coins) and the coin doubler, a multiplier for the coins of the coming ride whose price
// starts at 500 and rises by 500 with each purchase during one visit. Every build resets the
// multiplier to 1, so what is bought here lasts one ride; helmets and slow motions stay saved
// until a ride spends them.
//
// A power-up button highlights its count and the balance on the press and buys on the release
// inside it; every purchase is saved at once, its count with its price in one transaction (one
// the store refuses buys nothing). Back and begin act on the press. Any key release
// (the device's back key) does what back does. Main thread only.
class ExtraStuff : public engine::Layer
{
public:
    static ExtraStuff* create();
    static engine::Scene* createScene();

    // Builds the store; true unless the layer itself cannot be made. A layout that is missing or
    // lacks a button leaves that part out (logged); the back key still works.
    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Reads the three saved counts and puts the count labels on the power-up buttons.
    void addavalablestuffathud();
    // The touch handler of the five layout buttons.
    void onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type);

    // The bike chosen on the bike-selection screen, 0 to 2; kept between visits, so a replay
    // rides the bike chosen last (0 before any choice).
    static int biketype;

    engine::Node* layoutRoot = nullptr;
    engine::Label* coinsLabel = nullptr;
    int helmetCount = 0;
    int doublerCount = 0;
    int slowmoCount = 0;
    engine::Size winSize;
    engine::Label* doublerLabel = nullptr;
    engine::Label* slowmoLabel = nullptr;
    engine::Label* helmetLabel = nullptr;
    int coins = 0;
    int doublerPrice = kDoublerStartPrice;
    engine::Label* helmetPriceLabel = nullptr;
    engine::Label* doublerPriceLabel = nullptr;
    engine::Label* slowmoPriceLabel = nullptr;
    engine::Button* doublerButton = nullptr;
    engine::Button* helmetButton = nullptr;
    engine::Button* slowmoButton = nullptr;

    // Layout tags.
    static constexpr int kBackTag = 19;
    static constexpr int kBeginTag = 20;
    static constexpr int kDoublerTag = 21;
    static constexpr int kHelmetTag = 22;
    static constexpr int kSlowmoTag = 23;

    // Prices in coins; the doubler's rises by its step with every purchase in one visit.
    static constexpr int kHelmetPrice = 100;
    static constexpr int kSlowmoPrice = 200;
    static constexpr int kDoublerStartPrice = 500;
    static constexpr int kDoublerPriceStep = 500;

    // The scale of a highlighted count and balance while a power-up button is held.
    static constexpr float kHighlightScale = 2.0f;
    static constexpr float kBackTransitionSeconds = 0.2f;

private:
    engine::Button* button(int tag) const;
    void goBack();
    void begin();
    void buy(int tag);
    // The count label and the balance of a power-up button, scaled together.
    void highlight(int tag, float scale);
    engine::Label* countLabelFor(int tag) const;

    SceneExit m_exit;
};
