#include "tests/engine/director/DirectorFixture.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/ListenerRanking.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using engine::EventDispatcher;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine::Vec2;

class TouchTest : public directortest::DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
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

// The dispatcher keeps its order between events. After every kind of change the order depends
// on, the kept order of each kind of event must be the one a fresh ranking of the graph gives.
class KeptOrderTest : public directortest::DirectorFixture
{
protected:
    using Type = engine::EventListener::Type;
    static constexpr Type kTypes[] = {Type::TouchOneByOne, Type::Keyboard, Type::Acceleration};

    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = runScene();
    }

    EventDispatcher& dispatcher()
    {
        return *director()->getEventDispatcher();
    }

    Node* addNode(Node* parent, int z = 0)
    {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // One listener of each kind on `node` (or with `priority` when there is no node), named
    // "<name>.touch", "<name>.key" and "<name>.tilt".
    void listenAll(Node* node, const std::string& name, int priority = 0)
    {
        engine::EventListener* made[] = {EventListenerTouchOneByOne::create(), engine::EventListenerKeyboard::create(),
                                         engine::EventListenerAcceleration::create(nullptr)};
        const char* kinds[] = {".touch", ".key", ".tilt"};
        for (size_t i = 0; i < 3; ++i)
        {
            add(made[i], node, name + kinds[i], priority);
        }
    }

    engine::EventListener* add(engine::EventListener* listener, Node* node, const std::string& name, int priority = 0)
    {
        names[listener] = name;
        registered.emplace_back(listener);
        if (node)
        {
            dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        }
        else
        {
            dispatcher().addEventListenerWithFixedPriority(listener, priority);
        }
        return listener;
    }

    std::vector<std::string> named(const std::vector<engine::RefPtr<engine::EventListener>>& order)
    {
        std::vector<std::string> out;
        for (const auto& listener : order)
        {
            out.push_back(names[listener.get()]);
        }
        return out;
    }

    std::vector<std::string> kept(Type type)
    {
        return named(dispatcher().getListenersInOrder(type));
    }

    std::vector<std::string> fresh(Type type)
    {
        std::vector<engine::RefPtr<engine::EventListener>> live;
        for (const auto& listener : registered)
        {
            if (listener->isRegistered())
            {
                live.push_back(listener);
            }
        }
        return named(engine::rankListeners(live, type, type == Type::TouchOneByOne, director()->getRunningScene()));
    }

    engine::Scene* scene = nullptr;
    std::vector<engine::RefPtr<engine::EventListener>> registered;
    std::map<const engine::EventListener*, std::string> names;
};

TEST_F(KeptOrderTest, FollowsEveryChangeTheOrderDependsOn)
{
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    Node* aChild = addNode(a);
    Node* bUnder = addNode(b, -1);
    listenAll(a, "a");
    listenAll(b, "b");
    listenAll(aChild, "aChild");
    listenAll(bUnder, "bUnder");
    listenAll(nullptr, "fixed-2", -2);
    // Registered before its node joins the scene.
    Node* late = Node::create();
    listenAll(late, "late");
    engine::RefPtr<Node> moved(Node::create());
    // A subtree whose only listener is two levels down.
    engine::RefPtr<Node> outer(Node::create());
    listenAll(addNode(addNode(outer.get())), "deep");
    engine::EventListener* extra = nullptr;
    engine::Scene* pushed = nullptr;

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a node with listeners added", [&] { b->addChild(late); }},
        {"a node with a listener deep inside added", [&] { scene->addChild(outer.get()); }},
        {"the node over that listener hidden", [&] { outer->setVisible(false); }},
        {"the node over that listener shown", [&] { outer->setVisible(true); }},
        {"a node moved in front of its siblings", [&] { a->setLocalZOrder(3); }},
        {"a node moved under its parent", [&] { aChild->setLocalZOrder(-2); }},
        {"a global z-order given", [&] { bUnder->setGlobalZOrder(4); }},
        {"a global z-order taken back", [&] { bUnder->setGlobalZOrder(0); }},
        {"a node hidden", [&] { a->setVisible(false); }},
        {"a node shown", [&] { a->setVisible(true); }},
        {"a listener added", [&] { extra = add(engine::EventListenerKeyboard::create(), bUnder, "extra.key"); }},
        {"a listener disabled", [&] { extra->setEnabled(false); }},
        {"a listener enabled", [&] { extra->setEnabled(true); }},
        {"a listener removed", [&] { dispatcher().removeEventListener(extra); }},
        {"a fixed-priority listener added", [&] { listenAll(nullptr, "fixed+1", 1); }},
        {"a node told it left, still in the tree", [&] { a->onExit(); }},
        {"the node told it is back", [&] { a->onEnter(); }},
        {"a node removed, its listeners kept",
         [&]
         {
             moved = late;
             late->removeFromParentAndCleanup(false);
         }},
        {"the removed node added elsewhere", [&] { aChild->addChild(moved.get()); }},
        {"a scene pushed over the running one",
         [&]
         {
             pushed = engine::Scene::create();
             director()->pushScene(pushed);
             frames(1);
         }},
        {"a listener in the pushed scene", [&] { listenAll(addNode(pushed), "pushed"); }},
        {"the pushed scene popped",
         [&]
         {
             director()->popScene();
             frames(1);
         }},
        {"a node removed with its listeners", [&] { b->removeFromParent(); }},
    };
    for (const Change& change : changes)
    {
        std::vector<std::vector<std::string>> before;
        for (Type type : kTypes)
        {
            // Asked first, so the dispatcher has an order to keep across the change.
            before.push_back(kept(type));
            ASSERT_EQ(before.back(), fresh(type)) << "before: " << change.what;
        }
        change.apply();
        bool changed = false;
        for (size_t i = 0; i < std::size(kTypes); ++i)
        {
            const std::vector<std::string> now = fresh(kTypes[i]);
            EXPECT_EQ(kept(kTypes[i]), now) << change.what << ", kind " << i;
            changed = changed || now != before[i];
        }
        EXPECT_TRUE(changed) << change.what << " should change an order, or it proves nothing";
    }
}

// The scene graph changes where no listener is (scenery streamed in and out, a word popping up
// and fading): the kept order must still be the one a fresh ranking gives.
TEST_F(KeptOrderTest, ChangesAwayFromListenersKeepTheOrderRight)
{
    Node* back = addNode(scene);
    Node* front = addNode(scene, 2);
    listenAll(back, "back");
    listenAll(front, "front");
    Node* plain = nullptr;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a plain node added between them", [&] { plain = addNode(scene, 1); }},
        {"a plain child added to a listener's node", [&] { addNode(back); }},
        {"the plain node hidden", [&] { plain->setVisible(false); }},
        {"the plain node given a global z-order", [&] { plain->setGlobalZOrder(9); }},
        {"the plain node removed", [&] { plain->removeFromParent(); }},
        {"a listener's node moved in front", [&] { back->setLocalZOrder(3); }},
    };
    for (const auto& [what, apply] : changes)
    {
        for (Type type : kTypes)
        {
            kept(type);
        }
        apply();
        for (Type type : kTypes)
        {
            EXPECT_EQ(kept(type), fresh(type)) << what;
        }
    }
    EXPECT_EQ(kept(Type::Keyboard), (std::vector<std::string>{"back.key", "front.key"}));
}

// A listener removed, disabled, enabled or added by a callback of a tilt, and a tilt dispatched
// from inside one: the event in progress keeps the listeners it started with (minus those that
// left or were disabled), the next one sees the change.
TEST_F(KeptOrderTest, ChangesDuringATiltReachTheNextOne)
{
    Node* bottom = addNode(scene);
    Node* middle = addNode(scene);
    Node* top = addNode(scene);
    std::vector<std::string> log;
    const auto tilt = [&](const std::string& name)
    {
        return engine::EventListenerAcceleration::create(
            [&log, name](const engine::Acceleration& a, engine::Event*)
            { log.push_back(name + ":" + std::to_string(static_cast<int>(a.x))); });
    };
    engine::EventListener* bottomListener = add(tilt("bottom"), bottom, "bottom");
    engine::EventListener* middleListener = add(tilt("middle"), middle, "middle");
    auto* topListener = static_cast<engine::EventListenerAcceleration*>(add(tilt("top"), top, "top"));
    engine::EventListener* dormant = add(tilt("dormant"), top, "dormant");
    dormant->setEnabled(false);
    bool changed = false;
    topListener->onAccelerationEvent = [&](const engine::Acceleration& a, engine::Event*)
    {
        log.push_back("top:" + std::to_string(static_cast<int>(a.x)));
        if (changed)
        {
            return;
        }
        changed = true;
        dispatcher().removeEventListener(middleListener);
        bottomListener->setEnabled(false);
        dormant->setEnabled(true);
        add(tilt("added"), bottom, "added");
        dispatcher().dispatchAcceleration({2.0, 0.0, -1.0, 0.0});
    };
    dispatcher().dispatchAcceleration({1.0, 0.0, -1.0, 0.0});
    EXPECT_EQ(log, (std::vector<std::string>{"top:1", "top:2", "dormant:2", "added:2"}));
    log.clear();
    dispatcher().dispatchAcceleration({3.0, 0.0, -1.0, 0.0});
    EXPECT_EQ(log, (std::vector<std::string>{"top:3", "dormant:3", "added:3"}));
}

// The kept order holds no listener that has gone: a removed one is released when it was before
// (with what its callback holds), not at some later event.
TEST_F(KeptOrderTest, ARemovedListenerIsNotKeptAlive)
{
    Node* node = addNode(scene);
    const auto token = std::make_shared<int>(0);
    engine::EventListener* listener =
        add(engine::EventListenerAcceleration::create([token](const engine::Acceleration&, engine::Event*) {}), node,
            "holder");
    dispatcher().dispatchAcceleration({});
    dispatcher().dispatchKey(engine::KeyCode::Back, true);
    // Only the dispatcher holds it now.
    registered.clear();
    engine::AutoreleasePool::shared().clear();
    ASSERT_GT(token.use_count(), 1);
    dispatcher().removeEventListener(listener);
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
