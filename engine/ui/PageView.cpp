/*
 * Lays widgets out in a row on one inner node and moves that node sideways so that the current
 * page fills the view. Drags arrive through the hooks of ScrollingContainer, and a drag that goes
 * far enough changes the page as scrollToPage would. Every page change goes through changePage,
 * which stores the index and tells the listener, and is followed by slideToCurrent, which moves
 * the inner node. The position is derived from m_current and the width, so a resize lays
 * everything out again.
 */
#include "engine/ui/PageView.h"

#include "engine/base/Log.h"
#include "engine/scene/MoveTo.h"

#include <cmath>

namespace engine
{

namespace
{

constexpr int kSlideActionTag = 0x5ead;

} // namespace

PageView::PageView() : ScrollingContainer(Axis::Horizontal) {}

PageView* PageView::create()
{
    return makeAutoreleased<PageView>();
}

bool PageView::init()
{
    if (!Widget::init())
    {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    m_inner = Node::create();
    addChild(m_inner);
    setTouchEnabled(true);
    return true;
}

void PageView::addPage(Widget* page)
{
    if (!page || page->getParent())
    {
        log("PageView::addPage: %s", page ? "the page already has a parent" : "no page");
        return;
    }
    m_inner->addChild(page);
    m_pages.push_back(page);
    layoutPages();
}

size_t PageView::getPageCount() const
{
    return m_pages.size();
}

Widget* PageView::getPage(size_t index) const
{
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

int PageView::getCurrentPageIndex() const
{
    return m_current;
}

void PageView::scrollToPage(int index)
{
    // With no pages every index is refused, including 0, which getCurrentPageIndex reports then.
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
    {
        return;
    }
    changePage(index);
    slideToCurrent(true);
}

void PageView::setCurrentPageIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
    {
        return;
    }
    changePage(index);
    slideToCurrent(false);
}

void PageView::setScrollThreshold(float points)
{
    // Negative, infinite and NaN values become 0 as well, and so fall back to half the width.
    m_threshold = std::isfinite(points) && points > 0.0f ? points : 0.0f;
}

float PageView::getScrollThreshold() const
{
    return m_threshold > 0.0f ? m_threshold : getContentSize().width * 0.5f;
}

void PageView::addEventListener(EventCallback callback)
{
    m_eventCallback = std::move(callback);
}

void PageView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    // The inner node exists only once init has made it, and a size may be set before that.
    if (m_inner)
    {
        layoutPages();
    }
}

void PageView::onDragTrackBegan()
{
    // Otherwise a slide still running and the finger would both set the inner node's position.
    m_inner->stopActionByTag(kSlideActionTag);
}

void PageView::onDragMoved(float distance)
{
    // The distance counts from where the touch began, so it is added to the page's resting place:
    // on page 2 of a 1000 wide view, a drag of -150 gives -2150.
    m_inner->setPositionX(-static_cast<float>(m_current) * getContentSize().width + distance);
}

// A swipe to the left (negative distance) shows the next page, to the right the previous one.
void PageView::onDragEnded(float distance, bool cancelled)
{
    if (!cancelled && std::fabs(distance) >= getScrollThreshold())
    {
        // One swipe turns one page at most, however long it is. At a width of 1000 and the default
        // threshold, -600 on page 1 gives page 2, while -400 springs back.
        const int target = m_current + (distance < 0.0f ? 1 : -1);
        if (target >= 0 && target < static_cast<int>(m_pages.size()))
        {
            changePage(target);
        }
    }
    slideToCurrent(true);
}

void PageView::changePage(int index)
{
    if (index == m_current)
    {
        return;
    }
    m_current = index;
    if (m_eventCallback)
    {
        // The reference keeps the view alive while the callback runs, and the copy lets the
        // callback install another listener without destroying the function being executed. The
        // index is already the new one by then.
        RefPtr<PageView> self(this);
        auto callback = m_eventCallback;
        callback(this, EventType::Turning);
    }
}

void PageView::slideToCurrent(bool animated)
{
    const Vec2 target(-static_cast<float>(m_current) * getContentSize().width, 0.0f);
    m_inner->stopActionByTag(kSlideActionTag);
    if (!animated || m_inner->getPosition() == target)
    {
        m_inner->setPosition(target);
        return;
    }
    Action* slide = MoveTo::create(kTurnSeconds, target);
    slide->setTag(kSlideActionTag);
    m_inner->runAction(slide);
}

void PageView::layoutPages()
{
    const Size& size = getContentSize();
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        Widget* page = m_pages[i];
        page->setAnchorPoint({0.0f, 0.0f});
        page->setContentSize(size);
        page->setPosition(static_cast<float>(i) * size.width, 0.0f);
    }
    // Jumps without a slide, since the resting place moves with the width; adding a page or
    // resizing therefore cuts a running slide short.
    slideToCurrent(false);
}

} // namespace engine
