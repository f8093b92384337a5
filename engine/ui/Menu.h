#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

#include <vector>

namespace engine
{

class Event;
class Touch;

// Holds menu items and turns touches into their callbacks. A menu hears touches with
// scene-graph priority and swallows the ones it takes: a touch that goes down on an enabled,
// visible item is taken and selects it; moving onto another item selects that one instead
// (off every item, none); lifting the finger activates the item selected at that moment, so an
// item acts on release inside it, and a touch that slides off and ends elsewhere does nothing.
// A touch that starts on no item is not taken and reaches the nodes beneath.
//
// Its lower-left corner sits at its position (usually the origin) and its items are placed in
// its space. A disabled menu takes no touches.
class Menu : public Node
{
public:
    static Menu* create();
    // nullptr entries are skipped.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... Items> static Menu* create(MenuItem* first, Items*... rest)
    {
        return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void addItem(MenuItem* item, int localZ = 0, int tag = kInvalidTag);
    void setEnabled(bool enabled);
    bool isEnabled() const;

    void onEnter() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    // The topmost enabled, visible item under `worldPoint`.
    MenuItem* itemAt(const Vec2& worldPoint) const;
    void select(MenuItem* item);
    void registerListener();

    RefPtr<EventListenerTouchOneByOne> m_listener;
    RefPtr<MenuItem> m_selected;
    bool m_enabled = true;
    bool m_tracking = false;
};

} // namespace engine
