/*
 * Drives one headless game process with text commands and records its replies. Commands that go
 * through step land in the transcript and can move the stored frame count on; play, reached and
 * getInt build on it. finish and killDuring speak to the process directly, and after a kill there
 * is no process left, so step answers with an error and log falls back to the saved text. The
 * static helpers need no run.
 */
#include "GameRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

GameRun::GameRun(const fs::path& assets, const fs::path& data, int seed, const std::vector<std::string>& extra)
{
    std::vector<std::string> args{"--headless",    "--fixed-dt", "--seed",      std::to_string(seed), "--assets",
                                  assets.string(), "--data",     data.string(), "--script",           "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    m_host = std::make_unique<HostProcess>(args);
    // Goes first, so it is already in force for every later command.
    step("keep-going");
}

bool GameRun::ok() const
{
    return m_host && m_host->ok();
}

json GameRun::step(const std::string& command)
{
    if (!m_host)
    {
        return json{{"error", "the game was killed"}};
    }
    const auto reply = m_host->ask(command);
    const json answer = reply ? *reply : json{{"cmd", command}, {"error", "no answer"}};
    // A dump is shortened in the transcript only; the caller still gets it whole.
    m_transcript += command + " -> " + (answer.value("cmd", "") == "dump" ? "(dump)" : answer.dump()) + "\n";
    // An answer without a frame, such as the "no answer" one, leaves the last known count
    // standing.
    if (answer.contains("frame"))
    {
        m_frame = answer["frame"].get<long>();
    }
    return answer;
}

json GameRun::play(const std::string& entry)
{
    if (entry != "ok-if-told")
    {
        return step(entry);
    }
    const json told = step("messages");
    // With no box up, nothing is tapped and no frames are waited for; the caller gets the
    // "messages" answer itself.
    if (!told.contains("messages") || told["messages"].empty())
    {
        return told;
    }
    // The OK button sits at the middle of the box's bottom edge.
    step("tap 640 260");
    return step("wait 2");
}

bool GameRun::reached(const std::string& scene, int maxFrames)
{
    return !step("wait-scene " + scene + " " + std::to_string(maxFrames)).contains("error");
}

int GameRun::getInt(const std::string& key)
{
    const json answer = step("get int " + key);
    // A missing or non-integer value also gives -1, so it looks the same as a stored -1.
    return answer.contains("value") && answer["value"].is_number_integer() ? answer["value"].get<int>() : -1;
}

long GameRun::frame() const
{
    return m_frame;
}

int GameRun::finish(int timeoutSeconds)
{
    if (!m_host)
    {
        return -1;
    }
    const int code = m_host->finish(timeoutSeconds);
    m_log = m_host->errorOutput();
    return code;
}

void GameRun::killDuring(const std::string& command)
{
    if (!m_host)
    {
        return;
    }
    m_host->send(command);
    m_transcript += command + " -> (killed)\n";
    // Must come before the reset, since log() can no longer ask the process afterwards.
    m_log = m_host->errorOutput();
    // The host process sends SIGKILL when it is dropped before it finished.
    m_host.reset();
}

const std::string& GameRun::transcript() const
{
    return m_transcript;
}

std::string GameRun::log() const
{
    return m_host ? m_host->errorOutput() : m_log;
}

// Run the entries through play, since step would send "ok-if-told" to the game as it stands. The
// "messages" before "tap-tag 22" uses up older messages, so "ok-if-told" reacts only to a box from
// that tap.
const std::vector<std::string>& GameRun::circuit()
{
    static const std::vector<std::string> commands{
        "wait-scene MainMenu 900",
        "wait 30",
        "tap-tag 7",
        "wait-scene Chosebike 120",
        "wait 60",
        "tap-tag 2",
        "wait-scene ExtraStuff 120",
        "wait 30",
        "messages",
        "tap-tag 22",
        "wait 2",
        "ok-if-told",
        "tap-tag 20",
        "wait-scene MainScene 600",
        "autopilot on",
        "wait 300",
        "autopilot off",
        "throttle on",
        "tilt -1",
        "wait-scene Achievement 3000",
        "throttle off",
        "tilt 0",
        "autopilot on",
        "wait-scene GameOverScene 900",
        "autopilot off",
        "wait 300",
        "tap-tag 77",
        "wait-scene MainMenu 600",
    };
    return commands;
}

fs::path GameRun::shippedAssets()
{
    const char* shipped = std::getenv("ROVASTEL_ASSETS");
    return shipped != nullptr ? fs::path(shipped) : fs::path(ROVASTEL_SOURCE_DIR) / "assets";
}

void GameRun::linkTree(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, failed);
    if (failed)
    {
        // Another file system than the one of the source tree: plain copies.
        fs::remove_all(to);
        // The half-made tree had to go first, because this copy refuses existing files. It throws
        // on failure, unlike the linking attempt.
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

std::string GameRun::read(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void GameRun::write(const fs::path& path, const std::string& bytes)
{
    // Removes just this name; a hard-linked original keeps its bytes, where truncating in place
    // would change both.
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// Positions count every IsDone key, done or not: true, false, true gives {0, 2}.
std::vector<int> GameRun::doneTasks(const fs::path& taskList)
{
    const std::string text = read(taskList);
    const std::string key = "<key>IsDone</key>";
    std::vector<int> done;
    int index = 0;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1), ++index)
    {
        const size_t value = text.find_first_not_of(" \t\r\n", at + key.size());
        if (value != std::string::npos && text.compare(value, 7, "<true/>") == 0)
        {
            done.push_back(index);
        }
    }
    return done;
}
