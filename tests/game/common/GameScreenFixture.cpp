/*
 * Points the process-wide engine objects at one test's own folder and undoes that in reverse, with
 * the Director started last and stopped first.
 */
#include "GameScreenFixture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <random>
#include <utility>

GameScreenFixture::GameScreenFixture(std::string suite) : m_suite(std::move(suite)) {}

void GameScreenFixture::SetUp()
{
    std::random_device seed;
    m_dir = std::filesystem::temp_directory_path() / ("rovastel-" + m_suite + "-" + std::to_string(seed()));
    std::filesystem::create_directories(m_dir);
    engine::setLogToStderr(false);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(shippedAssets());
    files->setWritablePath(m_dir.string());
    engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());
    startDirector();
}

void GameScreenFixture::TearDown()
{
    // Scenes are dropped while the settings store is still open, and the folder is removed last,
    // once the database inside it is closed.
    stopDirector();
    engine::SettingsStore::getInstance()->close();
    engine::setLogToStderr(true);
    std::filesystem::remove_all(m_dir);
}
