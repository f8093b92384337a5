#pragma once

#include "Classes/SceneExit.h"
#include "engine/base/Size.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace engine
{
class Button;
class Label;
class Node;
class Ref;
class Sprite;
class Texture2D;
} // namespace engine

// The results screen after every ride, opened by the levels screen. While it is built it pays the
// ride's coins (one per 100 points of distance, times the multiplier bought for the ride) and keeps
// the best distance, both in one transaction, then submits the best to the leaderboard, so leaving
// early loses nothing. Then it plays a reveal, from the layout "NewFolder/GameOver.csb": the ride's
// screenshot flies in spinning, the distance comes in digit by digit, the multiplier is shown, and
// a five-digit rolling counter spins and stops right to left on the coins earned. Its share, replay
// and home buttons take touches only once the counter has nearly stopped; the back key works at
// once. Two times in five it asks the host for a full-screen advertisement.
//
// Distances: "distancecovered" is the camera's travel in points; the screen shows and keeps a
// tenth of it, as metres. Main thread only.
class GameOverScene : public engine::Layer
{
public:
    static GameOverScene* create();
    static engine::Scene* createScene();

    // Builds the screen, saves the pay-out and starts the reveal; true unless the layer itself
    // cannot be made. A layout that is missing or lacks a tagged node leaves that part out
    // (logged); a missing screenshot leaves the frame empty.
    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    void showInterstitial(float dt);
    // Starts the rolling counter, then its stops.
    void scoreSpin();
    // Schedules the stop of the next counter digit; enables the buttons once the leftmost
    // digit's stop is scheduled.
    void stopSpin();
    // The decimal digits of a distance, least significant first, with one 0 more after them.
    void getScore(int value);
    // The five lowest decimal digits of a coin count, least significant first.
    void getTotalScore(int value);
    void onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCloseCallback(engine::Ref* sender);

    // Coins a ride of `distanceCovered` points earns with the multiplier `doubler`.
    static int coinsFor(int distanceCovered, int doubler);

    engine::Size winSize;
    engine::Node* layoutRoot = nullptr;
    int distanceCovered = 0;
    int doubler = 1;
    int earnedCoins = 0;
    engine::Button* shareButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Label* unitLabel = nullptr;
    std::vector<int> distanceDigits;
    std::vector<engine::Label*> distanceDigitLabels;
    std::vector<int> coinDigits;
    std::vector<engine::Sprite*> coinDigitSprites;
    int stopIndex = kCounterDigits - 1;
    engine::Texture2D* lastDigitTexture = nullptr;

    // Layout tags.
    static constexpr int kPhotoFrameTag = 74;
    static constexpr int kShareTag = 75;
    static constexpr int kReplayTag = 76;
    static constexpr int kHomeTag = 77;
    static constexpr int kPhotoTag = 80;
    static constexpr int kHiddenTag = 102;
    // Menu item tags.
    static constexpr int kRestartItemTag = 1;
    static constexpr int kHomeItemTag = 2;

    static constexpr int kCounterDigits = 5;
    // Two draws in five (these remainders of five) ask for an advertisement, this long after the
    // screen is built.
    static constexpr unsigned kAdvertisementRemainderA = 1;
    static constexpr unsigned kAdvertisementRemainderB = 3;
    static constexpr float kAdvertisementDelaySeconds = 0.3f;
    // Each counter digit stops this long after the one to its right.
    static constexpr float kDigitStopSeconds = 0.25f;
    static constexpr float kFrameSeconds = 0.05f;
    static constexpr int kCounterFrames = 19;
    static constexpr float kTransitionSeconds = 0.2f;

    static constexpr const char* kScreenshotFile = "screenshot.jpg";

private:
    void payOut();
    void submitBest();
    void placeButtons();
    void showPhoto();
    void addLayerLabels();
    void revealDistance();
    void multiplierStep();
    void dividerStep();
    void stopStep();
    void setButtonsEnabled(bool enabled);
    // The layout root, or the layer when the layout could not be loaded.
    engine::Node* revealParent();
    engine::Node* layoutChild(int tag, const char* what) const;

    SceneExit m_exit;
};
