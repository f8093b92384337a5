#pragma once

#include "engine/base/Log.h"

#include <utility>

namespace engine
{

// The place of one process-wide service (the file utilities, the settings store, the caches, the
// Director). The host makes each service with its `createInstance` and ends it with its
// `destroyInstance`, in the order of the layers (see EngineServices). Nothing is made on first
// use: a service that came back by itself after the host took it down would hold files, sounds
// or GL objects past the SDL they were made with, and a missing `createInstance` would go
// unseen.
//
// Without a live instance (before the first create, after a destroy) `get` answers the service's
// stand-in: an instance of its own that holds nothing lasting and refuses whatever would (each
// service says what its stand-in does). The first such use in each stretch without a live
// instance is logged with the service's name, so a call out of order shows. Main thread only.
template <class T>
class ServiceSlot
{
public:
    explicit constexpr ServiceSlot(const char* name)
        : m_name(name)
    {
    }

    // Installs what `make()` returns, unless an instance lives already: that one stays, `make`
    // is not called, and the second create is logged.
    template <class Make>
    void create(Make make)
    {
        if (m_live)
        {
            log("%s: createInstance while one is alive; the live one stays", m_name);
            return;
        }
        m_live = make();
        m_reported = false;
        m_made = true;
    }

    // Takes the live instance out (nullptr when none lives) for the caller to end.
    T* take()
    {
        return std::exchange(m_live, nullptr);
    }

    T* live() const
    {
        return m_live;
    }

    // The live instance, or the stand-in when none lives: what `makeStandIn()` returned the
    // first time one was needed, never destroyed (a node released during static destruction may
    // still reach it).
    template <class MakeStandIn>
    T* get(MakeStandIn makeStandIn)
    {
        if (m_live)
        {
            return m_live;
        }
        if (!m_reported)
        {
            m_reported = true;
            log("%s: used %s; a stand-in that keeps nothing answers", m_name,
                m_made ? "after destroyInstance" : "before createInstance");
        }
        if (!m_standIn)
        {
            m_standIn = makeStandIn();
        }
        return m_standIn;
    }

private:
    const char* m_name;
    T* m_live = nullptr;
    T* m_standIn = nullptr;
    bool m_reported = false;
    bool m_made = false;
};

} // namespace engine
