/*
 * Adds log capture and sound checks to the base fixture, with helpers that read back written files
 * and shipped assets.
 */
#include "HubFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <fstream>
#include <sstream>

HubFixture::HubFixture() : GameScreenFixture("hub") {}

void HubFixture::SetUp()
{
    // Set before the base set-up, so that lines logged while the Director starts are collected
    // too.
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    GameScreenFixture::SetUp();
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    engine::AudioEngine::getInstance()->setEffectsVolume(1.0f);
    engine::AudioEngine::getInstance()->getSoundLog().clear();
}

void HubFixture::TearDown()
{
    GameScreenFixture::TearDown();
    // The sink points at this fixture, so it must go before the fixture does; until here it still
    // catches tear-down lines.
    engine::setLogSink({});
}

std::vector<std::string> HubFixture::playedEffects()
{
    std::vector<std::string> played;
    // Taking the entries empties the log, so preloads and music found here are dropped, not kept
    // for a later call.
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
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string HubFixture::asset(const std::string& name)
{
    return readFile(engine::FileUtils::getInstance()->getAssetsRoot() + name);
}
