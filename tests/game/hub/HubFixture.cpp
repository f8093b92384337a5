#include "HubFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

void HubFixture::SetUp()
{
    std::random_device seed;
    m_dir = std::filesystem::temp_directory_path() / ("rovastel-hub-" + std::to_string(seed()));
    std::filesystem::create_directories(m_dir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(m_dir.string());
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    files->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
    engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());

    engine::setLogToStderr(false);
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    engine::AudioEngine::getInstance()->setEffectsVolume(1.0f);
    engine::AudioEngine::getInstance()->getSoundLog().clear();
}

void HubFixture::TearDown()
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(nullptr);
    // Loads a test left running finish here, with nobody listening.
    engine::TextureCache::getInstance()->waitForLoader();
    engine::TextureCache::getInstance()->pollAsyncResults();
    engine::AutoreleasePool::shared().clear();
    engine::SettingsStore::getInstance()->close();
    engine::setLogSink({});
    engine::setLogToStderr(true);
    std::filesystem::remove_all(m_dir);
}

void HubFixture::run(engine::Scene* scene)
{
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
}

void HubFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}

void HubFixture::seconds(float duration)
{
    frames(static_cast<int>(duration / kFrame + 0.5f));
}

void HubFixture::press(engine::Vec2 point)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, point);
    frames(1);
}

void HubFixture::release(engine::Vec2 point)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, point);
    frames(1);
}

void HubFixture::tap(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, point);
    events->dispatchTouchEnded(0, point);
    frames(1);
}

engine::Vec2 HubFixture::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::vector<std::string> HubFixture::playedEffects()
{
    std::vector<std::string> played;
    for (const engine::SoundLog::Entry& entry : engine::AudioEngine::getInstance()->getSoundLog().take())
    {
        if (entry.what == engine::SoundLog::What::PlayEffect)
        {
            played.push_back(entry.file);
        }
    }
    return played;
}

bool HubFixture::logged(const std::string& part) const
{
    for (const std::string& line : m_log)
    {
        if (line.find(part) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

std::string HubFixture::writable(const std::string& name) const
{
    return (m_dir / name).string();
}

std::string HubFixture::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string HubFixture::asset(const std::string& name)
{
    return readFile(engine::FileUtils::getInstance()->getAssetsRoot() + name);
}
