#pragma once

#include "engine/scene/Node.h"

namespace engine
{

class Sprite;

// A plain rectangle of one colour over its content size (anchor at the lower-left corner): the
// black of a fade, the dimming behind a message box, the plate of a dialog. Its colour and
// opacity are the node's own, so fades and tints act on it like on any node.
class ColorRect : public Node
{
public:
    static ColorRect* create(const Color3B& color, uint8_t opacity, const Size& size);
    bool init() override;
    bool init(const Color3B& color, uint8_t opacity, const Size& size);

    void setContentSize(const Size& size) override;

private:
    Sprite* m_fill = nullptr;
};

} // namespace engine
