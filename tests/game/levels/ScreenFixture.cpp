#include "ScreenFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

#include <cstdlib>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
}

void ScreenFixture::SetUp()
{
    TaskFixture::SetUp();
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    engine::FileUtils::getInstance()->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
}

void ScreenFixture::TearDown()
{
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setOpenGLView(nullptr);
    engine::AutoreleasePool::shared().clear();
    TaskFixture::TearDown();
}

void ScreenFixture::run(engine::Scene* scene)
{
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
}

void ScreenFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}

void ScreenFixture::seconds(float duration)
{
    frames(static_cast<int>(duration / kFrame + 0.5f));
}

void ScreenFixture::tap(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, point);
    events->dispatchTouchEnded(0, point);
    frames(1);
}

engine::Node* ScreenFixture::runningRoot()
{
    engine::Director* director = engine::Director::getInstance();
    if (director->isTransitionUnderway())
    {
        return nullptr;
    }
    return director->getRunningScene();
}
