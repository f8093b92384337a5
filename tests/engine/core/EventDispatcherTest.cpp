#include "CoreFixture.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using engine::EventDispatcher;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine::Vec2;

class TouchTest : public coretest::CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        scene = runScene();
    }

    EventDispatcher& dispatcher()
    {
        return *director()->getEventDispatcher();
    }

    // A listener on `node` that logs every callback as "<name>.<phase>:<touch id>", and claims
    // the touches `claims` accepts (all by default).
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool swallow = false,
                                       std::function<bool(Touch*)> claims = nullptr)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claims](Touch* t, engine::Event*)
        {
            log.push_back(name + ".began:" + std::to_string(t->getId()));
            return claims ? claims(t) : true;
        };
        listener->onTouchMoved = [this, name](Touch* t, engine::Event*)
        { log.push_back(name + ".moved:" + std::to_string(t->getId())); };
        listener->onTouchEnded = [this, name](Touch* t, engine::Event*)
        { log.push_back(name + ".ended:" + std::to_string(t->getId())); };
        listener->onTouchCancelled = [this, name](Touch* t, engine::Event*)
        { log.push_back(name + ".cancelled:" + std::to_string(t->getId())); };
        if (node)
        {
            dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        }
        return listener;
    }

    Node* addNode(Node* parent, int z = 0)
    {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    std::vector<std::string> tap(int id = 1)
    {
        log.clear();
        dispatcher().dispatchTouchBegan(id, Vec2(10, 10));
        dispatcher().dispatchTouchEnded(id, Vec2(10, 10));
        return log;
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> log;
};

// The listener of the node drawn on top is asked first: later siblings over earlier ones,
// children over parents, negative-z children under them, global z over all; fixed priorities
// below 0 before the scene graph and above 0 after it.
TEST_F(TouchTest, AskedInDrawOrderTopmostFirst)
{
    Node* back = addNode(scene);
    Node* front = addNode(scene);
    Node* frontChild = addNode(front);
    Node* underFront = addNode(front, -1);
    Node* lifted = addNode(back);
    lifted->setGlobalZOrder(5);
    listen(back, "back", false, [](Touch*) { return false; });
    listen(front, "front", false, [](Touch*) { return false; });
    listen(frontChild, "frontChild", false, [](Touch*) { return false; });
    listen(underFront, "underFront", false, [](Touch*) { return false; });
    listen(lifted, "lifted", false, [](Touch*) { return false; });
    EventListenerTouchOneByOne* first = listen(nullptr, "fixed-1", false, [](Touch*) { return false; });
    dispatcher().addEventListenerWithFixedPriority(first, -1);
    EventListenerTouchOneByOne* last = listen(nullptr, "fixed+1", false, [](Touch*) { return false; });
    dispatcher().addEventListenerWithFixedPriority(last, 1);
    EXPECT_EQ(tap(),
              (std::vector<std::string>{"fixed-1.began:1", "lifted.began:1", "frontChild.began:1", "front.began:1",
                                        "underFront.began:1", "back.began:1", "fixed+1.began:1"}));

    // Order follows the tree as it is now, not as it was when the listeners were added.
    front->setLocalZOrder(-5);
    EXPECT_EQ(tap()[2], "back.began:1");
}

TEST_F(TouchTest, SwallowingAndClaims)
{
    Node* back = addNode(scene);
    Node* middle = addNode(scene);
    Node* top = addNode(scene);
    listen(back, "back");
    listen(middle, "middle", true);
    listen(top, "top", false, [](Touch*) { return false; });
    // The top one does not claim, the middle one claims and swallows: the back one never hears.
    EXPECT_EQ(tap(), (std::vector<std::string>{"top.began:1", "middle.began:1", "middle.ended:1"}));

    // Without swallowing, every claimant hears the touch to its end.
    scene->removeAllChildren();
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    listen(a, "a");
    listen(b, "b");
    EXPECT_EQ(tap(), (std::vector<std::string>{"b.began:1", "a.began:1", "b.ended:1", "a.ended:1"}));
}

TEST_F(TouchTest, UnclaimedTouchesGoNowhereAndLocationsAreTracked)
{
    Node* node = addNode(scene);
    std::vector<Vec2> seen;
    EventListenerTouchOneByOne* listener = listen(node, "n", false, [](Touch* t) { return t->getLocation().x > 0; });
    listener->onTouchMoved = [&](Touch* t, engine::Event*) {
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
    };
    log.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(-5, 0));
    dispatcher().dispatchTouchMoved(1, Vec2(10, 0));
    dispatcher().dispatchTouchEnded(1, Vec2(10, 0));
    EXPECT_EQ(log, std::vector<std::string>{"n.began:1"});
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);

    dispatcher().dispatchTouchBegan(2, Vec2(1, 1));
    dispatcher().dispatchTouchMoved(2, Vec2(2, 2));
    dispatcher().dispatchTouchMoved(2, Vec2(4, 3));
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(1, 1), Vec2(2, 2), Vec2(4, 3)}));
    // Events for a finger that is not down are ignored.
    dispatcher().dispatchTouchEnded(9, Vec2(0, 0));
    dispatcher().dispatchTouchMoved(9, Vec2(0, 0));
}

// Two fingers held at once on two listeners (the ride's two halves): each finger's events go
// only to the listener that claimed it, whatever the order they arrive in.
TEST_F(TouchTest, TwoFingersOnTwoListeners)
{
    Node* left = addNode(scene);
    Node* right = addNode(scene);
    listen(left, "left", true, [](Touch* t) { return t->getLocation().x < 640; });
    listen(right, "right", true, [](Touch* t) { return t->getLocation().x >= 640; });
    log.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(1000, 100));
    dispatcher().dispatchTouchBegan(2, Vec2(100, 100));
    dispatcher().dispatchTouchMoved(1, Vec2(1010, 100));
    dispatcher().dispatchTouchMoved(2, Vec2(110, 100));
    dispatcher().dispatchTouchEnded(2, Vec2(110, 100));
    dispatcher().dispatchTouchEnded(1, Vec2(1010, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"right.began:1", "right.began:2", "left.began:2", "right.moved:1",
                                             "left.moved:2", "left.ended:2", "right.ended:1"}));
}

// Listeners removed, and nodes removed, while a touch is being dispatched.
TEST_F(TouchTest, ChangesDuringDispatch)
{
    Node* back = addNode(scene);
    Node* front = addNode(scene);
    EventListenerTouchOneByOne* backListener = listen(back, "back");
    EventListenerTouchOneByOne* frontListener = listen(front, "front");
    frontListener->onTouchBegan = [&](Touch*, engine::Event*)
    {
        log.push_back("front.began");
        dispatcher().removeEventListener(backListener);
        // Added now: hears from the next touch on.
        listen(front, "added");
        return true;
    };
    EXPECT_EQ(tap(), (std::vector<std::string>{"front.began", "front.ended:1"}));
    // Listeners of one node are asked in the order they were added.
    EXPECT_EQ(tap(2), (std::vector<std::string>{"front.began", "added.began:2", "front.ended:2", "added.ended:2"}));

    // A claimant whose node goes away mid-touch hears nothing more, and nothing crashes.
    scene->removeAllChildren();
    Node* doomed = addNode(scene);
    EventListenerTouchOneByOne* doomedListener = listen(doomed, "doomed");
    doomedListener->onTouchBegan = [&](Touch*, engine::Event*)
    {
        doomed->removeFromParent();
        return true;
    };
    log.clear();
    dispatcher().dispatchTouchBegan(3, Vec2());
    dispatcher().dispatchTouchEnded(3, Vec2());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(doomedListener->isRegistered()) << "listeners are removed with their node";
    frames(1);
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

// Hidden nodes, nodes under a hidden ancestor and nodes of a scene pushed under another are
// not asked; a disabled dispatcher cancels the touches it holds and hears nothing.
TEST_F(TouchTest, WhoIsNotAsked)
{
    Node* hidden = addNode(scene);
    hidden->setVisible(false);
    Node* hiddenParent = addNode(scene);
    Node* underHidden = addNode(hiddenParent);
    hiddenParent->setVisible(false);
    listen(hidden, "hidden");
    listen(underHidden, "underHidden");
    EXPECT_TRUE(tap().empty());

    hiddenParent->setVisible(true);
    Node* visible = addNode(scene);
    listen(visible, "visible");
    director()->pushScene(engine::Scene::create());
    frames(1);
    EXPECT_TRUE(tap().empty()) << "the scene under a pushed one is paused";
    director()->popScene();
    frames(1);
    EXPECT_EQ(tap().size(), 4u);

    log.clear();
    dispatcher().dispatchTouchBegan(5, Vec2());
    dispatcher().setEnabled(false);
    dispatcher().dispatchTouchEnded(5, Vec2());
    dispatcher().dispatchTouchBegan(6, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"visible.began:5", "underHidden.began:5", "visible.cancelled:5",
                                             "underHidden.cancelled:5"}));
    dispatcher().setEnabled(true);
    EXPECT_EQ(tap().size(), 4u);
}

class KeyLayer : public engine::Layer
{
public:
    void onKeyReleased(engine::KeyCode key, engine::Event*) override
    {
        released.push_back(key);
    }
    void onAcceleration(const engine::Acceleration& acceleration, engine::Event*) override
    {
        tilt.push_back(acceleration.x);
    }
    std::vector<engine::KeyCode> released;
    std::vector<double> tilt;
};

TEST_F(TouchTest, LayersHearKeysAndTiltWhileInTheRunningScene)
{
    KeyLayer* layer = engine::makeAutoreleased<KeyLayer>();
    layer->retain();
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    layer->setAccelerometerEnabled(true);
    dispatcher().dispatchKey(engine::KeyCode::Back, true);
    dispatcher().dispatchKey(engine::KeyCode::Back, false);
    dispatcher().dispatchAcceleration({0.25, 0.0, -1.0, 0.0});
    EXPECT_EQ(layer->released, std::vector<engine::KeyCode>{engine::KeyCode::Back});
    EXPECT_EQ(layer->tilt, std::vector<double>{0.25});

    layer->setKeyboardEnabled(false);
    dispatcher().dispatchKey(engine::KeyCode::Back, false);
    EXPECT_EQ(layer->released.size(), 1u);

    layer->setKeyboardEnabled(true);
    layer->removeFromParent();
    dispatcher().dispatchKey(engine::KeyCode::Back, false);
    dispatcher().dispatchAcceleration({0.5, 0.0, -1.0, 0.0});
    EXPECT_EQ(layer->released.size(), 1u);
    EXPECT_EQ(layer->tilt.size(), 1u);
    layer->release();
}

} // namespace
