// libFuzzer target for the settings store's readers: the bytes are "settings.sqlite" as a launch
// finds it. The store opens it (using it, moving it aside as damaged and starting afresh, or going
// on in memory), reads every kind of key the game keeps as every type, and then must keep what is
// set: after a damaged file a player's progress goes on through this same store, so a set that
// does not read back is a finding, not only a crash.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/fuzz/game/FuzzFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Keys as the game names them, with a stored value of each type among the seeds, and one never set.
const char* const kKeys[] = {"coins", "LEVEL", "isFirst", "MUSIC", "bestDistance", "bikename", "never-set"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (engine::setLogToStderr(false), true);
    static_cast<void>(quiet);
    // Each input is a fresh launch: nothing set aside by an earlier input may be offered back.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder::path(), ignored))
    {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    engine::FileUtils::getInstance()->setWritablePath(FuzzFolder::path().string());
    const std::string file = FuzzFolder::write("settings.sqlite", data, size);

    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->open(file);
    for (const char* key : kKeys)
    {
        static_cast<void>(store->contains(key));
        static_cast<void>(store->getInt(key, -1) + store->getBool(key, true));
        static_cast<void>(store->getFloat(key, 0.5f));
        static_cast<void>(store->getString(key, "fallback").size());
    }
    store->setInt("coins", 1234);
    store->setString("bikename", "fuzz");
    if (store->getInt("coins") != 1234 || store->getString("bikename") != "fuzz")
    {
        std::abort();
    }
    store->close();
    return 0;
}
