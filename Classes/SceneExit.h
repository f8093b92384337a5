#pragma once

// A screen's way out, taken once. A scene change asked for during a frame happens only at the
// next frame, and a phone delivers several taps in one frame whenever a frame stalls: without
// this, a second tap on the same button (or on another way out, or the back key, in that frame)
// builds and sends a second scene, so a results screen pays the ride twice and a list pushed over
// the menu pops twice and quits the game. Every handler that leaves its screen asks `take` first
// and leaves only when it answers true; handlers that stay (a purchase, a page turn, a service of
// the host) do not ask.
//
// One per screen, a plain member of its layer, so it lives and dies with the screen. A screen
// that comes back after another was pushed over it reopens its way out when it enters again.
// Main thread only.
class SceneExit
{
public:
    // True the first time; false after that, until `reopen`.
    bool take();
    void reopen();

private:
    bool m_taken = false;
};
