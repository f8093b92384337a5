#include "host/desktop/KeyboardLegend.h"

#include "Classes/SavedKeys.h"
#include "host/desktop/InputMapper.h"

#include <string>

namespace host
{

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

} // namespace host
