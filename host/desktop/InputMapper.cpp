#include "host/desktop/InputMapper.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host
{

namespace
{

// A stick this close to the centre counts as centred, so a worn stick does not tilt the bike.
constexpr float kStickDeadZone = 0.2f;
// A trigger pressed this far counts as a held button.
constexpr int kTriggerThreshold = 16000;

unsigned bit(InputMapper::Source source)
{
    return 1u << static_cast<unsigned>(source);
}

} // namespace

InputMapper::InputMapper(ToDesign toDesign) : m_toDesign(std::move(toDesign)) {}

bool InputMapper::handle(const SDL_Event& event, int drawableW, int drawableH, int windowW, int windowH)
{
    // Mouse positions come in window units; the GL view works in drawable pixels.
    const float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;

    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event.key);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A touch screen also sends made-up mouse events; its fingers are handled on their own.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        {
            return true;
        }
        if ((event.type == SDL_MOUSEBUTTONDOWN) != m_mouseDown)
        {
            m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            touch(m_mouseDown ? Touch::Phase::Began : Touch::Phase::Ended, kMouseFingerId,
                  m_toDesign(static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy));
        }
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && m_mouseDown)
        {
            touch(Touch::Phase::Moved, kMouseFingerId,
                  m_toDesign(static_cast<float>(event.motion.x) * sx, static_cast<float>(event.motion.y) * sy));
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const bool down = event.type == SDL_FINGERDOWN;
        const int id = fingerIdFor(event.tfinger.fingerId, down);
        if (id < 0)
        {
            return true;
        }
        // Finger positions are fractions of the window.
        const engine::Vec2 point = m_toDesign(event.tfinger.x * static_cast<float>(drawableW),
                                              event.tfinger.y * static_cast<float>(drawableH));
        const Touch::Phase phase =
            down ? Touch::Phase::Began : (event.type == SDL_FINGERUP ? Touch::Phase::Ended : Touch::Phase::Moved);
        touch(phase, id, point);
        if (event.type == SDL_FINGERUP)
        {
            m_fingers.erase(event.tfinger.fingerId);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        handleControllerButton(event.cbutton);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        handleControllerAxis(event.caxis);
        return true;
    default:
        return false;
    }
}

// The lowest id from 1 not held by another finger; -1 for a finger that is not known (a move
// or a lift of a finger that went down before the window saw it).
int InputMapper::fingerIdFor(SDL_FingerID finger, bool allocate)
{
    if (auto found = m_fingers.find(finger); found != m_fingers.end())
    {
        return found->second;
    }
    if (!allocate)
    {
        return -1;
    }
    int id = 1;
    for (bool taken = true; taken;)
    {
        taken = false;
        for (const auto& [other, otherId] : m_fingers)
        {
            if (otherId == id)
            {
                taken = true;
                ++id;
                break;
            }
        }
    }
    m_fingers[finger] = id;
    return id;
}

// Kept beside controlForKey: a key moved there must be renamed here.
const char* InputMapper::keysFor(Control control)
{
    switch (control)
    {
    case Control::Throttle:
        return "UP / W";
    case Control::Brake:
        return "DOWN / S";
    case Control::TiltBack:
        return "LEFT / A";
    case Control::TiltForward:
        return "RIGHT / D";
    }
    return "";
}

// The keys of each held control (two keys may drive one: the arrow and its letter).
std::optional<InputMapper::Control> InputMapper::controlForKey(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_UP:
    case SDLK_w:
        return Control::Throttle;
    case SDLK_DOWN:
    case SDLK_s:
        return Control::Brake;
    case SDLK_LEFT:
    case SDLK_a:
        return Control::TiltBack;
    case SDLK_RIGHT:
    case SDLK_d:
        return Control::TiltForward;
    default:
        return std::nullopt;
    }
}

void InputMapper::handleKey(const SDL_KeyboardEvent& key)
{
    const bool down = key.type == SDL_KEYDOWN;
    if (const std::optional<Control> control = controlForKey(key.keysym.sym))
    {
        // The control stays held while any of its keys is down.
        if (down)
        {
            m_heldKeys.insert(key.keysym.sym);
        }
        else
        {
            m_heldKeys.erase(key.keysym.sym);
        }
        bool held = false;
        for (SDL_Keycode other : m_heldKeys)
        {
            held = held || controlForKey(other) == control;
        }
        setHeld(*control, Source::Keyboard, held);
        return;
    }
    switch (key.keysym.sym)
    {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // The back key acts once on release, as a phone's does; holding it does not repeat.
        if (!down)
        {
            m_events.push_back(Event{Event::Kind::BackKey, {}});
        }
        break;
    case SDLK_p:
        if (down && key.repeat == 0)
        {
            m_events.push_back(Event{Event::Kind::TogglePause, {}});
        }
        break;
    default:
        break;
    }
}

void InputMapper::handleControllerButton(const SDL_ControllerButtonEvent& button)
{
    const bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
    switch (button.button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        m_throttleButtonHeld = down;
        setHeld(Control::Throttle, Source::Controller, m_throttleButtonHeld || m_rightTriggerHeld);
        break;
    case SDL_CONTROLLER_BUTTON_X:
        m_brakeButtonHeld = down;
        setHeld(Control::Brake, Source::Controller, m_brakeButtonHeld || m_leftTriggerHeld);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        setHeld(Control::TiltBack, Source::Controller, down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        setHeld(Control::TiltForward, Source::Controller, down);
        break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        if (!down)
        {
            m_events.push_back(Event{Event::Kind::BackKey, {}});
        }
        break;
    case SDL_CONTROLLER_BUTTON_START:
        if (down)
        {
            m_events.push_back(Event{Event::Kind::TogglePause, {}});
        }
        break;
    default:
        break;
    }
}

void InputMapper::handleControllerAxis(const SDL_ControllerAxisEvent& axis)
{
    switch (axis.axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
    {
        const float x = std::clamp(static_cast<float>(axis.value) / 32767.0f, -1.0f, 1.0f);
        // Past the dead zone the stick tilts in proportion, up to a full tilt at the edge.
        const float beyond = std::max(0.0f, std::abs(x) - kStickDeadZone) / (1.0f - kStickDeadZone);
        m_stickTiltG = std::copysign(beyond * kFullTiltG, x);
        break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        m_rightTriggerHeld = axis.value > kTriggerThreshold;
        setHeld(Control::Throttle, Source::Controller, m_throttleButtonHeld || m_rightTriggerHeld);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        m_leftTriggerHeld = axis.value > kTriggerThreshold;
        setHeld(Control::Brake, Source::Controller, m_brakeButtonHeld || m_leftTriggerHeld);
        break;
    default:
        break;
    }
}

void InputMapper::setHeld(Control control, Source source, bool held)
{
    const bool before = isHeld(control);
    unsigned& holders = m_holders[control];
    holders = held ? (holders | bit(source)) : (holders & ~bit(source));
    const bool after = isHeld(control);
    if (before == after)
    {
        return;
    }
    // Throttle and brake are fingers; tilt is read every frame through tiltX.
    if (control == Control::Throttle)
    {
        touch(after ? Touch::Phase::Began : Touch::Phase::Ended, kThrottleFingerId, kThrottlePoint);
    }
    else if (control == Control::Brake)
    {
        touch(after ? Touch::Phase::Began : Touch::Phase::Ended, kBrakeFingerId, kBrakePoint);
    }
}

bool InputMapper::isHeld(Control control) const
{
    const auto found = m_holders.find(control);
    return found != m_holders.end() && found->second != 0;
}

void InputMapper::setScriptTilt(float g)
{
    m_scriptTiltG = std::isfinite(g) ? std::clamp(g, -1.0f, 1.0f) : 0.0f;
}

void InputMapper::setAutopilotTilt(float g)
{
    m_autopilotTiltG = std::isfinite(g) ? std::clamp(g, -1.0f, 1.0f) : 0.0f;
}

float InputMapper::tiltX() const
{
    float x = m_scriptTiltG + m_autopilotTiltG + m_stickTiltG;
    x += isHeld(Control::TiltForward) ? kFullTiltG : 0.0f;
    x -= isHeld(Control::TiltBack) ? kFullTiltG : 0.0f;
    return std::clamp(x, -1.0f, 1.0f);
}

void InputMapper::touch(Touch::Phase phase, int id, engine::Vec2 point)
{
    m_events.push_back(Event{Event::Kind::Touch, Touch{phase, id, point}});
}

void InputMapper::injectTouch(Touch::Phase phase, int id, engine::Vec2 point)
{
    touch(phase, id, point);
}

void InputMapper::injectBackKey()
{
    m_events.push_back(Event{Event::Kind::BackKey, {}});
}

std::vector<InputMapper::Event> InputMapper::takeEvents()
{
    return std::exchange(m_events, {});
}

} // namespace host
