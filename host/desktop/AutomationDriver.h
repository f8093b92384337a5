#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/desktop/RideGoals.h"

namespace host
{

class InputMapper;

// Runs an automation script: one command a line, read as the game needs it, each executed at
// the start of a frame before the frame's input and update. Answers go to `output`, one JSON
// object a line, flushed at once, so a test can drive the game through a pipe and read the
// answer to each command before it sends the next.
//
// Only `wait` and `wait-scene` let frames run; every other command is carried out at once and
// the next line is read straight after it. A script read from a pipe therefore holds the game
// still while the test thinks, and the same script gives the same run every time (with
// --fixed-dt and --seed).
//
// A command that cannot be carried out answers {"cmd": ..., "error": ...}; the run then ends
// with a failure, unless `keep-going` came earlier, in which case the script goes on and the
// failure is only remembered. Blank lines and lines starting with '#' are skipped. A line longer
// than kMaxLineBytes ends the run as failed, keep-going or not ({"cmd": "script", "error": ...}).
//
// Owned by the desktop host, which passes what the driver cannot reach through the engine.
class AutomationDriver
{
public:
    struct Services
    {
        // Draws the current frame and writes it as a PNG; false with `error` set when it cannot.
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        // Passes the input collected by the mapper on to the game at once.
        std::function<void()> dispatchInput;
        // Hands the ride's controls to the autopilot or takes them back; false with `error` set
        // when it cannot. Absent: the driver answers that the host has no autopilot.
        std::function<bool(bool on, std::string& error)> autopilot;
        // Sets what the autopilot's rides are to do from now on; false with `error` set when it
        // cannot.
        std::function<bool(const RideGoals& goals, std::string& error)> autopilotGoals;
        // Starts the task bot (which takes the autopilot with it); false with `error` set when it
        // cannot.
        std::function<bool(std::string& error)> taskPilot;
        // The assets folder (ending with '/'), to print texture files as asset names.
        std::string assetsRoot;
    };

    enum class Step
    {
        RunFrame, // run one frame, then call beginFrame again
        Finished, // the script has ended
        Failed,   // a command failed and keep-going was not set
    };

    AutomationDriver(std::istream& input, std::ostream& output, InputMapper& mapper, Services services);

    // Executes commands until one lets a frame run, the script ends, or a command fails.
    Step beginFrame();

    // True when any command failed (also under keep-going).
    bool hadFailures() const;

    // Frames a wait-scene waits when the script gives no limit.
    static constexpr uint64_t kDefaultSceneWaitFrames = 600;
    // The longest script line, without its newline.
    static constexpr size_t kMaxLineBytes = 4096;

private:
    using Json = nlohmann::ordered_json;
    using Args = std::vector<std::string>;

    enum class LineRead
    {
        Line,
        End,
        TooLong,
    };
    LineRead readLine(std::string& line);

    // Carries out one command: its answer, or an error text.
    bool execute(const std::string& name, const Args& args, Json& answer, std::string& error);
    bool executeWait(const Args& args, Json& answer, std::string& error);
    bool executeWaitScene(const Args& args, std::string& error);
    bool executeTouch(const std::string& name, const Args& args, Json& answer, std::string& error);
    bool executeTapTag(const Args& args, Json& answer, std::string& error);
    bool executeHold(const std::string& name, const Args& args, Json& answer, std::string& error);
    bool executeGet(const Args& args, Json& answer, std::string& error);
    void soundsAnswer(Json& answer);
    // What the texture cache holds, one entry a name, with the bytes handed to the GL.
    void texturesAnswer(Json& answer);

    // Whether the running scene, with no transition under way, has a direct child of the class.
    bool sceneHolds(const std::string& className) const;
    void answer(const Json& json);
    bool fail(const std::string& name, const std::string& error);

    std::istream& m_input;
    std::ostream& m_output;
    InputMapper& m_mapper;
    Services m_services;
    bool m_keepGoing = false;
    bool m_failed = false;
    // Fingers the script has put down and not yet lifted.
    std::set<int> m_fingersDown;

    // A wait under way: frames still to run, and the answer to print when they have.
    uint64_t m_framesLeft = 0;
    Json m_pendingAnswer;
    // A wait-scene under way.
    std::string m_waitedClass;
    uint64_t m_sceneWaitLimit = 0;
    uint64_t m_sceneWaitFrames = 0;
};

} // namespace host
