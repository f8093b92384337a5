/*
 * Scrolls an inner node vertically under a fixed window. Drags, jumps and direct calls end in
 * setInnerContainerPosition, which clamps y between minInnerY and maxInnerY and holds x at 0.
 * Setting either size returns the view to the top.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace engine
{

ScrollView::ScrollView() : ScrollingContainer(Axis::Vertical) {}

ScrollView* ScrollView::create()
{
    return makeAutoreleased<ScrollView>();
}

bool ScrollView::init()
{
    if (!Widget::init())
    {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    m_inner = Node::create();
    // The unqualified addChild would forward to m_inner and make the node its own child.
    Node::addChild(m_inner);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    m_inner->setContentSize(size);
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const
{
    return m_inner->getContentSize();
}

Node* ScrollView::getInnerContainer() const
{
    return m_inner;
}

void ScrollView::addChild(Node* child, int localZ, int tag)
{
    m_inner->addChild(child, localZ, tag);
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    m_inner->setPosition(0.0f, std::clamp(position.y, minInnerY(), maxInnerY()));
}

Vec2 ScrollView::getInnerContainerPosition() const
{
    return m_inner->getPosition();
}

void ScrollView::jumpToTop()
{
    setInnerContainerPosition({0.0f, minInnerY()});
}

void ScrollView::jumpToBottom()
{
    setInnerContainerPosition({0.0f, maxInnerY()});
}

void ScrollView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (m_inner)
    {
        jumpToTop();
    }
}

void ScrollView::onDragTrackBegan()
{
    m_innerStartY = m_inner->getPositionY();
}

void ScrollView::onDragMoved(float distance)
{
    // Measured from the position saved at touch down, so past a bound the content waits until the
    // finger comes back into range.
    setInnerContainerPosition({0.0f, m_innerStartY + distance});
}

// With the top edges together the inner area sits lowest; with the bottom edges together it
// sits highest. An inner area shorter than the view stays top-aligned.
float ScrollView::minInnerY() const
{
    // A view 300 high over an inner area of 1000 gives bounds of -700 and 0; over one of 200 both
    // bounds are 100.
    return getContentSize().height - m_inner->getContentSize().height;
}

float ScrollView::maxInnerY() const
{
    return std::max(0.0f, minInnerY());
}

} // namespace engine
