#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine
{

// One choice of a Menu: a node with a callback, told apart from its siblings by its tag. The
// Menu selects an item while a finger is on it and activates it when the finger is lifted over
// it. A disabled item is never selected nor activated. The rectangle that takes the finger is
// the item's content rectangle. Anchor at the centre.
class MenuItem : public Node
{
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool init(Callback callback);

    void setCallback(Callback callback);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    bool isSelected() const;

    // Called by the Menu. `activate` runs the callback (when enabled).
    virtual void selected();
    virtual void unselected();
    virtual void activate();

    // The finger at `worldPoint` (design space) is over this item.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    virtual void onEnabledChanged();

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

} // namespace engine
