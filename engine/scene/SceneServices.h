#pragma once

#include "engine/base/Size.h"

namespace engine
{

class ActionManager;
class Node;
class Renderer;
class Scheduler;

// What the node tree needs from the layers above it: the scheduler and action manager that run
// nodes' work, the renderer frames are drawn with, the visible size a new scene takes, and a
// word to input whenever the tree's order changes or a node goes (input keeps its order of
// dispatch, which follows the tree, until told). The Director installs itself when it is made
// and takes itself away when it is destroyed, so the scene layer never reaches up to it.
//
// Without one installed (before the first Director, after the last) there is nothing that could
// run a node's work: scheduling and actions are refused with a log line, and a node that goes
// has nothing to tell. Main thread only.
class SceneServices
{
public:
    // The services installed now, or nullptr.
    static SceneServices* current();
    // `services` replaces whatever was installed; nullptr removes it.
    static void install(SceneServices* services);

    virtual Scheduler& scheduler() = 0;
    virtual ActionManager& actionManager() = 0;
    virtual Renderer& renderer() = 0;
    // The next frame is drawn even when drawing is off (a render texture's save waits for it).
    virtual void requestDraw() = 0;
    virtual Size visibleSize() const = 0;

    // The tree changed its order (a child added, removed or reordered, a node entering or
    // leaving the running scene).
    virtual void treeOrderChanged() = 0;
    // A node was shown or hidden.
    virtual void visibilityChanged() = 0;
    // `node` is cleaned up or destroyed: nothing may keep a pointer to it.
    virtual void nodeGone(Node* node) = 0;

protected:
    SceneServices() = default;
    ~SceneServices() = default;
    SceneServices(const SceneServices&) = default;
    SceneServices& operator=(const SceneServices&) = default;
};

} // namespace engine
