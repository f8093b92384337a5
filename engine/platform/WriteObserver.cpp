/*
 * Keeps one process-wide callback in a function-local static and calls it with the written path
 * when it is set.
 */
#include "engine/platform/WriteObserver.h"

namespace engine
{

namespace
{

WriteObserver::Listener& listener()
{
    static WriteObserver::Listener current;
    return current;
}

} // namespace

void WriteObserver::set(Listener newListener)
{
    listener() = std::move(newListener);
}

void WriteObserver::notify(const std::string& path)
{
    if (listener())
    {
        listener()(path);
    }
}

} // namespace engine
