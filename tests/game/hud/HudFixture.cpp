#include "HudFixture.h"

#include "Classes/HudLayer.h"
#include "Classes/ListManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/MenuItemSprite.h"

#include <cstdlib>
#include <random>
#include <string>

ScaledClock::ScaledClock(engine::Node* parent)
{
    node = engine::Node::create();
    parent->addChild(node);
    node->schedule([this](float dt) { seconds += dt; }, "clock");
}

void HudFixture::SetUp()
{
    std::random_device seed;
    m_dir = std::filesystem::temp_directory_path() / ("rovastel-hud-" + std::to_string(seed()));
    std::filesystem::create_directories(m_dir);
    engine::setLogToStderr(false);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    files->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
    files->setWritablePath(m_dir.string());
    engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());
    ListManager::getInstance()->reset(files->getValueMapFromFile(files->fullPathForFilename("Difficult.plist")),
                                      "Difficult");

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
}

void HudFixture::TearDown()
{
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setOpenGLView(nullptr);
    engine::AutoreleasePool::shared().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SettingsStore::getInstance()->close();
    engine::setLogToStderr(true);
    std::filesystem::remove_all(m_dir);
}

void HudFixture::run(engine::Scene* scene)
{
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
}

HudLayer* HudFixture::runHud()
{
    engine::Scene* scene = engine::Scene::create();
    HudLayer* hud = HudLayer::create();
    scene->addChild(hud);
    run(scene);
    return hud;
}

void HudFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrameSeconds);
    }
}

void HudFixture::seconds(float duration)
{
    frames(static_cast<int>(duration / kFrameSeconds + 0.5f));
}

void HudFixture::tap(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, point);
    events->dispatchTouchEnded(0, point);
    frames(1);
}

engine::Vec2 HudFixture::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void HudFixture::tapNode(const engine::Node* node)
{
    tap(centreOf(node));
}

void HudFixture::pauseGame(HudLayer* hud)
{
    tapNode(hud->pauseButton);
    for (int i = 0; i < 120 && !engine::Director::getInstance()->isPaused(); ++i)
    {
        frames(1);
    }
    ASSERT_TRUE(engine::Director::getInstance()->isPaused());
}
