#pragma once

namespace engine
{

// The keys the game can hear. On a phone only Back (the device's back key) and Menu exist; the
// desktop host maps Escape to Back and keeps the others for its own controls.
enum class KeyCode
{
    None,
    Back,
    Menu,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
};

} // namespace engine
