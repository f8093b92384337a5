/*
 * Walks from a node up towards the root and returns the first obstacle as a phrase for a log line,
 * nearest node first.
 */
#include "engine/ui/Reachability.h"

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine
{

std::string Reachability::whyOutOfReach(const Node* node, const Node* root)
{
    if (node == nullptr)
    {
        return "it is not there";
    }
    if (const auto* widget = dynamic_cast<const Widget*>(node); widget && (!widget->isEnabled() || !widget->isTouchEnabled()))
    {
        return "it takes no touches";
    }
    float opacity = 1.0f;
    for (const Node* at = node; at != nullptr && at != root; at = at->getParent())
    {
        const std::string which = at == node ? "it" : "a parent of it";
        if (!at->isVisible())
        {
            return which + " is hidden";
        }
        if (at->getScaleX() == 0.0f || at->getScaleY() == 0.0f)
        {
            return which + " is scaled to nothing";
        }
        // Opacity multiplies along the chain, so a single 0 makes the result 0, while two nodes at
        // half opacity give about 0.25 and still count as visible.
        opacity *= static_cast<float>(at->getOpacity()) / 255.0f;
    }
    return opacity == 0.0f ? "it is fully transparent" : std::string();
}

} // namespace engine
