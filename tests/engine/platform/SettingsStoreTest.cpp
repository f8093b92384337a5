#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

using engine::SettingsStore;

namespace
{

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_folder.path() + "settings.sqlite";
        ASSERT_TRUE(store()->open(m_file));
    }
    void TearDown() override
    {
        store()->close();
    }
    static SettingsStore* store()
    {
        return SettingsStore::getInstance();
    }
    void reopen()
    {
        store()->close();
        ASSERT_TRUE(store()->open(m_file));
    }
    // The names in the folder that start with "settings.sqlite.corrupt-".
    std::vector<std::string> asideFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& name : m_folder.entries())
        {
            if (name.rfind("settings.sqlite.corrupt-", 0) == 0)
            {
                names.push_back(name);
            }
        }
        return names;
    }

    TempFolder m_folder;
    std::string m_file;
};

} // namespace

TEST_F(SettingsStoreTest, UnwrittenKeysReadAsDefaultsAndReadsCreateNothing)
{
    EXPECT_EQ(store()->getInt("coins"), 0);
    EXPECT_EQ(store()->getInt("coins", 100), 100);
    EXPECT_FALSE(store()->getBool("isliked"));
    EXPECT_TRUE(store()->getBool("isFirst", true));
    EXPECT_EQ(store()->getFloat("MUSIC"), 0.0f);
    EXPECT_EQ(store()->getFloat("MUSIC", 1.0f), 1.0f);
    EXPECT_EQ(store()->getString("time"), "");
    EXPECT_EQ(store()->getString("time", "fallback"), "fallback");

    reopen();
    for (const char* key : {"coins", "isliked", "isFirst", "MUSIC", "time"})
    {
        EXPECT_FALSE(store()->contains(key)) << key;
    }
    // Once written, the stored value wins over any default, an empty string included.
    store()->setString("time", "");
    store()->setInt("coins", 0);
    EXPECT_EQ(store()->getString("time", "fallback"), "");
    EXPECT_EQ(store()->getInt("coins", 100), 0);
}

// Each value comes back exactly, with its type, after the store is closed and opened again.
// Keys and values that would break SQL pasted into a statement are stored as they are.
TEST_F(SettingsStoreTest, ValuesSurviveReopeningExactly)
{
    const std::string injection = "x'); DROP TABLE settings; --";
    const std::string unicode = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93";
    store()->setInt("max", INT_MAX);
    store()->setInt("min", INT_MIN);
    store()->setInt("overwritten", 1);
    store()->setInt("overwritten", -2);
    store()->setBool("on", true);
    store()->setBool("off", false);
    store()->setFloat("tenth", 0.1f);
    store()->setFloat("tiny", std::numeric_limits<float>::denorm_min());
    store()->setFloat("big", -std::numeric_limits<float>::max());
    store()->setString(injection, injection);
    store()->setString("unicode", unicode);
    store()->setString("nul inside", std::string("a\0b", 3));

    reopen();
    EXPECT_EQ(store()->getInt("max"), INT_MAX);
    EXPECT_EQ(store()->getInt("min"), INT_MIN);
    EXPECT_EQ(store()->getInt("overwritten"), -2);
    EXPECT_TRUE(store()->getBool("on", false));
    EXPECT_FALSE(store()->getBool("off", true));
    EXPECT_EQ(store()->getFloat("tenth"), 0.1f);
    EXPECT_EQ(store()->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store()->getFloat("big"), -std::numeric_limits<float>::max());
    EXPECT_EQ(store()->getString(injection), injection);
    EXPECT_EQ(store()->getString("unicode"), unicode);
    EXPECT_EQ(store()->getString("nul inside"), std::string("a\0b", 3));
    EXPECT_EQ(store()->getInt("x"), 0);
}

TEST_F(SettingsStoreTest, ValueOfAnotherTypeReadsThroughConversion)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> set;
        int asInt;
        bool asBool;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"float 3.75", [](const std::string& k) { store()->setFloat(k, 3.75f); }, 3, true, 3.75f, "3.75"},
        {"float -3.75", [](const std::string& k) { store()->setFloat(k, -3.75f); }, -3, true, -3.75f, "-3.75"},
        {"float beyond int", [](const std::string& k) { store()->setFloat(k, 1e10f); }, INT_MAX, true, 1e10f,
         "1e+10"},
        {"bool true", [](const std::string& k) { store()->setBool(k, true); }, 1, true, 1.0f, "1"},
        {"int 0", [](const std::string& k) { store()->setInt(k, 0); }, 0, false, 0.0f, "0"},
        {"int -5", [](const std::string& k) { store()->setInt(k, -5); }, -5, true, -5.0f, "-5"},
        {"numeric text", [](const std::string& k) { store()->setString(k, "12.5"); }, 12, true, 12.5f, "12.5"},
        {"other text", [](const std::string& k) { store()->setString(k, "abc"); }, 0, false, 0.0f, "abc"},
        {"text true", [](const std::string& k) { store()->setString(k, "true"); }, 0, true, 0.0f, "true"},
        // No float holds it: read as a float it gives the fallback.
        {"text beyond float", [](const std::string& k) { store()->setString(k, "-1e300"); }, INT_MIN, true, 99.0f,
         "-1e300"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(c.name);
        EXPECT_EQ(store()->getInt(c.name, 99), c.asInt);
        EXPECT_EQ(store()->getBool(c.name, !c.asBool), c.asBool);
        EXPECT_FLOAT_EQ(store()->getFloat(c.name, 99.0f), c.asFloat);
        EXPECT_EQ(store()->getString(c.name, "fallback"), c.asString);
    }
}

TEST_F(SettingsStoreTest, NonFiniteFloatIsRefusedAndTheOldValueKept)
{
    store()->setFloat("MUSIC", 0.5f);
    LogCapture logged;
    store()->setFloat("MUSIC", std::numeric_limits<float>::quiet_NaN());
    store()->setFloat("MUSIC", std::numeric_limits<float>::infinity());
    store()->setFloat("SOUND", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(logged.lines().size(), 3u);
    EXPECT_EQ(store()->getFloat("MUSIC"), 0.5f);
    EXPECT_FALSE(store()->contains("SOUND"));
}

// A child process sets values of every type as fast as it can and reports each set that has
// returned over a pipe; it is killed with SIGKILL at a random point. Every reported set must be
// in the store afterwards. One key is overwritten again and again: it must hold the last
// reported value, or the next one when that set finished but was not reported yet.
TEST_F(SettingsStoreTest, EverySetThatReturnedSurvivesSigkill)
{
    store()->close();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int killAfter = std::uniform_int_distribution<int>(500, 4000)(random);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(report[0]);
        SettingsStore* childStore = SettingsStore::getInstance();
        childStore->open(m_file);
        for (int i = 0; i < 10000000; ++i)
        {
            const std::string key = "k" + std::to_string(i);
            switch (i % 5)
            {
            case 0:
                childStore->setInt(key, i * 3);
                break;
            case 1:
                childStore->setBool(key, i % 2 == 1);
                break;
            case 2:
                childStore->setFloat(key, static_cast<float>(i) * 0.5f);
                break;
            case 3:
                childStore->setString(key, "value " + key);
                break;
            default:
                childStore->setInt("counter", i);
                break;
            }
            if (::write(report[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            {
                ::_exit(2);
            }
        }
        ::_exit(0);
    }

    ::close(report[1]);
    std::vector<int> reported;
    int value = 0;
    while (::read(report[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    {
        reported.push_back(value);
        if (static_cast<int>(reported.size()) == killAfter)
        {
            ::kill(child, SIGKILL);
        }
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
    ASSERT_GE(static_cast<int>(reported.size()), killAfter);

    LogCapture logged;
    ASSERT_TRUE(store()->open(m_file));
    EXPECT_TRUE(logged.lines().empty()) << logged.lines().front();
    int lastCounter = -1;
    int failures = 0;
    for (const int i : reported)
    {
        const std::string key = "k" + std::to_string(i);
        bool ok = true;
        switch (i % 5)
        {
        case 0:
            ok = store()->getInt(key, -1) == i * 3;
            break;
        case 1:
            ok = store()->contains(key) && store()->getBool(key) == (i % 2 == 1);
            break;
        case 2:
            ok = store()->getFloat(key, -1.0f) == static_cast<float>(i) * 0.5f;
            break;
        case 3:
            ok = store()->getString(key) == "value " + key;
            break;
        default:
            lastCounter = i;
            break;
        }
        if (!ok && ++failures <= 5)
        {
            ADD_FAILURE() << "set " << i << " reported but missing";
        }
    }
    const int next = reported.back() + 1;
    const int counter = store()->getInt("counter", -1);
    EXPECT_TRUE(counter == lastCounter || (next % 5 == 4 && counter == next))
        << "counter " << counter << ", last reported " << lastCounter;
    EXPECT_EQ(failures, 0);
}

// A damaged file is moved aside as it is (for a later look), and a fresh store takes its place.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndAFreshStoreWorks)
{
    for (int i = 0; i < 400; ++i)
    {
        store()->setString("key " + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
    store()->close();
    const std::string healthy = m_folder.read("settings.sqlite");
    ASSERT_GT(healthy.size(), 40000u);

    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise)
    {
        c = static_cast<char>(random());
    }
    std::string damagedPages = healthy;
    for (size_t i = 4096; i < 4096 * 4; ++i)
    {
        damagedPages[i] = static_cast<char>(random());
    }
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"random bytes", noise},
        {"cut in half", healthy.substr(0, healthy.size() / 2)},
        {"header only", healthy.substr(0, 100)},
        {"pages overwritten", damagedPages},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : asideFiles())
        {
            std::filesystem::remove(m_folder.path() + name);
        }
        m_folder.write("settings.sqlite", c.bytes);

        LogCapture logged;
        EXPECT_TRUE(store()->open(m_file));
        EXPECT_TRUE(logged.contains("moved aside"));
        const std::vector<std::string> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(m_folder.read(aside.front()), c.bytes);

        EXPECT_FALSE(store()->contains("key 0"));
        store()->setInt("coins", 250);
        reopen();
        EXPECT_EQ(store()->getInt("coins"), 250);
        store()->close();
    }
}

// Damage that appears while the store is open shows when a read or a set reaches a page that is
// no longer cached. A read yields its fallback; a set goes into the fresh store that replaces the
// damaged one, which is moved aside; the game carries on with it.
TEST_F(SettingsStoreTest, DamageFoundWhileOpenMovesTheStoreAsideAndCarriesOn)
{
    // Several times more data than SQLite keeps cached, so most pages are read from the file.
    const std::string filler(2000, 'x');
    auto fillAndDamage = [&] {
        for (int i = 0; i < 4000; ++i)
        {
            store()->setString("key " + std::to_string(i), filler);
        }
        reopen();
        std::fstream file(m_file, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        std::mt19937 random(11);
        const auto size = std::filesystem::file_size(m_file);
        for (auto i = 4096u; i < size; ++i)
        {
            file.put(static_cast<char>(random()));
        }
    };

    {
        SCOPED_TRACE("read");
        fillAndDamage();
        LogCapture logged;
        int fallbacks = 0;
        for (int i = 0; i < 4000 && !logged.contains("moved aside"); ++i)
        {
            fallbacks += store()->getString("key " + std::to_string(i), "lost") == "lost" ? 1 : 0;
        }
        ASSERT_TRUE(logged.contains("moved aside"));
        EXPECT_EQ(fallbacks, 1);
        EXPECT_EQ(asideFiles().size(), 1u);
        store()->setInt("coins", 300);
        reopen();
        EXPECT_EQ(store()->getInt("coins"), 300);
        EXPECT_FALSE(store()->contains("key 1"));
    }
    {
        SCOPED_TRACE("set");
        fillAndDamage();
        LogCapture logged;
        store()->setString("key 0", "kept");
        ASSERT_TRUE(logged.contains("moved aside"));
        EXPECT_EQ(asideFiles().size(), 2u);
        reopen();
        EXPECT_EQ(store()->getString("key 0"), "kept");
        EXPECT_FALSE(store()->contains("key 1"));
    }
}

// A store whose pages all read but whose keys are out of order (here "bikename" bent into
// "coinsame", between "bestDistance" and "coins") misses keys on lookup, so a set adds a row that
// a read may not find. It goes aside as damaged, and its rows come back in order: nothing of the
// player's progress is lost, and every set reads back, also after reopening.
TEST_F(SettingsStoreTest, KeysOutOfOrderAreTakenBackInOrder)
{
    store()->close();
    std::filesystem::copy_file(ROVASTEL_SOURCE_DIR "/tests/fuzz/settings-store/keys-out-of-order.sqlite", m_file,
                               std::filesystem::copy_options::overwrite_existing);
    LogCapture logged;
    ASSERT_TRUE(store()->open(m_file));
    EXPECT_TRUE(logged.contains("moved aside")) << logged.all();
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(store()->getInt("coins"), 250);
    EXPECT_EQ(store()->getInt("LEVEL"), 3);
    EXPECT_EQ(store()->getString("coinsame"), "improvebike_2");
    store()->setInt("coins", 1234);
    store()->setString("bikename", "fuzz");
    EXPECT_EQ(store()->getInt("coins"), 1234);
    reopen();
    EXPECT_EQ(store()->getInt("coins"), 1234);
    EXPECT_EQ(store()->getString("bikename"), "fuzz");
    EXPECT_FLOAT_EQ(store()->getFloat("MUSIC"), 0.75f);
}

// A store file that is there but empty lost what it held: the game starts afresh in it and says so,
// naming the file. A write-ahead log left beside it goes aside with it rather than being deleted by
// SQLite. A store that was never made starts fresh without a word.
TEST_F(SettingsStoreTest, EmptyStoreFileIsReportedAsLostAndStartsFresh)
{
    store()->setInt("coins", 900);
    store()->close();
    struct Case
    {
        const char* name;
        std::string wal; // bytes of a "-wal" file beside the empty store, if any
        size_t asideFiles;
    };
    const Case cases[] = {
        {"empty file alone", "", 0},
        {"empty file beside a write-ahead log", std::string(3000, 'w'), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : m_folder.entries())
        {
            std::filesystem::remove(m_folder.path() + name);
        }
        m_folder.write("settings.sqlite", "");
        if (!c.wal.empty())
        {
            m_folder.write("settings.sqlite-wal", c.wal);
        }

        LogCapture logged;
        ASSERT_TRUE(store()->open(m_file));
        EXPECT_TRUE(logged.contains(m_file + " is empty")) << (logged.lines().empty() ? "" : logged.lines().front());
        EXPECT_EQ(asideFiles().size(), c.asideFiles);
        if (!c.wal.empty())
        {
            EXPECT_TRUE(logged.contains("moved aside"));
            for (const std::string& name : asideFiles())
            {
                if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0)
                {
                    EXPECT_EQ(m_folder.read(name), c.wal) << "the log is kept as it was";
                }
            }
        }
        EXPECT_EQ(store()->getInt("coins", -1), -1);
        store()->setInt("coins", 40);
        store()->close();

        // The fresh store is an ordinary one from then on: no second report.
        logged.clear();
        ASSERT_TRUE(store()->open(m_file));
        EXPECT_EQ(store()->getInt("coins"), 40);
        EXPECT_TRUE(logged.lines().empty()) << logged.lines().front();
        store()->close();
    }

    LogCapture logged;
    ASSERT_TRUE(store()->open(m_folder.path() + "new.sqlite"));
    EXPECT_TRUE(logged.lines().empty()) << logged.lines().front();
}

namespace
{

// Runs `body` in a child process with a mount namespace of its own, in which `folder` is a fresh
// tmpfs of `bytes` bytes: a real disk that can be filled, or made read-only, without touching the
// machine's. The child's exit code (0 when `body` passed); kNoNamespace when the process may not
// mount (not root), so the caller skips.
constexpr int kNoNamespace = 77;

int inPrivateTmpfs(const std::string& folder, size_t bytes, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
        {
            ::_exit(kNoNamespace);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Fills the file system holding `folder` to the last byte.
void fill(const std::string& folder)
{
    std::ofstream filler(folder + "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
    {
    }
    for (int i = 0; i < 64; ++i)
    {
        std::ofstream(folder + "small" + std::to_string(i)) << 'x';
    }
}

} // namespace

// A store that cannot be opened for a reason other than damage may hold the player's whole
// progress: it is left as it is (no copy aside, not one byte changed), the launch goes on in
// memory and says why, and the next launch, the cause gone, finds everything.
TEST_F(SettingsStoreTest, SoundStoreThatCannotBeOpenedIsLeftAsItIsForTheNextLaunch)
{
    store()->setInt("coins", 1234);
    store()->setString("time", "5 rides");
    store()->close();
    const std::string before = m_folder.read("settings.sqlite");

    // Each case makes the cause, checks the launch against it, then takes the cause away: the
    // code of a step that failed, 0 when all passed.
    auto launchAgainst = [&](const std::function<void()>& cause, const std::function<void()>& cure) -> int
    {
        cause();
        LogCapture logged;
        if (store()->open(m_file))
        {
            return 1;
        }
        if (store()->openFailure().empty() || !logged.contains(m_file) || !logged.contains("left as it is"))
        {
            return 2;
        }
        if (store()->getInt("coins", -1) != -1)
        {
            return 3; // not the file's values: the launch runs in memory
        }
        store()->setInt("coins", 1); // kept in memory only
        store()->close();
        if (!asideFiles().empty() || m_folder.read("settings.sqlite") != before)
        {
            return 4;
        }
        cure();
        if (!store()->open(m_file) || !store()->openFailure().empty() || store()->getInt("coins") != 1234 ||
            store()->getString("time") != "5 rides")
        {
            return 5;
        }
        store()->close();
        return 0;
    };

    {
        SCOPED_TRACE("a folder where the write-ahead log belongs");
        const std::string wal = m_file + "-wal";
        EXPECT_EQ(launchAgainst([&] { std::filesystem::create_directory(wal); },
                                [&] { std::filesystem::remove(wal); }),
                  0);
    }
    if (::geteuid() != 0)
    {
        SCOPED_TRACE("a read-only folder");
        const std::string folder = m_folder.path();
        EXPECT_EQ(launchAgainst([&] { ::chmod(folder.c_str(), 0555); }, [&] { ::chmod(folder.c_str(), 0755); }), 0);
    }

    // A full disk and a read-only one, for real, on a small file system of its own.
    const std::string disk = m_folder.path() + "disk/";
    std::filesystem::create_directory(disk);
    const int code = inPrivateTmpfs(disk, 2 << 20,
                                    [&]
                                    {
                                        m_file = disk + "settings.sqlite";
                                        if (!store()->open(m_file))
                                        {
                                            return 10;
                                        }
                                        store()->setInt("coins", 1234);
                                        store()->setString("time", "5 rides");
                                        store()->close();
                                        const std::string saved = m_folder.read("disk/settings.sqlite");
                                        auto asideOnDisk = [&]
                                        {
                                            for (const auto& entry : std::filesystem::directory_iterator(disk))
                                            {
                                                if (entry.path().filename().string().find("corrupt") != std::string::npos)
                                                {
                                                    return true;
                                                }
                                            }
                                            return false;
                                        };
                                        // The full disk.
                                        fill(disk);
                                        LogCapture logged;
                                        if (store()->open(m_file) || store()->openFailure().empty())
                                        {
                                            return 11;
                                        }
                                        store()->close();
                                        if (asideOnDisk() || m_folder.read("disk/settings.sqlite") != saved)
                                        {
                                            return 12;
                                        }
                                        std::filesystem::remove(disk + "filler");
                                        if (!store()->open(m_file) || store()->getInt("coins") != 1234)
                                        {
                                            return 13;
                                        }
                                        store()->close();
                                        // The read-only disk.
                                        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                                        {
                                            return 14;
                                        }
                                        if (store()->open(m_file) || store()->openFailure().empty())
                                        {
                                            return 15;
                                        }
                                        store()->close();
                                        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr) != 0 ||
                                            asideOnDisk() || !store()->open(m_file) || store()->getInt("coins") != 1234)
                                        {
                                            return 16;
                                        }
                                        store()->close();
                                        return 0;
                                    });
    if (code == kNoNamespace)
    {
        GTEST_SKIP() << "a full and a read-only disk need a mount namespace (root)";
    }
    EXPECT_EQ(code, 0);
}

// A store set aside is given back when the store opens with nothing in it: the newest copy that
// reads whole (a damaged one never comes back), with a log line. The copies stay where they are.
TEST_F(SettingsStoreTest, NewestReadableCopySetAsideComesBackToAStoreWithNothingInIt)
{
    auto storeWithCoins = [&](int coins) {
        store()->open(m_folder.path() + "make.sqlite");
        store()->setInt("coins", coins);
        store()->close();
        const std::string bytes = m_folder.read("make.sqlite");
        std::filesystem::remove(m_folder.path() + "make.sqlite");
        return bytes;
    };
    const std::string older = storeWithCoins(100);
    const std::string newer = storeWithCoins(500);
    const std::string newest = storeWithCoins(900);
    std::mt19937 random(3);
    std::string noise(8192, '\0');
    for (char& c : noise)
    {
        c = static_cast<char>(random());
    }
    store()->close();

    struct Case
    {
        const char* name;
        std::function<void()> mainStore; // what is at the store's own name
        int coins;                      // what the store reads afterwards
    };
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(m_file); }, 500},
        {"empty", [&] { m_folder.write("settings.sqlite", ""); }, 500},
        {"not a database", [&] { m_folder.write("settings.sqlite", noise); }, 500},
        {"holding progress of its own", [&] {
             store()->open(m_file);
             store()->setInt("coins", 42);
             store()->close();
         }, 42},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : m_folder.entries())
        {
            std::filesystem::remove_all(m_folder.path() + name);
        }
        m_folder.write("settings.sqlite.corrupt-20250101-000000", older);
        m_folder.write("settings.sqlite.corrupt-20260101-000000", newer);
        m_folder.write("settings.sqlite.corrupt-20260101-000000-2", noise);
        m_folder.write("settings.sqlite.corrupt-20270101-000000", noise);
        m_folder.write("settings.sqlite.corrupt-20270101-000000-wal", newest); // a log file, not a copy
        c.mainStore();

        LogCapture logged;
        ASSERT_TRUE(store()->open(m_file));
        EXPECT_EQ(store()->getInt("coins"), c.coins) << logged.all();
        EXPECT_EQ(logged.contains("restored them from " + m_file + ".corrupt-20260101-000000"), c.coins == 500)
            << logged.all();
        store()->close();
        EXPECT_EQ(m_folder.read("settings.sqlite.corrupt-20260101-000000"), newer);
        ASSERT_TRUE(store()->open(m_file));
        EXPECT_EQ(store()->getInt("coins"), c.coins) << "kept after the restore";
        store()->close();
    }
}

// With nowhere to keep a file, the store still works for the rest of the process.
TEST_F(SettingsStoreTest, StoreThatCannotBeCreatedKeepsValuesInMemory)
{
    LogCapture logged;
    EXPECT_FALSE(store()->open(m_folder.path() + "no such folder/settings.sqlite"));
    EXPECT_TRUE(logged.contains("in memory"));
    store()->setInt("coins", 7);
    EXPECT_EQ(store()->getInt("coins", 100), 7);
    EXPECT_EQ(store()->getInt("LEVEL", 3), 3);

    // No name at all: in memory too, and nothing appears in the current folder.
    const auto before = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
    EXPECT_FALSE(store()->open(""));
    store()->setBool("tutorial", true);
    EXPECT_TRUE(store()->getBool("tutorial"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), before);
}

TEST_F(SettingsStoreTest, FirstUseOpensTheDefaultFileInTheWritableFolder)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(m_folder.path() + "data");
    store()->close();

    store()->setInt("coins", 120);
    EXPECT_EQ(store()->path(), m_folder.path() + "data/settings.sqlite");
    store()->close();
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() + "data/settings.sqlite"));
    EXPECT_EQ(store()->getInt("coins"), 120);

    files->setWritablePath(oldWritable);
}
