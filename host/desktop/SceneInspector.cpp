/*
 * Turns live scene nodes into names, rectangles and JSON, and finds nodes by tag for callers that
 * need a place on the screen. Rectangles come from the node's own content box taken through its
 * world transform, and both the dump and the centre are built on them, so they share one rounding.
 * The tag search walks down in draw order and then checks visibility upwards from its result. No
 * state is kept between calls, so each answer holds only for the graph as it stands at that
 * moment.
 */
#include "host/desktop/SceneInspector.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace host
{

namespace
{

// Depth-first in draw order (negative z first, then the node, then the rest), so the last match
// found is the one drawn on top.
void collectShownWithTag(engine::Node& node, int tag, engine::Node*& topmost)
{
    // A hidden node ends the walk for its whole subtree, since its children are not drawn either.
    if (!node.isVisible())
    {
        return;
    }
    const auto& children = node.getChildren();
    // The index carries over from the first loop to the second, so the node falls between its
    // negative and its other children. This relies on the children being sorted by z order.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    {
        collectShownWithTag(*children[i], tag, topmost);
    }
    if (node.getTag() == tag)
    {
        topmost = &node;
    }
    for (; i < children.size(); ++i)
    {
        collectShownWithTag(*children[i], tag, topmost);
    }
}

} // namespace

std::string SceneInspector::className(const engine::Node& node)
{
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const size_t colon = name.rfind("::"); colon != std::string::npos)
    {
        name = name.substr(colon + 2);
    }
    return name;
}

double SceneInspector::tidy(double value)
{
    // For example 12.34567 becomes 12346 / 1000 = 12.346, while -0.0004 rounds to -0, which
    // compares equal to 0.0 and is returned as plain 0.
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // No "-0" in the output.
    return rounded == 0.0 ? 0.0 : rounded;
}

nlohmann::ordered_json SceneInspector::worldRect(const engine::Node& node)
{
    const engine::Size size = node.getContentSize();
    const engine::Rect rect = node.getNodeToWorldTransform().apply(engine::Rect(0.0f, 0.0f, size.width, size.height));
    return nlohmann::ordered_json::array(
        {tidy(rect.origin.x), tidy(rect.origin.y), tidy(rect.size.width), tidy(rect.size.height)});
}

nlohmann::ordered_json SceneInspector::dump(const engine::Node& node, const std::string& assetsRoot)
{
    nlohmann::ordered_json out;
    out["class"] = className(node);
    out["tag"] = node.getTag();
    out["name"] = node.getName();
    out["visible"] = node.isVisible();
    out["rect"] = worldRect(node);
    if (const auto* label = dynamic_cast<const engine::Label*>(&node))
    {
        out["text"] = label->getString();
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node))
    {
        const engine::Texture2D* texture = sprite->getTexture();
        std::string file = texture != nullptr ? texture->getPath() : std::string();
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (!assetsRoot.empty() && file.rfind(assetsRoot, 0) == 0)
        {
            file = file.substr(assetsRoot.size());
        }
        out["texture"] = file;
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Hidden children are dumped too; "visible" is each node's own flag, not its ancestors'.
    for (const engine::Node* child : node.getChildren())
    {
        children.push_back(dump(*child, assetsRoot));
    }
    out["children"] = std::move(children);
    return out;
}

engine::Node* SceneInspector::findByTagPath(engine::Node& root, const std::vector<int>& tags)
{
    engine::Node* current = &root;
    for (int tag : tags)
    {
        engine::Node* found = nullptr;
        // The search starts at the children, so a node never matches its own step and a repeated
        // tag leads deeper.
        for (engine::Node* child : current->getChildren())
        {
            collectShownWithTag(*child, tag, found);
        }
        if (found == nullptr)
        {
            return nullptr;
        }
        current = found;
    }
    // An empty path gives nullptr. The walk tests nodes below the root only, so isShown adds the
    // root and its ancestors.
    return current != &root && isShown(*current) ? current : nullptr;
}

bool SceneInspector::isShown(const engine::Node& node)
{
    for (const engine::Node* n = &node; n != nullptr; n = n->getParent())
    {
        if (!n->isVisible())
        {
            return false;
        }
    }
    return true;
}

engine::Vec2 SceneInspector::centre(const engine::Node& node)
{
    const auto rect = worldRect(node);
    return engine::Vec2(static_cast<float>(rect[0].get<double>() + rect[2].get<double>() / 2.0),
                        static_cast<float>(rect[1].get<double>() + rect[3].get<double>() / 2.0));
}

engine::Scene* SceneInspector::settledScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director->isTransitionUnderway() ? nullptr : director->getRunningScene();
}

} // namespace host
