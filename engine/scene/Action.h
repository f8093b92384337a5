#pragma once

#include "engine/base/Ref.h"

namespace engine
{

class Node;

// Something that changes a node over time: a move, a fade, a sequence of such. Run with
// `Node::runAction`; the Director's ActionManager then calls `step` once a frame with the
// frame's scaled delta until `isDone`, and `stop` when it finishes or is cancelled. An action
// runs on one node at a time; to run the same thing on another node, run a `clone`.
//
// Subclasses override `startWithTarget` (call the base first) to take their starting values,
// `update(t)` to apply progress t in 0..1, and `stop` (call the base) to let go of the node.
class Action : public Ref
{
public:
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is cancelled; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // One frame: `dt` is the scaled delta in seconds.
    virtual void step(float dt) = 0;
    // Applies progress `t` (0 at the start, 1 at the end).
    virtual void update(float t);
    // A fresh, unstarted copy; nullptr for actions that cannot be copied.
    virtual Action* clone() const;

    Node* getTarget() const;
    void setTag(int tag);
    int getTag() const;

    static constexpr int kInvalidTag = -1;

protected:
    Action() = default;

    Node* m_target = nullptr;

private:
    int m_tag = kInvalidTag;
};

} // namespace engine
