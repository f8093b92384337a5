/*
 * Queues messages and draws the front one as an overlay built from plain nodes. show adds to the
 * queue, registers input and builds the overlay if nothing else is up; dismiss drops the front
 * entry and builds the next. A per-frame check moves the overlay to the running scene, and the two
 * listeners take touches and keys while the queue has entries. All of them share the one State
 * object, where an empty queue means no box is up.
 */
#include "engine/ui/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/ColorRect.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <climits>
#include <deque>

namespace engine
{

namespace
{

// Before every scene listener and every other fixed-priority one the engine registers.
constexpr int kListenerPriority = INT_MIN + 1;
// The largest z there is, so the scene's children draw below the overlay or at most level with it.
constexpr int kOverlayZ = INT_MAX;
const Size kFallbackScreen(1280.0f, 720.0f);
// The font of the box's texts (an asset name).
constexpr const char* kFontFile = "fonts/Roboto-Condensed.ttf";

struct State
{
    // The front entry is the box on screen and the rest wait in order. An entry stays here until
    // it is dismissed.
    std::deque<MessageBox::Record> open;
    // A separate log of the boxes shown: dismissing a box leaves its entry here, and clearing the
    // log leaves open boxes up.
    std::vector<MessageBox::Record> shown;
    RefPtr<Node> overlay;
    // Set by buildOverlay and read by the touch listener, so the area that reacts matches the
    // button drawn.
    Rect okRect;
    RefPtr<EventListenerTouchOneByOne> touchListener;
    RefPtr<EventListenerKeyboard> keyListener;
    // True from a touch going down on OK until it ends, is cancelled or the overlay closes.
    bool okPressed = false;
};

// The records outlive every Director; the nodes and listeners are let go by `tearDown`, which
// the host calls while the Director they belong to is still there.
State& state()
{
    // Allocated once and never deleted, so no destructor lets go of nodes or listeners at program
    // exit, when the engine may be gone.
    static State* s = new State();
    return *s;
}

Size screenSize()
{
    const Size visible = Director::getInstance()->getVisibleSize();
    // A view with no width or height yet would put everything at one point, so the fallback size
    // is used for the layout instead.
    return visible.width > 0.0f && visible.height > 0.0f ? visible : kFallbackScreen;
}

// The overlay of the box at the front of the queue: a dimmed screen, a plate, the title, the
// text, and the OK button.
void buildOverlay()
{
    State& s = state();
    const MessageBox::Record& box = s.open.front();
    const Size screen = screenSize();
    Node* overlay = Node::create();
    overlay->setName("MessageBox");
    overlay->setContentSize(screen);
    overlay->addChild(ColorRect::create({0, 0, 0}, 150, screen));

    const Vec2 centre(screen.width * 0.5f, screen.height * 0.5f);
    ColorRect* plate = ColorRect::create({40, 44, 52}, 240, {MessageBox::kPlateWidth, MessageBox::kPlateHeight});
    plate->setPosition(centre.x - MessageBox::kPlateWidth * 0.5f, centre.y - MessageBox::kPlateHeight * 0.5f);
    overlay->addChild(plate);

    Label* title = Label::createWithTTF(box.title, kFontFile, 40.0f);
    title->setName("title");
    title->setPosition(centre.x, centre.y + MessageBox::kPlateHeight * 0.5f - 45.0f);
    overlay->addChild(title, 1);
    Label* text = Label::createWithTTF(box.text, kFontFile, 30.0f);
    text->setName("text");
    text->setPosition(centre.x, centre.y + 10.0f);
    overlay->addChild(text, 1);

    // The button is centred, 25 above the plate's lower edge. On a 1280 by 720 screen the centre
    // is (640, 360) and the plate starts at (280, 200), so the rectangle starts at (550, 225) and
    // is 180 by 70.
    s.okRect = Rect(centre.x - MessageBox::kOkWidth * 0.5f, centre.y - MessageBox::kPlateHeight * 0.5f + 25.0f,
                    MessageBox::kOkWidth, MessageBox::kOkHeight);
    ColorRect* ok = ColorRect::create({70, 140, 220}, 255, s.okRect.size);
    ok->setName("ok");
    ok->setPosition(s.okRect.origin);
    overlay->addChild(ok, 1);
    Label* okText = Label::createWithTTF("OK", kFontFile, 32.0f);
    okText->setPosition(s.okRect.midX(), s.okRect.midY());
    overlay->addChild(okText, 2);

    if (s.overlay)
    {
        s.overlay->removeFromParentAndCleanup(true);
    }
    s.overlay = overlay;
}

// Keeps the overlay in whatever scene is running (a scene change would otherwise leave it
// behind in the scene that went away).
void attachOverlay()
{
    State& s = state();
    if (!s.overlay)
    {
        return;
    }
    Scene* running = Director::getInstance()->getRunningScene();
    // Also true when there is neither a parent nor a running scene, and then there is nothing to
    // move.
    if (s.overlay->getParent() == running)
    {
        return;
    }
    if (s.overlay->getParent())
    {
        // No cleanup here, because the same overlay is about to be used again in another scene.
        // With no running scene it stays detached, held by State, and the next frame tries again.
        s.overlay->removeFromParentAndCleanup(false);
    }
    if (running)
    {
        running->addChild(s.overlay.get(), kOverlayZ);
    }
}

void closeOverlay()
{
    State& s = state();
    if (s.overlay)
    {
        s.overlay->removeFromParentAndCleanup(true);
        s.overlay.reset();
    }
    // Forgets a press begun on the box that closes. If the back key closes it while a finger rests
    // on OK, lifting that finger does not dismiss the next box, whose button is in the same place.
    s.okPressed = false;
}

// Listeners and the per-frame check are registered whenever a box comes up, so a Director
// reset (which drops every listener and schedule) cannot leave a box that nothing closes.
void registerInput()
{
    State& s = state();
    Director* director = Director::getInstance();
    if (!s.touchListener)
    {
        s.touchListener = EventListenerTouchOneByOne::create();
        s.touchListener->setSwallowTouches(true);
        s.touchListener->onTouchBegan = [](Touch* touch, Event*)
        {
            State& st = state();
            if (st.open.empty())
            {
                // The listener stays registered after the last box closes, so with an empty queue
                // it must decline the touch for others to get it.
                return false;
            }
            st.okPressed = st.okRect.containsPoint(touch->getLocation());
            // Claims touches outside the button too, which together with swallowing is what makes
            // the box modal.
            return true;
        };
        s.touchListener->onTouchEnded = [](Touch* touch, Event*)
        {
            State& st = state();
            // Both ends of the touch must be on the button: sliding onto OK or off it before
            // lifting does not dismiss.
            const bool press = st.okPressed && st.okRect.containsPoint(touch->getLocation());
            st.okPressed = false;
            if (press)
            {
                MessageBox::dismiss();
            }
        };
        s.touchListener->onTouchCancelled = [](Touch*, Event*) { state().okPressed = false; };
    }
    if (!s.keyListener)
    {
        s.keyListener = EventListenerKeyboard::create();
        s.keyListener->onKeyPressed = [](KeyCode, Event* event)
        {
            if (!state().open.empty())
            {
                event->stopPropagation();
            }
        };
        s.keyListener->onKeyReleased = [](KeyCode key, Event* event)
        {
            if (state().open.empty())
            {
                return;
            }
            event->stopPropagation();
            // The box closes on release, not on press, so the release is still stopped here and
            // does not reach the scene behind as a back key of its own.
            if (key == KeyCode::Back)
            {
                MessageBox::dismiss();
            }
        };
    }
    EventDispatcher* dispatcher = director->getEventDispatcher();
    for (EventListener* listener :
         {static_cast<EventListener*>(s.touchListener.get()), static_cast<EventListener*>(s.keyListener.get())})
    {
        // The listener objects survive a Director reset in State but are no longer registered, so
        // they are added again; ones still registered are not added twice.
        if (!listener->isRegistered())
        {
            dispatcher->addEventListenerWithFixedPriority(listener, kListenerPriority);
        }
    }
    Scheduler* scheduler = director->getScheduler();
    if (!scheduler->isUpdateScheduled(&s))
    {
        scheduler->scheduleUpdate(
            &s, [](float) { attachOverlay(); }, Scheduler::kSystemPriority + 1);
    }
}

} // namespace

void MessageBox::show(const std::string& title, const std::string& text)
{
    State& s = state();
    log("MessageBox: %s: %s", title.c_str(), text.c_str());
    Record record{title, text, Director::getInstance()->getTotalFrames()};
    s.shown.push_back(record);
    s.open.push_back(std::move(record));
    registerInput();
    // Only the first box in an empty queue is drawn now. Later ones wait for dismiss to reach
    // them.
    if (s.open.size() == 1)
    {
        buildOverlay();
        attachOverlay();
    }
}

bool MessageBox::isShowing()
{
    return !state().open.empty();
}

const MessageBox::Record* MessageBox::current()
{
    const State& s = state();
    return s.open.empty() ? nullptr : &s.open.front();
}

size_t MessageBox::pendingCount()
{
    const State& s = state();
    // The box on screen is not counted, and the empty case is handled apart because 0 - 1 would
    // wrap around to a huge size_t.
    return s.open.empty() ? 0 : s.open.size() - 1;
}

void MessageBox::dismiss()
{
    State& s = state();
    if (s.open.empty())
    {
        return;
    }
    s.open.pop_front();
    // Runs after the pop, which ends the lifetime of the front record: a pointer from current must
    // not be used past this call.
    closeOverlay();
    if (!s.open.empty())
    {
        buildOverlay();
        attachOverlay();
    }
}

void MessageBox::dismissAll()
{
    state().open.clear();
    closeOverlay();
}

void MessageBox::tearDown()
{
    State& s = state();
    s.open.clear();
    s.shown.clear();
    closeOverlay();
    // Returning here also avoids asking for the Director when there is nothing to remove from it.
    if (!s.touchListener && !s.keyListener)
    {
        // Never shown since the last teardown: nothing of it is with the Director.
        return;
    }
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    for (EventListener* listener :
         {static_cast<EventListener*>(s.touchListener.get()), static_cast<EventListener*>(s.keyListener.get())})
    {
        if (listener != nullptr && listener->isRegistered())
        {
            dispatcher->removeEventListener(listener);
        }
    }
    s.touchListener.reset();
    s.keyListener.reset();
    director->getScheduler()->unscheduleUpdate(&s);
}

const std::vector<MessageBox::Record>& MessageBox::shown()
{
    return state().shown;
}

std::vector<MessageBox::Record> MessageBox::takeShown()
{
    std::vector<Record> taken;
    // The swap hands over the entries without copying them and leaves the log empty.
    taken.swap(state().shown);
    return taken;
}

void MessageBox::clearShown()
{
    state().shown.clear();
}

Node* MessageBox::getOverlay()
{
    return state().overlay.get();
}

Rect MessageBox::getOkButtonRect()
{
    // Keeps the last box's rectangle after it closes, so it is meaningful only while isShowing is
    // true.
    return state().okRect;
}

} // namespace engine
