#pragma once

#include <string>

namespace host
{

// Saved progress in the browser. The writable folder is an in-memory folder that the page fills
// from IndexedDB before the game starts (see rovastel.html); every completed write of saved
// progress (engine::WriteObserver) marks it changed, and at the end of that frame the folder is
// copied back to IndexedDB while the main loop waits, so the game goes on only once what it
// wrote is kept: a reload after that frame finds it. When IndexedDB refuses (a private window,
// a full quota) the log says so and the game goes on with what it has in memory.
// One per host, on the main thread.
class WebStorage
{
public:
    // The folder the game writes into, ending with '/'.
    static constexpr const char* kFolder = "/data/";

    // Starts listening for writes.
    void install();
    void uninstall();
    // At the end of a frame: copies the folder out when it changed, and holds the main loop until
    // that is done. True when a copy started: no further frame may run in this browser frame.
    bool flushIfChanged();

private:
    bool m_changed = false;
};

} // namespace host
