#pragma once

#include "engine/ui/ScrollingContainer.h"

namespace engine
{

// A window of a fixed size (the content size) onto a larger inner area that the finger drags
// up and down. Children go into the inner area (`addChild` here adds them there), in the inner
// area's coordinates with (0, 0) at its lower-left corner. The inner area starts with its top
// edge at the top of the view and is dragged only within bounds: its top never comes below the
// view's top nor its bottom above the view's bottom; an inner area no taller than the view does
// not move. Only the view's rectangle takes touches for the children.
//
// Buttons inside keep their taps; a finger that drags kDragStartPoints vertically scrolls
// instead and cancels the button's touch.
class ScrollView : public ScrollingContainer
{
public:
    ScrollView();
    static ScrollView* create();
    bool init() override;

    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const;
    // Adds to the inner area (hides Node::addChild on purpose: callers holding a ScrollView
    // mean the scrolled content).
    void addChild(Node* child, int localZ = 0, int tag = kInvalidTag);

    // The inner area's lower-left corner in the view's space, clamped to the bounds.
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();

    void setContentSize(const Size& size) override;

protected:
    void onDragTrackBegan() override;
    void onDragMoved(float distance) override;

private:
    // The lowest and highest y the inner area's lower-left corner may take.
    float minInnerY() const;
    float maxInnerY() const;

    Node* m_inner = nullptr;
    float m_innerStartY = 0.0f;
};

} // namespace engine
