#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostProcess.h"

// One run of the real game, headless with a fixed delta and a seed, driven through the
// automation driver with `keep-going` on, so a step the game cannot carry out is recorded and
// the run goes on. It keeps the transcript of every answer and the frame count, and can end
// the game with SIGKILL at any moment, as a phone killing an app does.
class GameRun
{
public:
    GameRun(const std::filesystem::path& assets, const std::filesystem::path& data, int seed,
            const std::vector<std::string>& extra = {});

    bool ok() const;
    // Sends one command; its answer, or {"error": "no answer"} when the game stayed silent or died.
    nlohmann::json step(const std::string& command);
    // One circuit entry: a driver command, or "ok-if-told", which presses OK on a message box
    // that came up since the last "messages" (the store's "Not enough coins").
    nlohmann::json play(const std::string& entry);
    // Runs frames until `scene` is up, at most `maxFrames`; whether it came up.
    bool reached(const std::string& scene, int maxFrames);
    // The value a `get int KEY` answers.
    int getInt(const std::string& key);
    // The frames run so far.
    long frame() const;

    // Ends the script and waits: the exit code, -1 when the game died of a signal or hung.
    int finish(int timeoutSeconds = 60);
    // Sends `command` and kills the game at once with SIGKILL, without waiting for its answer, so
    // the kill lands while the frame the command started is running.
    void killDuring(const std::string& command);

    const std::string& transcript() const;
    // The game's standard error (kept after a kill).
    std::string log() const;

    // One trip round the game as a player makes it: the menu, the bike selection, the store (a
    // helmet bought), a ride the autopilot starts and a back flip ends, the levels screen, the
    // results and home to the menu again.
    static const std::vector<std::string>& circuit();

    // The shipped assets folder.
    static std::filesystem::path shippedAssets();
    // A copy of `from` at `to` made of hard links where the file system allows it.
    static void linkTree(const std::filesystem::path& from, const std::filesystem::path& to);
    static std::string read(const std::filesystem::path& path);
    // Replaces the file (never writes through a hard link into the shipped assets).
    static void write(const std::filesystem::path& path, const std::string& bytes);
    // The tasks of a task list file marked done (IsDone true), by position.
    static std::vector<int> doneTasks(const std::filesystem::path& taskList);

private:
    std::unique_ptr<HostProcess> m_host;
    std::string m_transcript;
    std::string m_log;
    long m_frame = 0;
};
