#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/base/Vec2.h"

namespace host
{

// Turns what a desktop has (mouse, touch screen, keyboard, game controller) and what the
// automation driver asks for into what a phone gives the game: fingers on the screen, the
// device's tilt, and the back key.
//
// - The mouse is finger 0 while its left button is down; each finger of a touch screen gets the
//   lowest free id from 1 up, for as long as it touches.
// - Throttle and brake act as a finger held in the right half (throttle) or the left half
//   (brake) of the design space, each with its own id, so the game's touch zones see an
//   ordinary touch. Several sources (a key, a controller button, the driver) may hold the same
//   control: the finger goes down when the first one holds it and up when the last one lets go.
//   The autopilot is one more source, so a player can still add a brake to its ride.
// - Tilt is the acceleration's x component in g: kFullTiltG for a tilt key or a full stick,
//   the sum of every source clamped to ±1 g. Positive tilts the nose down (forward), as a phone
//   turned that way reports. The host sends it every frame, 0 when nothing is held.
// - Escape (and the Android back key, and a controller's B or Back button) is the back key; P and
//   a controller's Start button toggle the pause. No other key reaches the game.
//
// The mapper only collects: the host drains its events once per frame, before the frame runs.
// Main thread only.
class InputMapper
{
public:
    enum class Control
    {
        Throttle,
        Brake,
        TiltBack,
        TiltForward,
    };

    enum class Source
    {
        Keyboard,
        Controller,
        Script,
        Autopilot,
    };

    struct Touch
    {
        enum class Phase
        {
            Began,
            Moved,
            Ended,
            Cancelled,
        };
        Phase phase = Phase::Began;
        int id = 0;
        engine::Vec2 point; // design coordinates
    };

    // What the host must pass on this frame, in the order it happened.
    struct Event
    {
        enum class Kind
        {
            Touch,
            BackKey,
            TogglePause,
        };
        Kind kind = Kind::Touch;
        Touch touch;
    };

    // Converts a point in the window's drawable pixels to design coordinates.
    using ToDesign = std::function<engine::Vec2(float pixelX, float pixelY)>;

    explicit InputMapper(ToDesign toDesign);

    // Keyboard, mouse, touch and controller events; false for every other event. `drawableW/H`
    // is the window's size in drawable pixels and `windowW/H` in window units (they differ on
    // high-density screens).
    bool handle(const SDL_Event& event, int drawableW, int drawableH, int windowW, int windowH);

    // The automation driver's fingers (design coordinates) and back key, queued like the rest.
    void injectTouch(Touch::Phase phase, int id, engine::Vec2 point);
    void injectBackKey();

    void setHeld(Control control, Source source, bool held);
    bool isHeld(Control control) const;
    // The driver's tilt and the autopilot's, in g, each held until changed.
    void setScriptTilt(float g);
    void setAutopilotTilt(float g);
    // Acceleration x in g for this frame.
    float tiltX() const;

    // The events collected since the last call.
    std::vector<Event> takeEvents();

    // The keys that drive a control, as a player reads them ("UP / W"): what the game's tutorial
    // is told to name (see KeyboardLegend).
    static const char* keysFor(Control control);

    static constexpr float kFullTiltG = 0.25f;
    static constexpr int kMouseFingerId = 0;
    static constexpr int kThrottleFingerId = 101;
    static constexpr int kBrakeFingerId = 102;
    // The autopilot's own taps (the tutorial picture).
    static constexpr int kAutopilotFingerId = 103;
    static constexpr engine::Vec2 kThrottlePoint{960.0f, 360.0f};
    static constexpr engine::Vec2 kBrakePoint{320.0f, 360.0f};

private:
    void touch(Touch::Phase phase, int id, engine::Vec2 point);
    static std::optional<Control> controlForKey(SDL_Keycode key);
    void handleKey(const SDL_KeyboardEvent& key);
    void handleControllerButton(const SDL_ControllerButtonEvent& button);
    void handleControllerAxis(const SDL_ControllerAxisEvent& axis);
    int fingerIdFor(SDL_FingerID finger, bool allocate);

    ToDesign m_toDesign;
    std::vector<Event> m_events;
    // For each control, which sources hold it (bit per Source).
    std::map<Control, unsigned> m_holders;
    std::map<SDL_FingerID, int> m_fingers;
    std::set<SDL_Keycode> m_heldKeys;
    bool m_mouseDown = false;
    float m_scriptTiltG = 0.0f;
    float m_autopilotTiltG = 0.0f;
    float m_stickTiltG = 0.0f;
    bool m_leftTriggerHeld = false;
    bool m_throttleButtonHeld = false;
    bool m_brakeButtonHeld = false;
    bool m_rightTriggerHeld = false;
};

} // namespace host
