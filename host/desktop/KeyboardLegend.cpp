#include "host/desktop/KeyboardLegend.h"

#include "host/desktop/InputMapper.h"

#if ROVASTEL_HOST_RUNS_GAME
#include "Classes/SavedKeys.h"

#include <string>
#endif

namespace host
{

#if ROVASTEL_HOST_RUNS_GAME

namespace
{

// Each set is a flush to the disk: a launch writes only what changed since the last one.
void keep(const SavedKeys::StringKey& key, const std::string& keys)
{
    if (SavedKeys::get(key) != keys)
    {
        SavedKeys::set(key, keys);
    }
}

} // namespace

void KeyboardLegend::tellTheGame()
{
    using Control = InputMapper::Control;
    keep(SavedKeys::keyboardBrake, InputMapper::keysFor(Control::Brake));
    keep(SavedKeys::keyboardThrottle, InputMapper::keysFor(Control::Throttle));
    keep(SavedKeys::keyboardLean,
         std::string(InputMapper::keysFor(Control::TiltBack)) + " and " + InputMapper::keysFor(Control::TiltForward));
}

#else

void KeyboardLegend::tellTheGame() {}

#endif

} // namespace host
