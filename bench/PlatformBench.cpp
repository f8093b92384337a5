// Costs of the platform layer, each as a ratio to the floor it stands on, measured in the
// same run so a busy machine moves both sides alike:
//   - a settings-store set (one SQLite transaction in WAL mode with synchronous=FULL) against a
//     plain 100-byte write followed by fdatasync on the same file system;
//   - a batch of seven keys saved together against the same seven sets one at a time;
//   - Plist::parse of the shipped segment library (depth check, libplist's parse, conversion into
//     engine values) against libplist's parse of the same bytes alone.
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string temporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rovastel-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) + "/" : std::string();
}

void SettingsSetAgainstFlushedWrite(benchmark::State& state)
{
    const std::string folder = temporaryFolder();
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->open(folder + "settings.sqlite");
    const int fd = ::open((folder + "floor.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string bytes(100, 'x');

    double setSeconds = 0.0;
    double floorSeconds = 0.0;
    long long sets = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        store->setInt("coins", static_cast<int>(sets));
        setSeconds += secondsSince(start);

        const auto floorStart = Clock::now();
        benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
        ::fdatasync(fd);
        floorSeconds += secondsSince(floorStart);
        ++sets;
    }
    state.counters["set_us"] = setSeconds / static_cast<double>(sets) * 1e6;
    state.counters["flush_us"] = floorSeconds / static_cast<double>(sets) * 1e6;
    state.counters["set_per_flush"] = setSeconds / floorSeconds;

    ::close(fd);
    store->close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(SettingsSetAgainstFlushedWrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The seven keys of a level-up (the level, three task numbers, three cleared conditions) saved
// together in one transaction, against the same seven saved one set at a time: the batch costs
// one flush where the sets cost seven.
void SettingsBatchAgainstSeparateSets(benchmark::State& state)
{
    const std::string folder = temporaryFolder();
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->open(folder + "settings.sqlite");
    const char* const ints[] = {"LEVEL", "task1", "task2", "task3"};
    const char* const bools[] = {"condition1", "condition2", "condition3"};

    double batchSeconds = 0.0;
    double setsSeconds = 0.0;
    long long rounds = 0;
    for (auto _ : state)
    {
        // Each side writes values the other did not, so neither finds its pages already as
        // they would be (SQLite leaves an unchanged row unwritten).
        const int level = static_cast<int>(2 * rounds);
        const bool cleared = rounds % 2 == 0;
        engine::SettingsStore::Batch batch;
        for (const char* key : ints)
        {
            batch.emplace_back(key, engine::Value(level));
        }
        for (const char* key : bools)
        {
            batch.emplace_back(key, engine::Value(cleared));
        }
        const auto start = Clock::now();
        benchmark::DoNotOptimize(store->setTogether(batch));
        batchSeconds += secondsSince(start);

        const auto setsStart = Clock::now();
        for (const char* key : ints)
        {
            store->setInt(key, level + 1);
        }
        for (const char* key : bools)
        {
            store->setBool(key, !cleared);
        }
        setsSeconds += secondsSince(setsStart);
        ++rounds;
    }
    state.counters["batch_us"] = batchSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["sets_us"] = setsSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["batch_per_sets"] = batchSeconds / setsSeconds;

    store->close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(SettingsBatchAgainstSeparateSets)->Iterations(500)->Unit(benchmark::kMicrosecond);

void PlistParseAgainstLibplist(benchmark::State& state)
{
    const std::optional<std::string> bytes =
        engine::FileUtils::getInstance()->getDataFromFile(ROVASTEL_SOURCE_DIR "/assets/Difficult.plist");
    if (!bytes)
    {
        state.SkipWithError("assets/Difficult.plist not found");
        return;
    }
    double oursSeconds = 0.0;
    double libplistSeconds = 0.0;
    long long parses = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(engine::Plist::parse(*bytes));
        oursSeconds += secondsSince(start);

        const auto floorStart = Clock::now();
        plist_t root = nullptr;
        plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
        libplistSeconds += secondsSince(floorStart);
        ++parses;
    }
    state.counters["bytes"] = static_cast<double>(bytes->size());
    state.counters["parse_us"] = oursSeconds / static_cast<double>(parses) * 1e6;
    state.counters["libplist_us"] = libplistSeconds / static_cast<double>(parses) * 1e6;
    state.counters["parse_per_libplist"] = oursSeconds / libplistSeconds;
}
BENCHMARK(PlistParseAgainstLibplist)->Unit(benchmark::kMicrosecond);

} // namespace
