#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Scene.h"

namespace host
{

// Reads the scene graph for the automation driver: a node's class name, a JSON picture of a
// subtree, and the node a tag path leads to. Read-only; main thread only.
class SceneInspector
{
public:
    // The node's dynamic class without its namespace ("Sprite", "MainMenu").
    static std::string className(const engine::Node& node);

    // {"class", "tag", "name", "visible", "rect": [x, y, width, height] in design coordinates,
    //  "text" (labels), "texture" (sprites: the asset name, or the path for other files),
    //  "children": [...] in draw order}. Numbers are rounded to 1/1000 so that a dump reads the
    // same on every run of the same script.
    static nlohmann::ordered_json dump(const engine::Node& node, const std::string& assetsRoot);

    // The content rectangle in design coordinates.
    static nlohmann::ordered_json worldRect(const engine::Node& node);

    // Follows `tags` from `root`: each step is a descendant (at any depth) of the node the step
    // before reached, shown on screen (it and every ancestor visible), with that tag; when
    // several match, the topmost one (drawn last). nullptr when a step finds nothing.
    static engine::Node* findByTagPath(engine::Node& root, const std::vector<int>& tags);

    // Visible, and every ancestor visible.
    static bool isShown(const engine::Node& node);

    // A number as the dump prints it.
    static double tidy(double value);

    // The centre of the node's content rectangle, design coordinates.
    static engine::Vec2 centre(const engine::Node& node);

    // The running scene, or nullptr while a transition is under way (or about to start).
    static engine::Scene* settledScene();

    // The settled scene's first direct child of class T, or nullptr.
    template <typename T> static T* runningLayer()
    {
        engine::Scene* scene = settledScene();
        if (scene == nullptr)
        {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren())
        {
            if (auto* layer = dynamic_cast<T*>(child))
            {
                return layer;
            }
        }
        return nullptr;
    }
};

} // namespace host
