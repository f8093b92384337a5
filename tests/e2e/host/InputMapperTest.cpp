#include "host/desktop/InputMapper.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/HeadlessGLView.h"

namespace
{

using host::InputMapper;
using Phase = InputMapper::Touch::Phase;
using Kind = InputMapper::Event::Kind;

// The events of a frame as one line each: "began 101 960,360", "back", "pause".
std::vector<std::string> describe(const std::vector<InputMapper::Event>& events)
{
    std::vector<std::string> out;
    for (const InputMapper::Event& e : events)
    {
        if (e.kind == Kind::BackKey)
        {
            out.push_back("back");
            continue;
        }
        if (e.kind == Kind::TogglePause)
        {
            out.push_back("pause");
            continue;
        }
        const char* phase = e.touch.phase == Phase::Began   ? "began"
                            : e.touch.phase == Phase::Moved ? "moved"
                            : e.touch.phase == Phase::Ended ? "ended"
                                                            : "cancelled";
        std::ostringstream line;
        line << phase << " " << e.touch.id << " " << e.touch.point.x << "," << e.touch.point.y;
        out.push_back(line.str());
    }
    return out;
}

SDL_Event key(SDL_Keycode code, bool down, int repeat = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.keysym.sym = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event axis(Uint8 which, Sint16 value)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
}

SDL_Event button(Uint8 which, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.type = e.type;
    e.cbutton.button = which;
    return e;
}

// A window of 640 × 360 units on a screen of twice the density (1280 × 720 drawable pixels),
// converted to design points by a real show-all view of that frame.
class InputMapperTest : public testing::Test
{
protected:
    InputMapperTest()
        : m_view(engine::HeadlessGLView::create(engine::Size(1280.0f, 720.0f))),
          m_mapper([this](float x, float y) { return m_view->convertFramePointToDesign(engine::Vec2(x, y)); })
    {
        m_view->setDesignResolutionSize(1280.0f, 720.0f, engine::ResolutionPolicy::ShowAll);
        // The fixture holds the view; the pool lets go of its own reference.
        engine::AutoreleasePool::shared().clear();
    }

    std::vector<std::string> feed(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& e : events)
        {
            m_mapper.handle(e, 1280, 720, 640, 360);
        }
        return describe(m_mapper.takeEvents());
    }

    engine::RefPtr<engine::HeadlessGLView> m_view;
    InputMapper m_mapper;
};

using Lines = std::vector<std::string>;

// Throttle and brake are fingers held in their halves; a second key for the same control, or
// a key repeat, adds no second finger; the finger lifts when the last holder lets go.
TEST_F(InputMapperTest, ThrottleAndBrakeKeysHoldFingersInTheirHalves)
{
    EXPECT_EQ(feed({key(SDLK_UP, true)}), Lines{"began 101 960,360"});
    EXPECT_EQ(feed({key(SDLK_w, true), key(SDLK_UP, true, 1), key(SDLK_w, false)}), Lines{});
    EXPECT_EQ(feed({key(SDLK_s, true)}), Lines{"began 102 320,360"});
    EXPECT_EQ(feed({key(SDLK_UP, false), key(SDLK_s, false)}), (Lines{"ended 101 960,360", "ended 102 320,360"}));

    // The driver and a key share the throttle the same way.
    m_mapper.setHeld(InputMapper::Control::Throttle, InputMapper::Source::Script, true);
    EXPECT_EQ(feed({key(SDLK_UP, true), key(SDLK_UP, false)}), Lines{"began 101 960,360"});
    m_mapper.setHeld(InputMapper::Control::Throttle, InputMapper::Source::Script, false);
    EXPECT_EQ(describe(m_mapper.takeEvents()), Lines{"ended 101 960,360"});
}

TEST_F(InputMapperTest, TiltKeysStickAndDriverAddUpAndZeroWhenNothingIsHeld)
{
    struct Case
    {
        const char* name;
        std::vector<SDL_Event> events;
        float script;
        float expected;
    };
    const float full = InputMapper::kFullTiltG;
    const Case cases[] = {
        {"nothing held", {}, 0.0f, 0.0f},
        {"right arrow leans forward", {key(SDLK_RIGHT, true)}, 0.0f, full},
        {"and left cancels it", {key(SDLK_LEFT, true)}, 0.0f, 0.0f},
        {"right released", {key(SDLK_RIGHT, false)}, 0.0f, -full},
        {"left released", {key(SDLK_LEFT, false)}, 0.0f, 0.0f},
        {"stick inside its dead zone", {axis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, 0.0f, 0.0f},
        {"stick full left", {axis(SDL_CONTROLLER_AXIS_LEFTX, -32768)}, 0.0f, -full},
        {"stick half way past the dead zone", {axis(SDL_CONTROLLER_AXIS_LEFTX, 19660)}, 0.0f, full * 0.5f},
        {"stick centred, driver tilts", {axis(SDL_CONTROLLER_AXIS_LEFTX, 0)}, 0.4f, 0.4f},
        {"driver and key add", {key(SDLK_d, true)}, 0.9f, 1.0f},
        {"driver back to zero", {key(SDLK_d, false)}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        feed(c.events);
        m_mapper.setScriptTilt(c.script);
        EXPECT_NEAR(m_mapper.tiltX(), c.expected, 1e-3f);
    }
}

// Escape is the back key, once, on release; P toggles the pause once per press; any other key
// reaches nobody.
TEST_F(InputMapperTest, EscapeIsTheBackKeyAndPTogglesThePause)
{
    EXPECT_EQ(feed({key(SDLK_ESCAPE, true)}), Lines{});
    EXPECT_EQ(feed({key(SDLK_ESCAPE, false)}), Lines{"back"});
    EXPECT_EQ(feed({key(SDLK_p, true), key(SDLK_p, true, 1), key(SDLK_p, false)}), Lines{"pause"});
    EXPECT_EQ(feed({key(SDLK_q, true), key(SDLK_q, false), key(SDLK_RETURN, true)}), Lines{});
    EXPECT_EQ(feed({button(SDL_CONTROLLER_BUTTON_B, true), button(SDL_CONTROLLER_BUTTON_B, false)}), Lines{"back"});
    EXPECT_EQ(feed({button(SDL_CONTROLLER_BUTTON_START, true)}), Lines{"pause"});
}

// The mouse is finger 0 while the left button is down, at design coordinates (y up) of the
// drawable pixel under it; other buttons and a touch screen's made-up mouse events are ignored.
TEST_F(InputMapperTest, TheMouseIsFingerZeroInDesignCoordinates)
{
    EXPECT_EQ(feed({mouseMotion(10, 10)}), Lines{}) << "no button, no finger";
    EXPECT_EQ(feed({mouseButton(true, 100, 50, SDL_BUTTON_RIGHT)}), Lines{});
    EXPECT_EQ(feed({mouseButton(true, 100, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), Lines{});
    EXPECT_EQ(feed({mouseButton(true, 100, 50), mouseMotion(320, 180), mouseButton(false, 640, 360)}),
              (Lines{"began 0 200,620", "moved 0 640,360", "ended 0 1280,0"}));
}

// Each finger of a touch screen has its own id from 1 up for as long as it touches; a freed id
// is used again; moves of a finger that was never down are dropped.
TEST_F(InputMapperTest, TouchFingersGetTheLowestFreeId)
{
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 12, 0.75f, 0.25f)}),
              (Lines{"began 1 320,360", "began 2 960,540"}));
    EXPECT_EQ(feed({finger(SDL_FINGERUP, 77, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f)}),
              Lines{"ended 1 320,360"});
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 12, 1.0f, 1.0f)}),
              (Lines{"began 1 640,360", "moved 2 1280,0"}));
}

// A controller's button and trigger hold the same control: it lets go when both have.
TEST_F(InputMapperTest, ControllerButtonAndTriggerShareTheThrottle)
{
    EXPECT_EQ(feed({button(SDL_CONTROLLER_BUTTON_A, true)}), Lines{"began 101 960,360"});
    EXPECT_EQ(feed({axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), button(SDL_CONTROLLER_BUTTON_A, false)}), Lines{});
    EXPECT_EQ(feed({axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 100)}), Lines{"ended 101 960,360"});
    EXPECT_EQ(feed({axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)}), Lines{"began 102 320,360"});
}

} // namespace
