#pragma once

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

// The kinds of node a layout file can hold.
enum class LayoutNodeKind
{
    Node,
    Panel,
    Sprite,
    ImageView,
    Button,
    Text,
};

// One node of a layout file as it was read and checked, before any scene node exists: what
// LayoutReader hands to LayoutLoader, and what tests and the fuzz target look at. Plain value;
// children are owned in order. Units: points and degrees (clockwise on screen).
struct LayoutNodeData
{
    LayoutNodeKind kind = LayoutNodeKind::Node;
    int tag = -1;
    std::string name;
    Vec2 position;
    // Absent when the file leaves it to the kind's default.
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    Vec2 scale{1.0f, 1.0f};
    float rotationDegrees = 0.0f;
    bool visible = true;
    int zOrder = 0;
    uint8_t opacity = 255;
    Color3B color;
    std::string image;
    std::string pressedImage;
    std::string disabledImage;
    std::string text;
    std::string font;
    float fontSize = 20.0f;
    // Absent when the file leaves it to the kind's default.
    std::optional<bool> touchEnabled;
    bool enabled = true;
    std::vector<LayoutNodeData> children;

    bool operator==(const LayoutNodeData&) const = default;
};

} // namespace engine
