#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GameRun.h"

namespace
{

namespace fs = std::filesystem;

// What is done to the file.
enum class Damage
{
    Missing,
    Empty,
    Truncated,   // the first half of its bytes
    RandomBytes, // 4 KiB of seeded noise
    Replaced,    // one piece of the good file replaced by another
};

// Where the file lives: among the assets, or in the writable folder after a first run.
enum class Place
{
    Assets,
    Data,
};

// How far into the game the run goes: each level includes the ones before it.
enum class Reach
{
    Menu,     // the main menu
    Tasks,    // the menu's list of completed tasks
    Settings, // the settings screen
    Store,    // bike selection and the store, a helmet bought
    Ride,     // a ride the autopilot rides for five seconds
    Pause,    // the ride paused and resumed
    Results,  // the ride ended by a back flip, the levels screen, the results
    // A demo ride (--demo) on the second or third bike, which a new player cannot pick yet.
    DemoSecondBike,
    DemoThirdBike,
};

struct Row
{
    const char* name;
    Place place;
    const char* file;
    Damage damage;
    Reach reach;
    const char* from = ""; // for Replaced: the first occurrence of `from` becomes `to`
    const char* to = "";
};

// The table. Every row damages one file; the game must still start, reach the screens of its
// row and name the file in its log, and the saved progress it did not damage must come through.
const Row kRows[] = {
    // The segment library the terrain is built from, as shipped (a first run copies it too).
    {"LibraryAssetMissing", Place::Assets, "Difficult.plist", Damage::Missing, Reach::Ride},
    {"LibraryAssetEmpty", Place::Assets, "Difficult.plist", Damage::Empty, Reach::Ride},
    {"LibraryAssetTruncated", Place::Assets, "Difficult.plist", Damage::Truncated, Reach::Ride},
    {"LibraryAssetNoise", Place::Assets, "Difficult.plist", Damage::RandomBytes, Reach::Ride},
    {"LibraryAssetNotAList", Place::Assets, "Difficult.plist", Damage::Replaced, Reach::Ride,
     "<key>Difficult</key>\n\t<array>", "<key>Difficult</key>\n\t<string>hills</string>\n\t<array>"},
    {"LibraryAssetNoKey", Place::Assets, "Difficult.plist", Damage::Replaced, Reach::Ride, "<key>Difficult</key>",
     "<key>Easy</key>"},
    {"LibraryAssetNaN", Place::Assets, "Difficult.plist", Damage::Replaced, Reach::Ride, "<string>160.00</string>",
     "<string>nan</string>"},
    {"LibraryAssetHuge", Place::Assets, "Difficult.plist", Damage::Replaced, Reach::Ride, "<string>128.00</string>",
     "<string>1e300</string>"},
    {"LibraryAssetNoRoof", Place::Assets, "Difficult.plist", Damage::Replaced, Reach::Ride, "<key>up_coor</key>",
     "<key>roof</key>"},
    // The writable copy, damaged after a first run had made a good one.
    {"LibraryCopyEmpty", Place::Data, "Difficult.plist", Damage::Empty, Reach::Ride},
    {"LibraryCopyTruncated", Place::Data, "Difficult.plist", Damage::Truncated, Reach::Ride},
    {"LibraryCopyNoise", Place::Data, "Difficult.plist", Damage::RandomBytes, Reach::Ride},
    {"LibraryCopyNaN", Place::Data, "Difficult.plist", Damage::Replaced, Reach::Ride, "<string>160.00</string>",
     "<string>nan</string>"},
    {"LibraryCopyNegative", Place::Data, "Difficult.plist", Damage::Replaced, Reach::Ride, "<string>128.00</string>",
     "<string>-1e30</string>"},
    // The player's task list, and the shipped one it is copied from.
    {"TaskListMissing", Place::Data, "task.plist", Damage::Missing, Reach::Results},
    {"TaskListEmpty", Place::Data, "task.plist", Damage::Empty, Reach::Results},
    {"TaskListTruncated", Place::Data, "task.plist", Damage::Truncated, Reach::Results},
    {"TaskListNoise", Place::Data, "task.plist", Damage::RandomBytes, Reach::Results},
    {"TaskListNoTasks", Place::Data, "task.plist", Damage::Replaced, Reach::Results, "<key>Tasks</key>",
     "<key>Jobs</key>"},
    {"TaskListTargetAsText", Place::Data, "task.plist", Damage::Replaced, Reach::Results, "<integer>100</integer>",
     "<string>a hundred</string>"},
    {"TaskListNegativeTarget", Place::Data, "task.plist", Damage::Replaced, Reach::Results, "<integer>100</integer>",
     "<integer>-5</integer>"},
    {"TaskListHugeStatus", Place::Data, "task.plist", Damage::Replaced, Reach::Results, "<integer>0</integer>",
     "<integer>99999999999999999999</integer>"},
    {"TaskAssetMissing", Place::Assets, "tasks.plist", Damage::Missing, Reach::Tasks},
    {"TaskAssetTruncated", Place::Assets, "tasks.plist", Damage::Truncated, Reach::Tasks},
    {"TaskAssetNoise", Place::Assets, "tasks.plist", Damage::RandomBytes, Reach::Results},
    // The rigs: three bikes and the monster.
    {"BikeRigMissing", Place::Assets, "improvebike.json", Damage::Missing, Reach::Ride},
    {"BikeRigTruncated", Place::Assets, "improvebike.json", Damage::Truncated, Reach::Ride},
    {"BikeRigNoise", Place::Assets, "improvebike.json", Damage::RandomBytes, Reach::Ride},
    {"BikeRigNaN", Place::Assets, "improvebike.json", Damage::Replaced, Reach::Ride, "\"y\": 5.888", "\"y\": NaN"},
    {"BikeRigBodiesNotAList", Place::Assets, "improvebike.json", Damage::Replaced, Reach::Ride, "\"body\": [",
     "\"body\": 7, \"unused\": ["},
    {"SecondBikeRigEmpty", Place::Assets, "improvebike_2.json", Damage::Empty, Reach::DemoSecondBike},
    {"ThirdBikeRigNoise", Place::Assets, "improvebike_3.json", Damage::RandomBytes, Reach::DemoThirdBike},
    {"MonsterRigMissing", Place::Assets, "monster_7.json", Damage::Missing, Reach::Ride},
    {"MonsterRigTruncated", Place::Assets, "monster_7.json", Damage::Truncated, Reach::Ride},
    {"MonsterRigHugeGravity", Place::Assets, "monster_7.json", Damage::Replaced, Reach::Ride, "\"y\": -10.0",
     "\"y\": -1e38"},
    // The screen layouts.
    {"MenuLayoutMissing", Place::Assets, "NewFolder/MainScene.csb", Damage::Missing, Reach::Menu},
    {"MenuLayoutNoise", Place::Assets, "NewFolder/MainScene.csb", Damage::RandomBytes, Reach::Menu},
    {"SettingsLayoutTruncated", Place::Assets, "NewFolder/Settings.csb", Damage::Truncated, Reach::Settings},
    {"SettingsLayoutEmpty", Place::Assets, "NewFolder/Settings.csb", Damage::Empty, Reach::Settings},
    {"StoreLayoutMissing", Place::Assets, "NewFolder/ExtraStuffCollect.csb", Damage::Missing, Reach::Store},
    {"StoreLayoutTruncated", Place::Assets, "NewFolder/ExtraStuffCollect.csb", Damage::Truncated, Reach::Store},
    {"PauseLayoutNoise", Place::Assets, "NewFolder/PauseScene.csb", Damage::RandomBytes, Reach::Pause},
    {"PauseLayoutTruncated", Place::Assets, "NewFolder/PauseScene.csb", Damage::Truncated, Reach::Pause},
    {"ResultsLayoutTruncated", Place::Assets, "NewFolder/GameOver.csb", Damage::Truncated, Reach::Results},
    {"ResultsLayoutNoise", Place::Assets, "NewFolder/GameOver.csb", Damage::RandomBytes, Reach::Results},
    // The dust behind the back wheel.
    {"DustMissing", Place::Assets, "bikedust.plist", Damage::Missing, Reach::Ride},
    {"DustNoise", Place::Assets, "bikedust.plist", Damage::RandomBytes, Reach::Ride},
    {"DustNegativeCount", Place::Assets, "bikedust.plist", Damage::Replaced, Reach::Ride, "<integer>40</integer>",
     "<integer>-40</integer>"},
    {"DustHugeCount", Place::Assets, "bikedust.plist", Damage::Replaced, Reach::Ride, "<integer>40</integer>",
     "<integer>2000000000</integer>"},
    {"DustNaNLife", Place::Assets, "bikedust.plist", Damage::Replaced, Reach::Ride, "<real>0.6</real>",
     "<real>nan</real>"},
    // The settings store.
    {"StoreFileEmpty", Place::Data, "settings.sqlite", Damage::Empty, Reach::Store},
    {"StoreFileTruncated", Place::Data, "settings.sqlite", Damage::Truncated, Reach::Store},
    {"StoreFileNoise", Place::Data, "settings.sqlite", Damage::RandomBytes, Reach::Store},
    // A picture and a sound.
    {"SplashPictureNoise", Place::Assets, "buried.jpg", Damage::RandomBytes, Reach::Menu},
    {"CoinsPictureTruncated", Place::Assets, "coins.png", Damage::Truncated, Reach::Store},
    {"ClickSoundNoise", Place::Assets, "click3.mp3", Damage::RandomBytes, Reach::Store},
    {"MusicMissing", Place::Assets, "bgmusic.mp3", Damage::Missing, Reach::Menu},
};

// The row's name in gtest's messages, in place of its bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

std::string damaged(const Row& row, const std::string& good)
{
    switch (row.damage)
    {
    case Damage::Missing:
    case Damage::Empty:
        return {};
    case Damage::Truncated:
        return good.substr(0, good.size() / 2);
    case Damage::RandomBytes:
    {
        std::mt19937 noise(11);
        std::string bytes(4096, '\0');
        for (char& c : bytes)
        {
            c = static_cast<char>(noise() & 0xff);
        }
        return bytes;
    }
    case Damage::Replaced:
    {
        std::string text = good;
        const size_t at = text.find(row.from);
        EXPECT_NE(at, std::string::npos) << row.file << " has no " << row.from << " to replace";
        return at == std::string::npos ? text : text.replace(at, std::string(row.from).size(), row.to);
    }
    }
    return good;
}

class BadDataTest : public testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("rovastel-baddata-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        GameRun::linkTree(GameRun::shippedAssets(), m_dir / "assets");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // Saved progress from one circuit on good files: a task done, coins earned.
    void makeProgress()
    {
        GameRun run(m_dir / "assets", m_dir / "data", 1);
        ASSERT_TRUE(run.ok());
        for (const std::string& command : GameRun::circuit())
        {
            run.play(command);
        }
        m_coins = run.getInt("coins");
        ASSERT_EQ(run.finish(), 0) << run.transcript() << run.log();
        m_done = GameRun::doneTasks(m_dir / "data" / "task.plist");
        ASSERT_FALSE(m_done.empty()) << "the circuit did not finish a task:\n" << run.transcript();
    }

    // Runs the game on the damaged files up to `reach`; a failure names the screen not reached.
    static void play(GameRun& run, Reach reach)
    {
        ASSERT_TRUE(run.reached("MainMenu", 900)) << "no menu";
        if (reach == Reach::DemoSecondBike || reach == Reach::DemoThirdBike)
        {
            // The demo starts the ride itself; a bike it cannot build sends it back to the store.
            run.step("wait 600");
            const bool rideOrStore = run.reached("MainScene", 1) || run.reached("ExtraStuff", 1) ||
                                     run.reached("Chosebike", 1) || run.reached("MainMenu", 1);
            EXPECT_TRUE(rideOrStore) << "no sensible screen after the demo";
            return;
        }
        run.step("wait 30");
        if (reach == Reach::Tasks)
        {
            run.step("tap-tag 10");
            EXPECT_TRUE(run.reached("CompletedAchievement", 60)) << "no task list";
            return;
        }
        if (reach == Reach::Settings)
        {
            run.step("tap-tag 11");
            EXPECT_TRUE(run.reached("Settings", 60)) << "no settings screen";
            return;
        }
        if (reach == Reach::Menu)
        {
            return;
        }
        run.step("tap-tag 7");
        ASSERT_TRUE(run.reached("Chosebike", 120)) << "no bike selection";
        run.step("wait 60");
        run.step("tap-tag 2");
        ASSERT_TRUE(run.reached("ExtraStuff", 120)) << "no store";
        run.step("wait 30");
        run.step("messages");
        run.step("tap-tag 22");
        run.step("wait 2");
        run.play("ok-if-told");
        if (reach == Reach::Store)
        {
            return;
        }
        run.step("tap-tag 20");
        ASSERT_TRUE(run.reached("MainScene", 600)) << "no ride";
        run.step("autopilot on");
        run.step("wait 300");
        if (reach == Reach::Pause)
        {
            run.step("tap-tag 1");
            run.step("wait 30");
            run.step("tap-tag 39");
            run.step("wait 60");
            EXPECT_TRUE(run.reached("MainScene", 1)) << "the ride is gone after the pause";
        }
        if (reach != Reach::Results)
        {
            return;
        }
        run.step("autopilot off");
        run.step("throttle on");
        run.step("tilt -1");
        EXPECT_TRUE(run.reached("Achievement", 3000)) << "no levels screen after the crash";
        run.step("throttle off");
        run.step("tilt 0");
        run.step("autopilot on");
        EXPECT_TRUE(run.reached("GameOverScene", 900)) << "no results";
    }

    fs::path m_dir;
    std::vector<int> m_done;
    int m_coins = -1;
};

} // namespace

TEST_P(BadDataTest, StartsReachesItsScreensNamesTheFileAndKeepsTheRest)
{
    const Row& row = GetParam();
    // A damaged shipped data file is met on a first run, when it is copied; every other row starts
    // from the progress of an earlier run on good files.
    const std::string file = row.file;
    const bool progress = row.place == Place::Data || (file != "Difficult.plist" && file != "tasks.plist");
    if (progress)
    {
        makeProgress();
        if (HasFatalFailure())
        {
            return;
        }
    }
    const fs::path target = (row.place == Place::Assets ? m_dir / "assets" : m_dir / "data") / row.file;
    const std::string good = GameRun::read(target);
    ASSERT_FALSE(good.empty()) << target;
    if (row.damage == Damage::Missing)
    {
        fs::remove(target);
    }
    else
    {
        GameRun::write(target, damaged(row, good));
    }

    std::vector<std::string> demo;
    if (row.reach == Reach::DemoSecondBike || row.reach == Reach::DemoThirdBike)
    {
        demo = {"--demo", "--bike", row.reach == Reach::DemoSecondBike ? "1" : "2"};
    }
    GameRun run(m_dir / "assets", m_dir / "data", 7, demo);
    ASSERT_TRUE(run.ok());
    play(run, row.reach);
    const bool touchesCoins = row.reach >= Reach::Store && row.reach <= Reach::Results;
    const int coinsAfter = run.getInt("coins");
    const int code = run.finish(60);
    const std::string log = run.log();
    EXPECT_TRUE(code == 0 || code == 1) << "exit code " << code << " (-1: the game died or hung)\n"
                                        << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(log.find(fs::path(row.file).filename().string()), std::string::npos)
        << "no log line names " << row.file << "\n"
        << log;

    // Progress kept in the files the row did not damage.
    // A task list with one bad value still holds the other tasks' marks; one without its list
    // or with its bytes gone holds none.
    const bool marksReadable =
        file != "task.plist" || (row.damage == Damage::Replaced && std::string(row.name) != "TaskListNoTasks");
    if (progress && marksReadable)
    {
        const std::vector<int> done = GameRun::doneTasks(m_dir / "data" / "task.plist");
        for (int task : m_done)
        {
            EXPECT_NE(std::find(done.begin(), done.end(), task), done.end()) << "task " << task << " lost its mark";
        }
    }
    if (progress && !touchesCoins && file != "settings.sqlite")
    {
        EXPECT_EQ(coinsAfter, m_coins);
    }
    if (HasFailure())
    {
        ADD_FAILURE() << "transcript:\n" << run.transcript();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadDataTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });
