#pragma once

#include "engine/ui/ScrollingContainer.h"

#include <functional>
#include <vector>

namespace engine
{

// Pages side by side, one shown at a time, turned by a horizontal swipe or by `scrollToPage`.
// Pages are added in order; each takes the page view's size and sits one width to the right of
// the one before. A swipe moves the pages with the finger; on release the view turns one page
// in the swipe's direction when the swipe covered at least the scroll threshold (and there is a
// page there), and springs back otherwise. The turning event fires whenever the current page
// changes, at the moment it changes (the slide to the new page follows over kTurnSeconds).
//
// Pictures and buttons on the pages keep their own touches: a finger that goes down on one and
// lifts without dragging is a tap for it; once the finger has dragged kDragStartPoints sideways
// the page view takes the touch over and the picture's touch ends with Canceled.
class PageView : public ScrollingContainer
{
public:
    enum class EventType
    {
        Turning,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    PageView();
    static PageView* create();
    bool init() override;

    // The page joins at the end, resized to the view and placed after the others. nullptr and
    // a node that already has a parent are refused.
    void addPage(Widget* page);
    size_t getPageCount() const;
    Widget* getPage(size_t index) const;
    // 0 for the first page (also when there are no pages).
    int getCurrentPageIndex() const;

    // Slides to the page; an index before the first or past the last page does nothing.
    void scrollToPage(int index);
    // Shows the page at once, with no slide (the turning event still fires on a change).
    void setCurrentPageIndex(int index);

    // Points of horizontal swipe needed to turn a page; 0 (the default) means half the width.
    void setScrollThreshold(float points);
    float getScrollThreshold() const;

    // One callback; a new one replaces the old.
    void addEventListener(EventCallback callback);

    void setContentSize(const Size& size) override;

    static constexpr float kTurnSeconds = 0.3f;

protected:
    void onDragTrackBegan() override;
    void onDragMoved(float distance) override;
    void onDragEnded(float distance, bool cancelled) override;

private:
    void changePage(int index);
    void slideToCurrent(bool animated);
    void layoutPages();

    Node* m_inner = nullptr;
    std::vector<Widget*> m_pages;
    int m_current = 0;
    float m_threshold = 0.0f;
    EventCallback m_eventCallback;
};

} // namespace engine
