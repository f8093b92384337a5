#pragma once

#include "engine/base/RefPtr.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine
{

class Action;
class Node;

// Steps the running actions of every node once a frame, in scaled time (the Director's
// Scheduler ticks it before any node's update). It retains each action while it runs and each
// node while it has actions; a node's actions pause when the node leaves the running scene and
// go on from where they were when it comes back.
//
// Within a frame, nodes are stepped in the order in which they got their first action and each
// node's actions in the order they were run. An action run during a frame starts on the next
// one; an action stopped during a frame (even by the step of another action) is not stepped
// again. Main thread only; one instance, owned by the Director.
class ActionManager
{
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (refused with a log line when the action is already running).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame; `dt` is the scaled delta in seconds.
    void update(float dt);

private:
    struct Element
    {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void removeActionAt(Element& element, size_t index);
    void dropElementIfEmpty(const Node* target);

    std::unordered_map<const Node*, Element> m_elements;
    // Targets in the order they got their first action, for a deterministic frame.
    std::vector<Node*> m_order;
    // Reused each frame: the actions to step, taken before any of them runs.
    std::vector<std::pair<Node*, RefPtr<Action>>> m_stepping;
};

} // namespace engine
