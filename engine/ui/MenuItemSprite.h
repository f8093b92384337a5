#pragma once

#include "engine/ui/MenuItem.h"

namespace engine
{

// A menu item drawn by nodes it holds: a normal one, and optionally one for while it is
// selected and one for while it is disabled (the normal one stands in for a missing one). Its
// size is the normal node's. The nodes are usually sprites; the game changes their textures to
// restyle the item.
class MenuItemSprite : public MenuItem
{
public:
    // nullptr when there is no normal node.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    bool init() override;
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Replaces one of the nodes (nullptr removes the selected or disabled one).
    void setNormalImage(Node* normal);
    void setSelectedImage(Node* selected);
    void setDisabledImage(Node* disabled);
    Node* getNormalImage() const;
    Node* getSelectedImage() const;

    void selected() override;
    void unselected() override;

protected:
    void onEnabledChanged() override;

private:
    Node* replace(Node* old, Node* replacement);
    void updateShown();

    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace engine
