#include "StoreFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <random>

void StoreFixture::SetUp()
{
    std::random_device seed;
    m_dir = std::filesystem::temp_directory_path() / ("rovastel-store-" + std::to_string(seed()));
    std::filesystem::create_directories(m_dir);
    engine::setLogToStderr(false);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    files->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
    files->setWritablePath(m_dir.string());
    engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());
    engine::MessageBox::dismissAll();
    engine::MessageBox::clearShown();
    engine::Random::shared().seed(engine::Random::kDefaultSeed);

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
}

void StoreFixture::TearDown()
{
    engine::MessageBox::dismissAll();
    engine::MessageBox::clearShown();
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setOpenGLView(nullptr);
    engine::AutoreleasePool::shared().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SettingsStore::getInstance()->close();
    engine::setLogToStderr(true);
    std::filesystem::remove_all(m_dir);
}

void StoreFixture::run(engine::Scene* scene)
{
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
}

void StoreFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrameSeconds);
    }
}

void StoreFixture::seconds(float duration)
{
    frames(static_cast<int>(duration / kFrameSeconds + 0.5f));
}

void StoreFixture::tap(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, point);
    events->dispatchTouchEnded(0, point);
    frames(1);
}

engine::Vec2 StoreFixture::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void StoreFixture::tapNode(const engine::Node* node)
{
    tap(centreOf(node));
}

void StoreFixture::backKey()
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::KeyCode::Back, true);
    events->dispatchKey(engine::KeyCode::Back, false);
    frames(1);
}

std::string StoreFixture::textureOf(const engine::Node* node)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}
