/*
 * Picks the enabled listeners of one type and returns them in the order they are to be asked.
 * Fixed priorities are sorted by number. Scene-graph listeners take their rank from one walk of
 * the running scene, which numbers nodes as they are drawn, and are sorted topmost first; those
 * whose node the walk did not reach are left out.
 */
#include "engine/events/ListenerRanking.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine
{

namespace
{

// The largest size_t, standing for both no index and no rank.
constexpr size_t kUnreached = static_cast<size_t>(-1);

// The listeners' nodes, sorted, with the draw order of each (larger is drawn later, on top), or
// kUnreached. Only these few nodes get a rank, so walking a scene of hundreds costs no allocation.
struct NodeRanks
{
    std::vector<const Node*> nodes;
    std::vector<size_t> ranks;

    size_t indexOf(const Node* node) const
    {
        // The binary search needs `nodes` sorted; the index it gives is also the node's place in
        // `ranks`.
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), node);
        return it != nodes.end() && *it == node ? static_cast<size_t>(it - nodes.begin()) : kUnreached;
    }
    size_t rankOf(const Node* node) const
    {
        const size_t i = indexOf(node);
        return i == kUnreached ? kUnreached : ranks[i];
    }
};

// Walks every node reached from `node` in draw order, numbering them as they come.
void rankNodes(const Node* node, bool needVisible, NodeRanks& ranks, size_t& next)
{
    // A hidden node cuts off its whole subtree, so visible children under it stay unreached too.
    if (needVisible && !node->isVisible())
    {
        return;
    }
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on children being sorted by local z-order, as it stops at the first one not below 0.
    // For childless children at -1, 0 and 2 and `next` at 0, the first gets 0, the node 1 and the
    // others 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    {
        rankNodes(children[i], needVisible, ranks, next);
    }
    if (const size_t wanted = ranks.indexOf(node); wanted != kUnreached)
    {
        ranks.ranks[wanted] = next;
    }
    // Nodes without listeners use up a number too; only the relative order counts.
    ++next;
    for (; i < children.size(); ++i)
    {
        rankNodes(children[i], needVisible, ranks, next);
    }
}

} // namespace

std::vector<RefPtr<EventListener>> rankListeners(const std::vector<RefPtr<EventListener>>& registered,
                                                 EventListener::Type type, bool needVisible, const Scene* runningScene)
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
        NodeRanks ranks;
        for (const auto& listener : sceneGraph)
        {
            ranks.nodes.push_back(listener->getSceneGraphNode());
        }
        std::sort(ranks.nodes.begin(), ranks.nodes.end());
        // Listeners on the same node share one entry and so one rank, which leaves their order to
        // registration.
        ranks.nodes.erase(std::unique(ranks.nodes.begin(), ranks.nodes.end()), ranks.nodes.end());
        ranks.ranks.assign(ranks.nodes.size(), kUnreached);
        // With no running scene every rank stays kUnreached, and the erase below drops all
        // scene-graph listeners.
        if (runningScene)
        {
            size_t next = 0;
            rankNodes(runningScene, needVisible, ranks, next);
        }
        std::erase_if(
            sceneGraph, [&ranks](const RefPtr<EventListener>& l)
            { return !l->getSceneGraphNode()->isRunning() || ranks.rankOf(l->getSceneGraphNode()) == kUnreached; });
        // Both comparisons put the larger value first: at equal global z-order, a node ranked 3 is
        // asked before one ranked 1.
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                         [&ranks](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b)
                         {
                             const Node* na = a->getSceneGraphNode();
                             const Node* nb = b->getSceneGraphNode();
                             if (na->getGlobalZOrder() != nb->getGlobalZOrder())
                             {
                                 return na->getGlobalZOrder() > nb->getGlobalZOrder();
                             }
                             return ranks.rankOf(na) > ranks.rankOf(nb);
                         });
        ordered.insert(ordered.end(), sceneGraph.begin(), sceneGraph.end());
    }
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

} // namespace engine
