#include "tests/engine/director/DirectorFixture.h"

#include "engine/base/AutoreleasePool.h"

#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using directortest::kFrame;
using engine::AffineTransform;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

void expectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Records the order of draws and the transform each was drawn with.
class DrawProbe : public Node
{
public:
    static DrawProbe* create(std::vector<std::string>* log, std::string name)
    {
        DrawProbe* probe = engine::makeAutoreleased<DrawProbe>();
        probe->m_log = log;
        probe->m_label = std::move(name);
        return probe;
    }
    void draw(engine::Renderer&, const AffineTransform& world) override
    {
        m_log->push_back(m_label);
        lastWorld = world;
    }
    AffineTransform lastWorld;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_label;
};

class NodeTest : public directortest::DirectorFixture
{
protected:
    std::vector<std::string> drawn;

    std::vector<std::string> drawOnce(Node* root)
    {
        drawn.clear();
        root->visit(*director()->getRenderer(), AffineTransform::identity(), false);
        return drawn;
    }
};

// Children draw by local z-order, equals in the order added; negative z under the parent;
// reordering puts a node last among its new equals; hidden subtrees are skipped.
TEST_F(NodeTest, DrawOrderFollowsZOrderStableAmongEquals)
{
    DrawProbe* root = DrawProbe::create(&drawn, "root");
    root->retain();
    DrawProbe* a = DrawProbe::create(&drawn, "a");
    root->addChild(a, 1);
    DrawProbe* b = DrawProbe::create(&drawn, "b");
    root->addChild(b, 0);
    root->addChild(DrawProbe::create(&drawn, "c"), 1);
    root->addChild(DrawProbe::create(&drawn, "under"), -1);
    DrawProbe* d = DrawProbe::create(&drawn, "d");
    root->addChild(d, 0);
    d->addChild(DrawProbe::create(&drawn, "d.child"));
    EXPECT_EQ(drawOnce(root), (std::vector<std::string>{"under", "root", "b", "d", "d.child", "a", "c"}));

    a->setLocalZOrder(1); // unchanged: stays where it is
    b->setLocalZOrder(1); // a new z-order: after its new equals
    d->setLocalZOrder(-1);
    EXPECT_EQ(drawOnce(root), (std::vector<std::string>{"under", "d", "d.child", "root", "a", "c", "b"}));

    d->setVisible(false);
    EXPECT_EQ(drawOnce(root), (std::vector<std::string>{"under", "root", "a", "c", "b"}));
    root->release();
}

TEST_F(NodeTest, TransformsAnchorsAndConversions)
{
    Node* parent = Node::create();
    parent->retain();
    parent->setPosition(100, 50);
    parent->setRotation(90); // clockwise: the child's +x points down the screen
    Node* child = Node::create();
    parent->addChild(child);
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setScale(2.0f);

    // The anchor sits at the position; the content's corners spread about it.
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.minX(), -30.0f, 1e-3f);
    EXPECT_NEAR(box.maxX(), 50.0f, 1e-3f);
    EXPECT_NEAR(box.minY(), -20.0f, 1e-3f);
    EXPECT_NEAR(box.maxY(), 20.0f, 1e-3f);

    // Child's anchor (20,10 in its space) is at parent (10,0), which the parent's turn puts at
    // world (100, 40).
    expectNear(child->convertToWorldSpace(Vec2(20, 10)), Vec2(100, 40));
    expectNear(child->convertToNodeSpace(Vec2(100, 40)), Vec2(20, 10));
    const Vec2 p(3, 7);
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);

    // The cached world transform follows a change to an ancestor.
    const AffineTransform before = child->getNodeToWorldTransform();
    parent->setPosition(200, 50);
    EXPECT_NE(child->getNodeToWorldTransform(), before);
    expectNear(child->convertToWorldSpace(Vec2(20, 10)), Vec2(200, 40));

    // Layers and scenes put their lower-left corner at their position.
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    layer->setPosition(5, 5);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 5));
    parent->release();
}

// A node turned and turned back has the transform of one never turned, and a turn still turns.
TEST_F(NodeTest, TurningBackToNoRotationGivesTheUnturnedTransform)
{
    Node* fresh = Node::create();
    Node* turned = Node::create();
    for (Node* node : {fresh, turned})
    {
        node->setContentSize(Size(40, 20));
        node->setAnchorPoint(Vec2(0.25f, 0.5f));
        node->setPosition(30, 40);
        node->setScale(2.0f, 3.0f);
    }
    turned->setRotation(30.0f);
    expectNear(turned->convertToWorldSpace(Vec2(10, 10)), Vec2(30, 40));
    expectNear(turned->convertToWorldSpace(Vec2(20, 10)), Vec2(30 + 20 * 0.8660254f, 40 - 20 * 0.5f));
    turned->setRotation(0.0f);
    EXPECT_EQ(turned->getNodeToParentTransform(), fresh->getNodeToParentTransform());
    expectNear(turned->convertToWorldSpace(Vec2(20, 10)), Vec2(50, 40));
}

// A destructor that clears the pool while the frame's clear is releasing it: every object is
// still released once, and the pool ends empty.
struct Counted : Node
{
    static int freed;
    ~Counted() override
    {
        ++freed;
    }
};
int Counted::freed = 0;

struct ClearsThePool : Node
{
    static int freed;
    ~ClearsThePool() override
    {
        ++freed;
        engine::makeAutoreleased<Counted>();
        engine::AutoreleasePool::shared().clear();
    }
};
int ClearsThePool::freed = 0;

TEST_F(NodeTest, APoolClearedFromADestructorReleasesEveryObjectOnce)
{
    engine::AutoreleasePool::shared().clear();
    Node* root = Node::create();
    root->retain();
    for (int i = 0; i < 3; ++i)
    {
        root->addChild(engine::makeAutoreleased<ClearsThePool>());
    }
    engine::AutoreleasePool::shared().clear();
    EXPECT_EQ(ClearsThePool::freed, 0);
    root->removeAllChildren();
    engine::makeAutoreleased<Counted>();
    engine::AutoreleasePool::shared().clear();
    EXPECT_EQ(ClearsThePool::freed, 3);
    EXPECT_EQ(Counted::freed, 4);
    EXPECT_EQ(engine::AutoreleasePool::shared().size(), 0u);
    root->release();
}

// A subtree hidden while its parent moved must draw in the new place once shown again.
TEST_F(NodeTest, HiddenSubtreeCatchesUpWithMovesMadeWhileHidden)
{
    Node* root = Node::create();
    root->retain();
    Node* middle = Node::create();
    root->addChild(middle);
    DrawProbe* leaf = DrawProbe::create(&drawn, "leaf");
    middle->addChild(leaf);
    drawOnce(root);
    middle->setVisible(false);
    root->setPosition(300, 0);
    drawOnce(root);
    drawOnce(root);
    middle->setVisible(true);
    drawOnce(root);
    expectNear(leaf->lastWorld.apply(Vec2()), Vec2(300, 0));
    root->release();
}

TEST_F(NodeTest, OpacityAndColourCascade)
{
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64) << "a child added later takes its parent's opacity";
    parent->setColor(engine::Color3B{255, 0, 128});
    EXPECT_EQ(grandchild->getDisplayedColor(), (engine::Color3B{255, 0, 128}));
    parent->release();
}

TEST_F(NodeTest, TreeEditsAndLookups)
{
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child, 0, 42);
    parent->addChild(Node::create(), 0, "named");
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByTag(43), nullptr);
    EXPECT_NE(parent->getChildByName("named"), nullptr);

    // Refused: a second parent, a node under itself, a cycle.
    Node* other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    child->addChild(child);
    child->addChild(parent);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getParent(), nullptr);

    // Removal releases at the end of the frame, so a removed node is still usable until then.
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getTag(), 42);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

// Removal with clean-up stops the node's schedules and actions and those of its subtree;
// without clean-up they pause and go on when the node is added again.
TEST_F(NodeTest, RemovalWithAndWithoutCleanup)
{
    engine::Scene* scene = runScene();
    Node* kept = Node::create();
    Node* keptChild = Node::create();
    kept->addChild(keptChild);
    scene->addChild(kept);
    int keptTicks = 0;
    int childTicks = 0;
    kept->schedule([&](float) { ++keptTicks; }, "tick");
    keptChild->schedule([&](float) { ++childTicks; }, "tick");
    keptChild->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    engine::NotificationCenter::getInstance()->addObserver(keptChild, "n", [](engine::Ref*) {});
    frames(10);

    kept->retain();
    kept->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_EQ(keptTicks, 10);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_FALSE(keptChild->isRunning());
    scene->addChild(kept);
    kept->release();
    frames(10);
    EXPECT_EQ(keptTicks, 20);
    EXPECT_EQ(childTicks, 20);
    EXPECT_NEAR(keptChild->getPositionX(), 20.0f, 1e-3f);

    EXPECT_EQ(engine::NotificationCenter::getInstance()->postNotification("n"), 1u);
    kept->removeFromParent();
    EXPECT_FALSE(kept->isScheduled("tick"));
    EXPECT_FALSE(keptChild->isScheduled("tick"));
    EXPECT_EQ(keptChild->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(engine::NotificationCenter::getInstance()->postNotification("n"), 0u);
    frames(10);
    EXPECT_EQ(childTicks, 20);
}

// A node that removes itself from its own update, and schedules made before a node enters.
TEST_F(NodeTest, SelfRemovalAndSchedulesBeforeEntering)
{
    class SelfRemover : public Node
    {
    public:
        void update(float) override
        {
            removeFromParent();
            // Still alive: released at the end of the frame.
            setPosition(1, 1);
            ++*updates;
        }
        int* updates = nullptr;
    };
    engine::Scene* scene = runScene();
    int updates = 0;
    SelfRemover* remover = engine::makeAutoreleased<SelfRemover>();
    remover->updates = &updates;
    remover->retain();
    remover->scheduleUpdate();
    int early = 0;
    Node* waiting = Node::create();
    waiting->retain();
    waiting->scheduleOnce([&](float) { ++early; }, 0.0f, "early");
    frames(5);
    EXPECT_EQ(updates, 0) << "a node not yet in a running scene does not update";
    EXPECT_EQ(early, 0);
    scene->addChild(remover);
    scene->addChild(waiting);
    remover->release();
    waiting->release();
    frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

} // namespace
