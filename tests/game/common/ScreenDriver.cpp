/*
 * Turns test steps into input events and main-loop passes on the shared Director. Input is
 * dispatched directly, then a pass of fixed length lets the screen react, so timing does not
 * depend on the real clock. A test calls startDirector, then run with a first scene, then the
 * stepping helpers, and stopDirector last.
 */
#include "ScreenDriver.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>

std::string ScreenDriver::shippedAssets()
{
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    return assets ? assets : ROVASTEL_SOURCE_DIR "/assets";
}

void ScreenDriver::startDirector()
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    // The design size equals the view size, so design points and view points coincide at scale 1.
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
}

void ScreenDriver::stopDirector()
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(nullptr);
    // Scenes are dropped before this, so loads finishing now find them gone. Polling after the
    // wait collects those results before the cache is emptied; otherwise they could arrive during
    // the next test.
    engine::TextureCache::getInstance()->waitForLoader();
    engine::TextureCache::getInstance()->pollAsyncResults();
    engine::AutoreleasePool::shared().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
}

void ScreenDriver::run(engine::Scene* scene)
{
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
}

void ScreenDriver::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrameSeconds);
    }
}

void ScreenDriver::seconds(float duration)
{
    // Adding a half before truncating rounds to the nearest frame: 0.22 s is 13.2 frames and runs
    // 13, while less than half a frame runs none.
    frames(static_cast<int>(duration / kFrameSeconds + 0.5f));
}

void ScreenDriver::press(engine::Vec2 point)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, point);
    frames(1);
}

void ScreenDriver::release(engine::Vec2 point)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, point);
    frames(1);
}

void ScreenDriver::tap(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Both events come before the frame, so no frame sees the finger down; use press and release
    // when one must.
    events->dispatchTouchBegan(0, point);
    events->dispatchTouchEnded(0, point);
    frames(1);
}

void ScreenDriver::tapsInOneFrame(const std::vector<engine::Vec2>& points)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (const engine::Vec2& point : points)
    {
        events->dispatchTouchBegan(0, point);
        events->dispatchTouchEnded(0, point);
    }
    frames(1);
}

engine::Vec2 ScreenDriver::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    // Half the content size is the middle in the node's own space, (100, 40) for a 200 by 80 node.
    // The position is read now, so a moving node should have settled first.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void ScreenDriver::tapNode(const engine::Node* node)
{
    tap(centreOf(node));
}

void ScreenDriver::backKey()
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::KeyCode::Back, true);
    events->dispatchKey(engine::KeyCode::Back, false);
    frames(1);
}

void ScreenDriver::backKeysInOneFrame(int count)
{
    // With no frame in between, a second key can arrive before the screen has acted on the first.
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < count; ++i)
    {
        events->dispatchKey(engine::KeyCode::Back, true);
        events->dispatchKey(engine::KeyCode::Back, false);
    }
    frames(1);
}

engine::Scene* ScreenDriver::runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    // Hiding the scene during a transition makes runningLayer give nullptr too, so waitFor keeps
    // stepping until the transition is over.
    return director->isTransitionUnderway() ? nullptr : director->getRunningScene();
}
