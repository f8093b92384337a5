#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Classes/SavedKeys.h"
#include "engine/platform/SettingsStore.h"
#include "host/desktop/CrashRumble.h"

namespace
{

namespace fs = std::filesystem;

// What a virtual controller was asked to do.
struct Felt
{
    int rumbles = 0;
    Uint16 low = 0;
    Uint16 high = 0;
};

int SDLCALL rumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* felt = static_cast<Felt*>(userdata);
    if (low != 0 || high != 0)
    {
        ++felt->rumbles;
        felt->low = low;
        felt->high = high;
    }
    return 0;
}

// SDL's virtual game controller, opened as the host opens a real one.
class VirtualController
{
public:
    explicit VirtualController(Felt& felt)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        desc.userdata = &felt;
        desc.Rumble = &rumble;
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index >= 0 && SDL_IsGameController(m_index))
        {
            m_controller = SDL_GameControllerOpen(m_index);
        }
    }
    ~VirtualController()
    {
        if (m_controller != nullptr)
        {
            SDL_GameControllerClose(m_controller);
        }
        if (m_index >= 0)
        {
            SDL_JoystickDetachVirtual(m_index);
        }
    }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    SDL_GameController* get() const
    {
        return m_controller;
    }

private:
    int m_index = -1;
    SDL_GameController* m_controller = nullptr;
};

// A frame's reading: no ride to read, a ride going, or a ride that has ended.
enum class Seen
{
    Nothing,
    Going,
    Ended
};

std::optional<host::RideView> reading(Seen seen)
{
    if (seen == Seen::Nothing)
    {
        return std::nullopt;
    }
    host::RideView view;
    view.active = seen == Seen::Going;
    return view;
}

// The controller rumbles once at the frame a going ride ends, while vibration is on, and never
// for a ride that was not seen going just before: a new ride after a pause or another screen is
// no crash, nor is a ride that never started.
TEST(CrashRumble, RumblesWhenAGoingRideEnds)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("crash-rumble-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_TRUE(engine::SettingsStore::getInstance()->open((folder / "settings.sqlite").string()));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();

    struct Case
    {
        const char* name;
        std::vector<Seen> frames;
        bool vibration;
        int rumbles;
    };
    const Case cases[] = {
        {"a crash", {Seen::Going, Seen::Going, Seen::Ended}, true, 1},
        {"a crash with vibration off", {Seen::Going, Seen::Ended}, false, 0},
        {"a ride that never went", {Seen::Ended, Seen::Ended}, true, 0},
        {"a paused ride left for a new one that never went", {Seen::Going, Seen::Nothing, Seen::Ended}, true, 0},
        {"a ride still going", {Seen::Going, Seen::Going}, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedKeys::set(SavedKeys::VIBRATE, c.vibration);
        Felt felt;
        VirtualController pad(felt);
        ASSERT_NE(pad.get(), nullptr) << SDL_GetError();
        const std::vector<SDL_GameController*> controllers{pad.get()};
        host::CrashRumble crashRumble(controllers);
        for (Seen seen : c.frames)
        {
            crashRumble.update(reading(seen));
        }
        EXPECT_EQ(felt.rumbles, c.rumbles);
        if (c.rumbles > 0)
        {
            EXPECT_EQ(felt.low, host::CrashRumble::kLowFrequency);
            EXPECT_EQ(felt.high, host::CrashRumble::kHighFrequency);
        }
    }

    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    engine::SettingsStore::getInstance()->close();
    fs::remove_all(folder);
}

} // namespace
