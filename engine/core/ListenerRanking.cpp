/*
 * Selects the listeners that may hear one type of event and returns them in the order they are to
 * be asked. Matching listeners are split into three groups: negative fixed priority, bound to a
 * node, and other fixed priority. Each group is sorted by itself and the three are then joined.
 * For the node group, the running scene is walked once to number its nodes in draw order; a node
 * without a number drops its listener.
 */
#include "engine/core/ListenerRanking.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine
{

namespace
{

// Draw order of every node reached from `node`: larger is drawn later (on top).
void rankNodes(const Node* node, bool needVisible, std::unordered_map<const Node*, size_t>& ranks)
{
    // Returning before the children leaves the whole subtree unranked, which is how a hidden
    // ancestor silences visible descendants.
    if (needVisible && !node->isVisible())
    {
        return;
    }
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z-order: the loop stops at the first child that
    // is not negative, and any negative one after it would rank above the parent.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    {
        rankNodes(children[i], needVisible, ranks);
    }
    // The map's size serves as the counter. A parent with children at z -1 and 0 gives ranks 0 for
    // the first child, 1 for itself and 2 for the second.
    ranks.emplace(node, ranks.size());
    for (; i < children.size(); ++i)
    {
        rankNodes(children[i], needVisible, ranks);
    }
}

} // namespace

std::vector<RefPtr<EventListener>> rankListeners(const std::vector<RefPtr<EventListener>>& registered,
                                                 EventListener::Type type, bool needVisible,
                                                 const Scene* runningScene)
{
    std::vector<RefPtr<EventListener>> before;
    std::vector<RefPtr<EventListener>> sceneGraph;
    std::vector<RefPtr<EventListener>> after;
    for (const auto& listener : registered)
    {
        if (listener->getType() != type || !listener->isEnabled())
        {
            continue;
        }
        if (listener->getSceneGraphNode())
        {
            sceneGraph.push_back(listener);
        }
        else
        {
            (listener->getFixedPriority() < 0 ? before : after).push_back(listener);
        }
    }
    // Stable sorts: the input is in order of registration, which settles ties.
    const auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b)
    { return a->getFixedPriority() < b->getFixedPriority(); };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    std::vector<RefPtr<EventListener>> ordered = std::move(before);
    if (!sceneGraph.empty())
    {
        std::unordered_map<const Node*, size_t> ranks;
        if (runningScene)
        {
            rankNodes(runningScene, needVisible, ranks);
        }
        // With no running scene `ranks` is empty and every node-bound listener goes. This must
        // precede the sort, whose `ranks.at` throws for an unranked node.
        std::erase_if(sceneGraph, [&ranks](const RefPtr<EventListener>& l)
                      { return !l->getSceneGraphNode()->isRunning() || ranks.count(l->getSceneGraphNode()) == 0; });
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                         [&ranks](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b)
                         {
                             const Node* na = a->getSceneGraphNode();
                             const Node* nb = b->getSceneGraphNode();
                             if (na->getGlobalZOrder() != nb->getGlobalZOrder())
                             {
                                 return na->getGlobalZOrder() > nb->getGlobalZOrder();
                             }
                             // Larger ranks are drawn later, so descending order asks the topmost
                             // node first. Two listeners on the same node compare equal and stay
                             // in registration order.
                             return ranks.at(na) > ranks.at(nb);
                         });
        ordered.insert(ordered.end(), sceneGraph.begin(), sceneGraph.end());
    }
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

} // namespace engine
