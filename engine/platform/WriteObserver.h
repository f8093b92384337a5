#pragma once

#include <functional>
#include <string>

namespace engine
{

// Hears of every change to saved progress: a file of the writable folder replaced, or the
// settings store written. A host whose writable folder lives in memory until it is copied to
// lasting storage (a browser's) copies it when told; other hosts set nothing and nothing happens.
// Main thread only.
class WriteObserver
{
public:
    using Listener = std::function<void(const std::string& path)>;

    // The one listener, or none with an empty function.
    static void set(Listener listener);
    // Called by the writers once the change is complete, with the file written.
    static void notify(const std::string& path);
};

} // namespace engine
