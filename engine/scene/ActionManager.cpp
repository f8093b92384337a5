/*
 * Steps the actions of unpaused nodes on each update and takes out the finished ones. A node has a
 * record in m_elements only while it has actions, and m_order lists the same nodes in the order
 * they joined, which is the stepping order; the two must change together. The node is retained as
 * long as its record exists. Steps and stops may call back in here, so update works from a
 * snapshot and removals look the record up again.
 */
#include "engine/scene/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine
{

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    const auto it = m_elements.find(target);
    return it == m_elements.end() ? nullptr : const_cast<Element*>(&it->second);
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
    {
        return;
    }
    if (action->getTarget())
    {
        log("ActionManager: the action is already running on a node; run a clone instead");
        return;
    }
    Element* element = find(target);
    if (!element)
    {
        element = &m_elements[target];
        element->target = target;
        // Counts only for a node that had no actions; one already listed keeps its own paused
        // state.
        element->paused = paused;
        m_order.push_back(target);
        target->retain();
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& element, size_t index)
{
    // This reference keeps the action alive once the list lets go of it, so stop can still be
    // called. Erasing comes first, so a stop that calls back in no longer finds the action listed.
    const RefPtr<Action> action = element.actions[index];
    element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (action->getTarget())
    {
        action->stop();
    }
}

void ActionManager::dropElementIfEmpty(const Node* target)
{
    const auto it = m_elements.find(target);
    if (it == m_elements.end() || !it->second.actions.empty())
    {
        return;
    }
    // Read before the erase, which destroys the record holding it; the autorelease below gives
    // back the retain made in addAction.
    Node* node = it->second.target;
    m_elements.erase(it);
    m_order.erase(std::find(m_order.begin(), m_order.end(), node));
    // Through the pool: the node may be in the middle of one of its own methods.
    node->autorelease();
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->getTarget())
    {
        return;
    }
    Node* target = action->getTarget();
    Element* element = find(target);
    if (!element)
    {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i)
    {
        if (element->actions[i].get() == action)
        {
            removeActionAt(*element, i);
            break;
        }
    }
    // Goes by node, not by the element pointer, since the stop may already have dropped the
    // record.
    dropElementIfEmpty(target);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element)
    {
        return;
    }
    // Only the first match goes: with tags 5, 7, 5, removing 5 leaves 7, 5.
    for (size_t i = 0; i < element->actions.size(); ++i)
    {
        if (element->actions[i]->getTag() == tag)
        {
            removeActionAt(*element, i);
            break;
        }
    }
    dropElementIfEmpty(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = find(target);
    if (!element)
    {
        return;
    }
    // A stop may stop others of the same node; take them one at a time from the back.
    while (!element->actions.empty())
    {
        removeActionAt(*element, element->actions.size() - 1);
        element = find(target);
        if (!element)
        {
            return;
        }
    }
    dropElementIfEmpty(target);
}

void ActionManager::removeAllActions()
{
    // A copy, because dropping a record erases its node from m_order during the loop.
    const std::vector<Node*> targets = m_order;
    for (Node* target : targets)
    {
        removeAllActionsFromTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (const Element* element = find(target))
    {
        for (const auto& action : element->actions)
        {
            if (action->getTag() == tag)
            {
                return action.get();
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = find(target);
    return element ? element->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t count = 0;
    for (const auto& entry : m_elements)
    {
        count += entry.second.actions.size();
    }
    return count;
}

// Without a record this does nothing, so pausing an idle node does not carry over to actions added
// later.
void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target))
    {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target))
    {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    m_stepping.clear();
    for (Node* target : m_order)
    {
        const Element& element = m_elements.at(target);
        if (!element.paused)
        {
            for (const auto& action : element.actions)
            {
                m_stepping.emplace_back(target, action);
            }
        }
    }

    // The snapshot moves to a local so that a nested update, which clears m_stepping, cannot
    // disturb this loop. Actions added by a step are not in it and wait for the next update.
    std::vector<std::pair<Node*, RefPtr<Action>>> stepping;
    stepping.swap(m_stepping);
    for (auto& [target, action] : stepping)
    {
        // Stopped, or its node paused, by an earlier step of this frame.
        if (action->getTarget() != target || isTargetPaused(target))
        {
            continue;
        }
        action->step(dt);
        // The step may have stopped its own action, which then has no target and is already out of
        // the list.
        if (action->getTarget() == target && action->isDone())
        {
            removeAction(action.get());
        }
    }
    // Lets go of the snapshot's action references now, then hands the emptied vector back so the
    // next frame can reuse its storage.
    stepping.clear();
    if (m_stepping.empty())
    {
        m_stepping.swap(stepping);
    }
}

} // namespace engine
