#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine
{

class Action;
class Renderer;

// An element of the scene graph: a transform (position, anchor point, content size, scale,
// rotation), a draw order, visibility, opacity and colour, and the children it owns. Everything
// on screen is a Node or derives from one; the bare Node draws nothing and groups its children.
//
// Ownership: a parent retains its children. A removed child is released through the
// autorelease pool, so a node may remove itself (or a sibling) from its own callback and still
// be alive until the end of the frame. Scenes are owned by the Director.
//
// Geometry: points of the design space, y up. The anchor point is a fraction of the content
// size (0,0 lower-left, 1,1 upper-right); the position says where the anchor sits in the
// parent's space, and rotation (degrees, clockwise on screen) and scale turn about the anchor.
// A node whose anchor is ignored for position (scenes, layers) puts its lower-left corner at its
// position instead. The world transform is cached and marked dirty on every change to the node
// or any ancestor.
//
// Life cycle: `onEnter` when the node joins a running scene, `onEnterTransitionDidFinish` once
// any transition into it is over, `onExitTransitionDidStart` and `onExit` when it leaves.
// A node that is not running keeps its schedules and actions paused. `cleanup` stops them and
// drops its input listeners and notification observers, for the node and its whole subtree;
// removing a child with clean-up does it.
//
// Draw order: children are kept sorted by local z-order, equals in the order they were added
// (or last given a new z-order). `visit` draws the children with a negative z-order, then the node
// itself, then the others; an invisible node is skipped with its subtree. The global z-order is
// for the renderer's command sort only.
class Node : public Ref
{
public:
    // Public so that `makeAutoreleased<T>` can build subclasses; use `create` functions.
    Node();
    ~Node() override;

    static Node* create();
    virtual bool init();

    // ---- tree ----
    // `localZ` and `tag` are stored on the child; adding a node that already has a parent, or
    // adding a node to itself or to one of its descendants, is refused with a log line.
    void addChild(Node* child, int localZ = 0, int tag = kInvalidTag);
    void addChild(Node* child, int localZ, const std::string& name);
    // Does nothing when `child` is not a child of this node.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // The first child (in draw order) with this tag or name; nullptr when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In draw order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getParent() const;

    void setLocalZOrder(int localZ);
    int getLocalZOrder() const;
    void setGlobalZOrder(float globalZ);
    float getGlobalZOrder() const;
    void setTag(int tag);
    int getTag() const;
    void setName(const std::string& name);
    const std::string& getName() const;

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y);
    const Vec2& getPosition() const;
    void setPositionX(float x);
    void setPositionY(float y);
    float getPositionX() const;
    float getPositionY() const;
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const;
    // The anchor in points: anchor × content size.
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const;
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; use getScaleX/getScaleY when they differ.
    float getScale() const;
    float getScaleX() const;
    float getScaleY() const;
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const;

    // Node space to the parent's space.
    const AffineTransform& getNodeToParentTransform() const;
    // Node space to the space of the root of its tree (the scene's, which is the design space).
    const AffineTransform& getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned box of the transformed rect).
    Rect getBoundingBox() const;

    // ---- appearance ----
    virtual void setVisible(bool visible);
    bool isVisible() const;
    // 0-255. The displayed opacity is the node's own multiplied down the tree by its ancestors'.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const;
    uint8_t getDisplayedOpacity() const;
    // A tint, multiplied down the tree like opacity; white leaves textures unchanged.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const;
    const Color3B& getDisplayedColor() const;

    // ---- drawing ----
    // Draws the subtree with `parentTransform` as the parent's node-to-world transform. Pass
    // `parentDirty` true when that transform is not the one the last visit saw (a render to a
    // texture with its own projection, for instance); a node that changed is recomputed anyway.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty);
    // Adds this node's own draw commands. `worldTransform` maps node space to the design space.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);

    // ---- actions (run by the Director's ActionManager) ----
    // Runs `action` on this node and returns it; nullptr is ignored.
    Action* runAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- schedules (run by the Director's Scheduler, in scaled time) ----
    // Calls the virtual `update(dt)` once a frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // See Scheduler::schedule for the meaning of interval, repeat and delay.
    void schedule(const std::function<void(float)>& callback, float intervalSeconds, unsigned repeat,
                  float delaySeconds, const std::string& key);
    // Every interval until cancelled.
    void schedule(const std::function<void(float)>& callback, float intervalSeconds, const std::string& key);
    // Once a frame until cancelled.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Stop or restart this node's schedules and actions (not its children's).
    void pause();
    void resume();

    // How many listeners the event dispatcher holds with this node's scene-graph priority (the
    // dispatcher keeps the count).
    unsigned getSceneGraphListenerCount() const;

    // ---- life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and schedules and removes the input listeners and the notification
    // observers (registered with the node as target) of the whole subtree.
    virtual void cleanup();
    bool isRunning() const;

    static constexpr int kInvalidTag = -1;

protected:
    // Hooks for subclasses that cache derived colours (sprites, labels).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Marks the transform of this node and of its subtree for recomputation.
    void markTransformDirty();

    // Indices [from, to) of the children list; empty when to <= from.
    struct ChildSpan
    {
        size_t from = 0;
        size_t to = 0;
    };
    // `visit` that does not walk the children of up to three spans: a node whose children lie far
    // off the frame (scenery along a course) or wait hidden names those that cannot be seen, so
    // they cost nothing. A skipped child keeps the transform of its last visit, so the node passes
    // `parentDirty` true in a visit where one comes back into view (it may have moved meanwhile).
    void visitSkipping(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty, ChildSpan first,
                       ChildSpan second, ChildSpan third);
    void visitSkipping(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty, ChildSpan first,
                       ChildSpan second);

private:
    friend class EventDispatcher;

    void insertChild(Node* child, int localZ);
    void detachChild(Node* child, bool cleanup);
    bool isAncestorOrSelf(const Node* node) const;

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    int m_localZ = 0;
    float m_globalZ = 0.0f;
    int m_tag = kInvalidTag;
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotationDegrees = 0.0f;
    bool m_ignoreAnchorForPosition = false;

    // Caches: the local transform, the world transform for queries, and the transform the
    // last visit drew with (which may differ from the world one when drawing into a texture).
    mutable AffineTransform m_localTransform;
    mutable AffineTransform m_worldTransform;
    AffineTransform m_drawTransform;
    mutable bool m_localDirty = true;
    mutable bool m_worldDirty = true;
    bool m_drawDirty = true;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_color;
    Color3B m_displayedColor;

    bool m_running = false;
    bool m_enterTransitionFinished = false;
    unsigned m_sceneGraphListeners = 0;
};

} // namespace engine
