#include "engine/ui/LayoutReader.h"

#include "engine/ui/Layout_generated.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace engine
{

namespace
{

using FlatNode = layout::Node;

bool finite(float v)
{
    return std::isfinite(v);
}

std::string text(const flatbuffers::String* s)
{
    return s ? std::string(s->c_str(), s->size()) : std::string();
}

// Copies one verified node and its children, `depth` levels below the root. Verification has
// already bounded the nesting, so the recursion is bounded too; the exact limit is kept here.
// Answers false with `error` set on a value no loader should see.
bool copyNode(const FlatNode& in, LayoutNodeData& out, unsigned depth, unsigned& nodes, std::string& error)
{
    if (depth >= LayoutReader::kMaxDepth)
    {
        error = "nodes nested deeper than " + std::to_string(LayoutReader::kMaxDepth) + " levels";
        return false;
    }
    if (++nodes > LayoutReader::kMaxNodes)
    {
        error = "more than " + std::to_string(LayoutReader::kMaxNodes) + " nodes";
        return false;
    }
    const auto kind = in.kind();
    if (kind < layout::NodeKind_MIN || kind > layout::NodeKind_MAX)
    {
        error = "unknown node kind " + std::to_string(static_cast<int>(kind));
        return false;
    }
    out.kind = static_cast<LayoutNodeKind>(kind);
    out.tag = in.tag();
    out.name = text(in.name());

    // Geometry: a NaN or an infinity would spread through every transform below this node.
    const char* badNumber = nullptr;
    if (const auto* p = in.position())
    {
        out.position = {p->x(), p->y()};
        if (!finite(p->x()) || !finite(p->y()))
        {
            badNumber = "position";
        }
    }
    if (const auto* a = in.anchor())
    {
        out.anchor = Vec2{a->x(), a->y()};
        if (!finite(a->x()) || !finite(a->y()))
        {
            badNumber = "anchor";
        }
    }
    if (const auto* s = in.size())
    {
        out.size = Size{s->x(), s->y()};
        if (!finite(s->x()) || !finite(s->y()) || s->x() < 0.0f || s->y() < 0.0f)
        {
            badNumber = "size";
        }
    }
    if (const auto* s = in.scale())
    {
        out.scale = {s->x(), s->y()};
        if (!finite(s->x()) || !finite(s->y()))
        {
            badNumber = "scale";
        }
    }
    out.rotationDegrees = in.rotation();
    if (!finite(in.rotation()))
    {
        badNumber = "rotation";
    }
    out.fontSize = in.font_size();
    if (!finite(in.font_size()) || in.font_size() <= 0.0f)
    {
        badNumber = "font_size";
    }
    if (badNumber)
    {
        error = std::string("node tag ") + std::to_string(out.tag) + " has a bad " + badNumber;
        return false;
    }

    out.visible = in.visible();
    out.zOrder = in.z_order();
    out.opacity = in.opacity();
    if (const auto* c = in.color())
    {
        out.color = {c->r(), c->g(), c->b()};
    }
    out.image = text(in.image());
    out.pressedImage = text(in.pressed_image());
    out.disabledImage = text(in.disabled_image());
    out.text = text(in.text());
    out.font = text(in.font());
    if (const auto touchable = in.touch_enabled())
    {
        out.touchEnabled = *touchable;
    }
    out.enabled = in.enabled();

    if (const auto* children = in.children())
    {
        out.children.resize(children->size());
        for (flatbuffers::uoffset_t i = 0; i < children->size(); ++i)
        {
            const FlatNode* child = children->Get(i);
            if (!child)
            {
                error = "empty child entry";
                return false;
            }
            if (!copyNode(*child, out.children[i], depth + 1, nodes, error))
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<LayoutNodeData> LayoutReader::parse(const uint8_t* data, std::size_t size, std::string* error)
{
    std::string why;
    auto refuse = [&](std::string reason) -> std::optional<LayoutNodeData>
    {
        if (error)
        {
            *error = std::move(reason);
        }
        return std::nullopt;
    };

    if (!data || size == 0)
    {
        return refuse("empty file");
    }
    if (size > kMaxFileBytes)
    {
        return refuse("file of " + std::to_string(size) + " bytes is larger than a layout can be");
    }

    // FlatBuffers reads scalars in place and checks their alignment; a buffer handed over at an
    // odd address is copied rather than refused.
    std::vector<uint8_t> aligned;
    if (reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t) != 0)
    {
        aligned.assign(data, data + size);
        data = aligned.data();
    }

    flatbuffers::Verifier::Options options;
    // Generous against the exact limit checked while copying: a table and its child vector are
    // two verifier levels, and the file's own table one more.
    options.max_depth = 2 * kMaxDepth + 4;
    options.max_tables = kMaxNodes + 1;
    flatbuffers::Verifier verifier(data, size, options);
    if (!layout::VerifyLayoutBuffer(verifier))
    {
        return refuse("not a valid layout file (truncated, corrupt or of another format)");
    }

    const layout::Layout* file = layout::GetLayout(data);
    if (!file->root())
    {
        return refuse("layout has no root node");
    }
    LayoutNodeData root;
    unsigned nodes = 0;
    if (!copyNode(*file->root(), root, 0, nodes, why))
    {
        return refuse(why);
    }
    return root;
}

} // namespace engine
