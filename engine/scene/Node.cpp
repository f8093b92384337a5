/*
 * Keeps a tree of retained nodes and passes their actions and scheduled callbacks to the services
 * SceneServices::current() returns, if there are any. Geometry setters only raise dirty flags; the
 * local and world matrices are rebuilt when asked for, while a visit carries a separate draw
 * transform down the tree. Opacity and colour work the other way and are pushed down to the whole
 * subtree at once. Entering a running tree resumes a node's work, leaving pauses it and cleanup
 * drops it, so work given to a node outside the tree waits until it enters.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/SceneServices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{

namespace
{

// The Director's services, when there is a Director (see SceneServices). Work asked of a node
// with none would never run: it is refused, named in the log.
Scheduler* scheduler(const char* refused = nullptr)
{
    SceneServices* services = SceneServices::current();
    // Callers that only stop or query work pass no name, so for them a missing Director is an
    // ordinary case and nothing is logged.
    if (!services && refused)
    {
        log("Node::%s: no Director runs the scheduler; ignored", refused);
    }
    return services ? &services->scheduler() : nullptr;
}

ActionManager* actionManager(const char* refused = nullptr)
{
    SceneServices* services = SceneServices::current();
    if (!services && refused)
    {
        log("Node::%s: no Director runs actions; ignored", refused);
    }
    return services ? &services->actionManager() : nullptr;
}

// Whether `node` or a node under it has a scene-graph listener.
bool holdsListeners(const Node& node)
{
    if (node.getSceneGraphListenerCount() > 0)
    {
        return true;
    }
    // The search ends at the first listener found, but a subtree without one is walked to its last
    // node.
    return std::any_of(node.getChildren().begin(), node.getChildren().end(),
                       [](const Node* child) { return holdsListeners(*child); });
}

// The order in which listeners hear events follows the scene graph, but only the places of the
// listeners' own nodes: a change to a part of the tree that holds no listener (scenery streamed in
// or out, a word popping up) leaves it as it was, so the dispatcher keeps the order it has.
void treeOrderChanged(const Node& changed)
{
    SceneServices* services = SceneServices::current();
    if (services != nullptr && holdsListeners(changed))
    {
        services->treeOrderChanged();
    }
}

// Called from cleanup and again from the destructor, so a node often comes here twice and the
// second call finds little or nothing to remove. Observers are removed even when there are no
// services.
void forget(Node* node)
{
    if (SceneServices* services = SceneServices::current())
    {
        services->scheduler().unscheduleAll(node);
        services->nodeGone(node);
    }
    NotificationCenter::getInstance()->removeAllObservers(node);
}

uint8_t multiplyChannel(uint8_t value, uint8_t by)
{
    // Adding 127 rounds to the nearest value: 129 by 128 is 16512, plus 127 is 16639, and dividing
    // by 255 gives 65 where truncation would give 64. A factor of 255 leaves the value as it was,
    // and the result never exceeds `value`, so the cast loses nothing.
    return static_cast<uint8_t>((static_cast<unsigned>(value) * by + 127) / 255);
}

} // namespace

Node::Node() = default;

Node::~Node()
{
    for (Node* child : m_children)
    {
        // A child that someone else retains outlives this node, so its parent pointer is cleared
        // before the tree's own reference is given up.
        child->m_parent = nullptr;
        child->release();
    }
    // A node normally goes through cleanup before it dies; these make sure nothing keeps a
    // pointer to it when it did not (a node dropped without ever being removed).
    forget(this);
}

Node* Node::create()
{
    return makeAutoreleased<Node>();
}

bool Node::init()
{
    return true;
}

// ---- tree ----

void Node::addChild(Node* child, int localZ, int tag)
{
    if (!child)
    {
        log("Node::addChild: null child ignored");
        return;
    }
    // A node sits in one child list at a time: m_parent can name only one owner, and removal and
    // reordering rely on it matching the list that holds the node.
    if (child->m_parent)
    {
        log("Node::addChild: the child already has a parent; remove it first");
        return;
    }
    // The check climbs from this node to the root. A cycle would make that climb, and every
    // recursive walk over children, endless.
    if (child->isAncestorOrSelf(this))
    {
        log("Node::addChild: a node cannot become a child of itself or of its own descendant");
        return;
    }
    // The tree's reference to the child; detachChild gives it back with autorelease, the
    // destructor with release.
    child->retain();
    child->m_parent = this;
    // kInvalidTag means "keep the tag the child already has", which the overload taking a name
    // relies on.
    child->m_tag = tag == kInvalidTag ? child->m_tag : tag;
    insertChild(child, localZ);
    // The child's world matrix and displayed values were worked out without this parent. They are
    // refreshed before onEnter, so that entry callbacks read the right ones.
    child->markTransformDirty();
    child->updateDisplayedOpacity(m_displayedOpacity);
    child->updateDisplayedColor(m_displayedColor);
    if (m_running)
    {
        child->onEnter();
        // This node has already passed the call on to the children it had at the time, so a later
        // arrival gets its own here.
        if (m_enterTransitionFinished)
        {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::addChild(Node* child, int localZ, const std::string& name)
{
    if (child)
    {
        child->setName(name);
    }
    addChild(child, localZ, kInvalidTag);
}

// Keeps m_children sorted by z, with equal values in order of insertion: upper_bound finds the
// first sibling with a larger z, so a new 0 among 0, 0, 5 goes to index 2. It takes no reference,
// which lets setLocalZOrder use it to move a child the list already owns.
void Node::insertChild(Node* child, int localZ)
{
    child->m_localZ = localZ;
    const auto at = std::upper_bound(m_children.begin(), m_children.end(), localZ,
                                     [](int z, const Node* n) { return z < n->m_localZ; });
    m_children.insert(at, child);
    treeOrderChanged(*child);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->m_parent != this)
    {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    // The exit callbacks run while the child is still linked, so they can still reach its parent
    // and siblings.
    if (child->m_running)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the child's actions and schedules stay with it, paused by onExit, and go on
    // when it enters a running tree again.
    if (cleanup)
    {
        child->cleanup();
    }
    // The exit callbacks may already have removed it.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    // Whoever removed the child has also handed back the list's reference; going on would hand it
    // back a second time.
    if (it == m_children.end())
    {
        return;
    }
    m_children.erase(it);
    treeOrderChanged(*child);
    child->m_parent = nullptr;
    // With no parent the world matrix is just the local one, so a cached product with the old
    // parent's matrix is stale.
    child->markTransformDirty();
    // Released at the end of the frame: the child may be removing itself from its own callback.
    child->autorelease();
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent)
    {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detaching and the exit callbacks change m_children, so a copy is walked. The parent test
    // passes over a child that a callback has already removed or moved elsewhere.
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        if (child->m_parent == this)
        {
            detachChild(child, cleanup);
        }
    }
}

// Looks at direct children only. When several share a tag, the first in z-order is returned.
Node* Node::getChildByTag(int tag) const
{
    for (Node* child : m_children)
    {
        if (child->m_tag == tag)
        {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : m_children)
    {
        if (child->m_name == name)
        {
            return child;
        }
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const
{
    return m_children;
}

size_t Node::getChildrenCount() const
{
    return m_children.size();
}

Node* Node::getParent() const
{
    return m_parent;
}

bool Node::isAncestorOrSelf(const Node* node) const
{
    // Climbs from `node` to the root and looks for this node on the way, so the cost is the depth
    // of `node` and not the size of the subtree. A null `node` gives false.
    for (const Node* n = node; n; n = n->m_parent)
    {
        if (n == this)
        {
            return true;
        }
    }
    return false;
}

void Node::setLocalZOrder(int localZ)
{
    // Setting the z-order a node already has does not move it behind its equals.
    if (localZ == m_localZ)
    {
        return;
    }
    if (!m_parent)
    {
        // There is no list to reorder yet, and insertChild overwrites this value when the node is
        // added to a parent.
        m_localZ = localZ;
        return;
    }
    // Reordering puts the node after every sibling of the same z-order, as if just added.
    auto& siblings = m_parent->m_children;
    // A node with a parent is in that parent's list, so the search finds it; erasing end() would
    // be undefined. The list's reference is neither released nor taken again, as the node goes
    // straight back in.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent->insertChild(this, localZ);
}

int Node::getLocalZOrder() const
{
    return m_localZ;
}

void Node::setGlobalZOrder(float globalZ)
{
    if (globalZ == m_globalZ)
    {
        return;
    }
    m_globalZ = globalZ;
    treeOrderChanged(*this);
}

float Node::getGlobalZOrder() const
{
    return m_globalZ;
}

void Node::setTag(int tag)
{
    m_tag = tag;
}

int Node::getTag() const
{
    return m_tag;
}

void Node::setName(const std::string& name)
{
    m_name = name;
}

const std::string& Node::getName() const
{
    return m_name;
}

// ---- geometry ----

void Node::setPosition(const Vec2& position)
{
    // An unchanged value returns early and spares the subtree from being marked dirty; the other
    // geometry setters do the same.
    if (position == m_position)
    {
        return;
    }
    m_position = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

const Vec2& Node::getPosition() const
{
    return m_position;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, m_position.y));
}

void Node::setPositionY(float y)
{
    setPosition(Vec2(m_position.x, y));
}

float Node::getPositionX() const
{
    return m_position.x;
}

float Node::getPositionY() const
{
    return m_position.y;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == m_anchor)
    {
        return;
    }
    m_anchor = anchor;
    markTransformDirty();
}

const Vec2& Node::getAnchorPoint() const
{
    return m_anchor;
}

Vec2 Node::getAnchorPointInPoints() const
{
    // The anchor is a fraction of the content size: (0.5, 0.5) on a node of 100 by 40 is the point
    // (50, 20).
    return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_ignoreAnchorForPosition)
    {
        return;
    }
    m_ignoreAnchorForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == m_contentSize)
    {
        return;
    }
    m_contentSize = size;
    // The anchor in points grows with the size, so the local matrix depends on the size too.
    markTransformDirty();
}

const Size& Node::getContentSize() const
{
    return m_contentSize;
}

void Node::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX)
{
    if (scaleX == m_scaleX)
    {
        return;
    }
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (scaleY == m_scaleY)
    {
        return;
    }
    m_scaleY = scaleY;
    markTransformDirty();
}

float Node::getScale() const
{
    // Reports the horizontal scale alone: after setScale(2, 3) this returns 2.
    return m_scaleX;
}

float Node::getScaleX() const
{
    return m_scaleX;
}

float Node::getScaleY() const
{
    return m_scaleY;
}

void Node::setRotation(float degrees)
{
    if (degrees == m_rotationDegrees)
    {
        return;
    }
    m_rotationDegrees = degrees;
    markTransformDirty();
}

float Node::getRotation() const
{
    return m_rotationDegrees;
}

void Node::markTransformDirty()
{
    // These two flags are raised before the early return because they are cleared separately from
    // m_worldDirty: reading the local matrix or drawing cleans them while the world matrix stays
    // dirty. Descendants the walk does not reach are still drawn correctly, since a visit passes a
    // dirty parent down to them.
    m_localDirty = true;
    m_drawDirty = true;
    // A dirty node's subtree is dirty already (a node is only cleaned after its parent), so the
    // walk stops at the first node that is dirty.
    if (m_worldDirty)
    {
        return;
    }
    m_worldDirty = true;
    for (Node* child : m_children)
    {
        child->markTransformDirty();
    }
}

const AffineTransform& Node::getNodeToParentTransform() const
{
    if (m_localDirty)
    {
        // p ↦ position + R·S·(p − anchor): scale and rotate about the anchor, then move the
        // anchor to the position (or the lower-left corner, when the anchor is ignored).
        // Most nodes never turn; they are spared the sine and cosine (which are 0 and 1 then).
        float cosine = 1.0f;
        float sine = 0.0f;
        if (m_rotationDegrees != 0.0f)
        {
            // The sign is flipped so that positive degrees turn clockwise with y up: 90 gives
            // cosine 0 and sine -1, which takes (1, 0) to (0, -1).
            const float radians = -m_rotationDegrees * std::numbers::pi_v<float> / 180.0f;
            cosine = std::cos(radians);
            sine = std::sin(radians);
        }
        AffineTransform t;
        t.a = cosine * m_scaleX;
        t.b = sine * m_scaleX;
        t.c = -sine * m_scaleY;
        t.d = cosine * m_scaleY;
        const Vec2 anchor = getAnchorPointInPoints();
        const Vec2 origin = m_ignoreAnchorForPosition ? m_position + anchor : m_position;
        // The translation is chosen so that the anchor lands on `origin`. With position (200,
        // 100), size 100 by 40, anchor (0.5, 0.5) and scale 2, it is 200 - 2 * 50 = 100 and 100 -
        // 2 * 20 = 60.
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        m_localTransform = t;
        m_localDirty = false;
    }
    return m_localTransform;
}

const AffineTransform& Node::getNodeToWorldTransform() const
{
    if (m_worldDirty)
    {
        // The local matrix applies first, then the parent's. Asking the parent cleans every dirty
        // ancestor before this node, which is the rule markTransformDirty counts on when it stops
        // early.
        m_worldTransform = m_parent ? getNodeToParentTransform().concat(m_parent->getNodeToWorldTransform())
                                    : getNodeToParentTransform();
        m_worldDirty = false;
    }
    return m_worldTransform;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    // The inverse is not cached, so code converting many points does better to keep the result.
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const
{
    // The box is in the parent's space and covers this node's own content size; children reaching
    // outside it do not count.
    return getNodeToParentTransform().apply(Rect(Vec2(), m_contentSize));
}

// ---- appearance ----

void Node::setVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    SceneServices* services = SceneServices::current();
    // No transform is marked here, because visitSkipping itself notes any parent movement missed
    // while the node was hidden.
    if (services != nullptr && holdsListeners(*this))
    {
        services->visibilityChanged();
    }
}

bool Node::isVisible() const
{
    return m_visible;
}

void Node::setOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    // Without a parent, 255 stands in as the factor that changes nothing. There is no test for an
    // unchanged value, so each call walks the whole subtree.
    updateDisplayedOpacity(m_parent ? m_parent->m_displayedOpacity : 255);
}

uint8_t Node::getOpacity() const
{
    return m_opacity;
}

uint8_t Node::getDisplayedOpacity() const
{
    return m_displayedOpacity;
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Opacities multiply down the tree: 128 under a parent displayed at 128 shows as 64, while
    // m_opacity keeps the 128 that was set.
    m_displayedOpacity = multiplyChannel(m_opacity, parentOpacity);
    for (Node* child : m_children)
    {
        child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setColor(const Color3B& color)
{
    m_color = color;
    updateDisplayedColor(m_parent ? m_parent->m_displayedColor : Color3B{});
}

const Color3B& Node::getColor() const
{
    return m_color;
}

const Color3B& Node::getDisplayedColor() const
{
    return m_displayedColor;
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled by the parent's, so a tint can darken a descendant but never brighten
    // it.
    m_displayedColor = {multiplyChannel(m_color.r, parentColor.r), multiplyChannel(m_color.g, parentColor.g),
                        multiplyChannel(m_color.b, parentColor.b)};
    for (Node* child : m_children)
    {
        child->updateDisplayedColor(m_displayedColor);
    }
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty)
{
    visitSkipping(renderer, parentTransform, parentDirty, ChildSpan{}, ChildSpan{});
}

void Node::visitSkipping(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty, ChildSpan first,
                         ChildSpan second)
{
    visitSkipping(renderer, parentTransform, parentDirty, first, second, ChildSpan{});
}

void Node::visitSkipping(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty, ChildSpan first,
                         ChildSpan second, ChildSpan third)
{
    if (!m_visible)
    {
        // Remember that the parent moved while this subtree was hidden.
        m_drawDirty = m_drawDirty || parentDirty;
        return;
    }
    const bool dirty = parentDirty || m_drawDirty;
    if (dirty)
    {
        // This builds on whatever transform the caller passes, so it can differ from the world
        // matrix. A clean node reuses the result of its last visit, which means a caller whose
        // transform has changed must say so through `parentDirty`.
        m_drawTransform = getNodeToParentTransform().concat(parentTransform);
        m_drawDirty = false;
    }
    // The first index at or after `i` that is in no span (three passes: the end of one span may be
    // the start of another). Most nodes skip nothing and pay one test a child.
    const ChildSpan spans[] = {first, second, third};
    const bool skipping = first.from < first.to || second.from < second.to || third.from < third.to;
    const auto walked = [&](size_t i)
    {
        // Each pass may jump over one span into another. With spans 5 to 8, 2 to 5 and 8 to 9,
        // index 2 moves to 5 in the first pass, then to 8 and 9 in the second.
        for (size_t pass = 0; skipping && pass < std::size(spans); ++pass)
        {
            for (const ChildSpan& span : spans)
            {
                if (i >= span.from && i < span.to)
                {
                    i = span.to;
                }
            }
        }
        return i;
    };
    // Index loops: a draw must not change the tree, but a bad one should not crash.
    size_t i = walked(0);
    // Children with a z below 0 are drawn under the node itself. The list is sorted, so this loop
    // can end at the first child of 0 or more, and `i` carries on from there after draw.
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; i = walked(i + 1))
    {
        m_children[i]->visit(renderer, m_drawTransform, dirty);
    }
    draw(renderer, m_drawTransform);
    for (; i < m_children.size(); i = walked(i + 1))
    {
        m_children[i]->visit(renderer, m_drawTransform, dirty);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

// ---- actions ----

Action* Node::runAction(Action* action)
{
    if (!action)
    {
        log("Node::runAction: no action (did its create fail?)");
        return nullptr;
    }
    ActionManager* actions = actionManager("runAction");
    if (!actions)
    {
        return nullptr;
    }
    // On a node that is not running the action is added paused; the resume in onEnter sets it
    // going.
    actions->addAction(action, this, !m_running);
    return action;
}

void Node::stopActionByTag(int tag)
{
    if (ActionManager* actions = actionManager())
    {
        actions->removeActionByTag(tag, this);
    }
}

void Node::stopAllActions()
{
    if (ActionManager* actions = actionManager())
    {
        actions->removeAllActionsFromTarget(this);
    }
}

Action* Node::getActionByTag(int tag) const
{
    ActionManager* actions = actionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const
{
    ActionManager* actions = actionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- schedules ----

void Node::scheduleUpdate()
{
    Scheduler* work = scheduler("scheduleUpdate");
    if (!work)
    {
        return;
    }
    // The callback holds a bare `this`, so it must not outlive the node; forget unschedules it in
    // cleanup and in the destructor.
    work->scheduleUpdate(
        this, [this](float dt) { update(dt); }, 0);
    // Paused right after scheduling, so that the node gets no updates before onEnter resumes it.
    if (!m_running)
    {
        work->pauseTarget(this);
    }
}

void Node::unscheduleUpdate()
{
    if (Scheduler* work = scheduler())
    {
        work->unscheduleUpdate(this);
    }
}

void Node::update(float) {}

// The shorter overloads and scheduleOnce all end here, so the refusal without a Director and the
// pausing of a node that is not running hold for them too.
void Node::schedule(const std::function<void(float)>& callback, float intervalSeconds, unsigned repeat,
                    float delaySeconds, const std::string& key)
{
    Scheduler* work = scheduler("schedule");
    if (!work)
    {
        return;
    }
    work->schedule(this, key, callback, intervalSeconds, repeat, delaySeconds);
    if (!m_running)
    {
        work->pauseTarget(this);
    }
}

void Node::schedule(const std::function<void(float)>& callback, float intervalSeconds, const std::string& key)
{
    schedule(callback, intervalSeconds, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delaySeconds, const std::string& key)
{
    schedule(callback, 0.0f, 0, delaySeconds, key);
}

void Node::unschedule(const std::string& key)
{
    if (Scheduler* work = scheduler())
    {
        work->unschedule(this, key);
    }
}

bool Node::isScheduled(const std::string& key) const
{
    Scheduler* work = scheduler();
    return work && work->isScheduled(this, key);
}

void Node::pause()
{
    // Affects this node alone, not its children, and leaves m_running as it is. Since onEnter
    // resumes the node, a pause made before it enters does not last beyond that.
    if (SceneServices* services = SceneServices::current())
    {
        services->scheduler().pauseTarget(this);
        services->actionManager().pauseTarget(this);
    }
}

unsigned Node::getSceneGraphListenerCount() const
{
    return m_sceneGraphListeners;
}

void Node::resume()
{
    if (SceneServices* services = SceneServices::current())
    {
        services->scheduler().resumeTarget(this);
        services->actionManager().resumeTarget(this);
    }
}

// ---- life cycle ----

void Node::onEnter()
{
    // Raised before the children are entered, so a child added by one of their callbacks is
    // entered by addChild itself.
    m_running = true;
    // Each node of an entering subtree comes here: its own listeners are what its entry changes.
    if (m_sceneGraphListeners > 0)
    {
        treeOrderChanged(*this);
    }
    resume();
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        // The copied list may be out of date by now: a callback may have removed this child, or
        // removed it and added it back, in which case it is already running and must not enter
        // twice.
        if (child->m_parent == this && !child->m_running)
        {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish()
{
    // Raised before the calls below, so a child added by one of those callbacks, which the copy
    // does not hold, gets its call from addChild.
    m_enterTransitionFinished = true;
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        if (child->m_parent == this)
        {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart()
{
    // This only passes the call down; m_enterTransitionFinished stays raised until onExit.
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        if (child->m_parent == this)
        {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit()
{
    m_enterTransitionFinished = false;
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        if (child->m_parent == this && child->m_running)
        {
            child->onExit();
        }
    }
    // Work the node has stands still until it enters again. A node with none is not marked: what
    // is scheduled on it while it is out is paused as it is scheduled, and a node leaving the
    // scene (scenery behind the rider, a word that faded) then costs the scheduler nothing.
    if (SceneServices* services = SceneServices::current())
    {
        if (services->scheduler().hasWork(this))
        {
            services->scheduler().pauseTarget(this);
        }
        services->actionManager().pauseTarget(this);
    }
    // Lowered only after the children have left, the reverse of onEnter, where the parent is
    // running before its children.
    m_running = false;
    if (m_sceneGraphListeners > 0)
    {
        treeOrderChanged(*this);
    }
}

void Node::cleanup()
{
    // Strips the whole subtree of actions, schedules and observers but leaves the nodes linked. A
    // node that is used again afterwards has to have its work set up anew.
    stopAllActions();
    forget(this);
    const std::vector<Node*> children = m_children;
    for (Node* child : children)
    {
        if (child->m_parent == this)
        {
            child->cleanup();
        }
    }
}

bool Node::isRunning() const
{
    return m_running;
}

} // namespace engine
