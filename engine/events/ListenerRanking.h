#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

#include <vector>

namespace engine
{

class Scene;

// Works out, from scratch, which of the `registered` listeners (in the order they were
// registered) may hear an event of `type` now, and in what order they are asked: the enabled
// listeners of that type; fixed priorities below 0 first (lowest first), then the scene-graph
// listeners whose node is running and reached from `runningScene` (through visible nodes only
// when `needVisible`), topmost first, then fixed priorities above 0. Listeners that tie keep
// their order of registration. The EventDispatcher keeps the result until the scene graph or
// the listeners change; this is the ranking it keeps.
std::vector<RefPtr<EventListener>> rankListeners(const std::vector<RefPtr<EventListener>>& registered,
                                                 EventListener::Type type, bool needVisible, const Scene* runningScene);

} // namespace engine
