/*
 * Turns a layout file into a tree of scene nodes. The file's bytes go through LayoutReader::parse,
 * which yields checked plain data; build then walks that data depth first, with makeNode choosing
 * the class and build applying what the kinds share. A failure to read or parse ends in nullptr
 * before a node is made.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace engine
{

namespace
{

Node* makeNode(const LayoutNodeData& data)
{
    switch (data.kind)
    {
    case LayoutNodeKind::Node:
        return Node::create();
    case LayoutNodeKind::Panel:
    {
        Panel* panel = Panel::create();
        panel->setBackgroundImage(data.image);
        return panel;
    }
    case LayoutNodeKind::Sprite:
    {
        // An empty name or a failed load falls back to a sprite without a picture, so build still
        // has a node to tag and hang children on.
        Sprite* sprite = data.image.empty() ? nullptr : Sprite::create(data.image);
        return sprite ? sprite : Sprite::create();
    }
    case LayoutNodeKind::ImageView:
        return ImageView::create(data.image);
    case LayoutNodeKind::Button:
    {
        Button* button = Button::create(data.image, data.pressedImage, data.disabledImage);
        if (!data.text.empty())
        {
            button->setTitleText(data.text, data.font, data.fontSize, data.color);
        }
        button->setEnabled(data.enabled);
        return button;
    }
    case LayoutNodeKind::Text:
    {
        Text* text = Text::create(data.text, data.font, data.fontSize);
        text->setTextColor(data.color);
        return text;
    }
    }
    // Reached when kind matches no enumerator, which data passed straight to createNode could
    // hold.
    return Node::create();
}

// Plain nodes and panels hang from their lower-left corner; pictures, buttons and texts are
// placed by their centre.
Vec2 defaultAnchor(LayoutNodeKind kind)
{
    return kind == LayoutNodeKind::Node || kind == LayoutNodeKind::Panel ? Vec2(0.0f, 0.0f) : Vec2(0.5f, 0.5f);
}

Node* build(const LayoutNodeData& data)
{
    Node* node = makeNode(data);
    node->setTag(data.tag);
    node->setName(data.name);
    node->setAnchorPoint(data.anchor.value_or(defaultAnchor(data.kind)));
    // Must follow makeNode: loading a picture sets an image view's size, and this replaces it.
    // Without a size in the data the picture's own stays.
    if (data.size)
    {
        node->setContentSize(*data.size);
    }
    node->setPosition(data.position);
    node->setScale(data.scale.x, data.scale.y);
    node->setRotation(data.rotationDegrees);
    node->setVisible(data.visible);
    node->setOpacity(data.opacity);
    // A text's colour is its text colour; every other kind is tinted.
    if (data.kind != LayoutNodeKind::Text)
    {
        node->setColor(data.color);
    }
    if (auto* widget = dynamic_cast<Widget*>(node))
    {
        // Left unset, touch is on for buttons and off for other widgets. Nodes that are not
        // widgets skip the setting.
        widget->setTouchEnabled(data.touchEnabled.value_or(data.kind == LayoutNodeKind::Button));
    }
    for (const LayoutNodeData& child : data.children)
    {
        node->addChild(build(child), child.zOrder, child.tag);
    }
    return node;
}

} // namespace

Node* LayoutLoader::createNode(const std::string& file)
{
    const auto bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (!bytes)
    {
        log("LayoutLoader: cannot read layout file \"%s\"", file.c_str());
        return nullptr;
    }
    std::string error;
    const auto root = LayoutReader::parse(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &error);
    if (!root)
    {
        log("LayoutLoader: layout file \"%s\" refused: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    return createNode(*root);
}

Node* LayoutLoader::createNode(const LayoutNodeData& root)
{
    Node* node = build(root);
    // No addChild call here carries the root's z order, as one does for each child in build, so it
    // is set directly.
    node->setLocalZOrder(root.zOrder);
    return node;
}

} // namespace engine
