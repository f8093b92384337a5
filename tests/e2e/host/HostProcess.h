#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The real `rovastel` executable run as a child process, with its standard input and output on
// pipes, so a test can send automation commands one at a time and read each JSON answer.
// Standard error goes to a file the test can read afterwards.
class HostProcess
{
public:
    // Starts the executable with `args`, through `launcher` when one is given (a program and its
    // arguments, such as xvfb-run); `ok()` tells whether it started.
    explicit HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& launcher = {});
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool ok() const;

    // Sends one line (a newline is added).
    void send(const std::string& line);
    // The next answer line, parsed; nullopt when the process closed its output or stayed silent
    // for `timeoutSeconds`.
    std::optional<nlohmann::json> answer(int timeoutSeconds = 60);
    // Sends one command and reads its answer.
    std::optional<nlohmann::json> ask(const std::string& line);
    // Sends one command and expects an answer without an error (a failed expectation, naming the
    // command, otherwise); answers the reply, or an empty object when none came.
    nlohmann::json step(const std::string& command);

    // Closes standard input (the end of the script) and waits for the exit code; -1 when it was
    // killed by a signal or did not end within `timeoutSeconds` (it is then killed).
    int finish(int timeoutSeconds = 60);
    // Asks the process to quit (SIGTERM, as a desktop closing the session does), then finishes.
    int quit(int timeoutSeconds = 60);
    // Everything still unread on standard output (after `finish`).
    std::string remainingOutput();
    std::string errorOutput() const;

    // The path of the executable under test.
    static std::string executable();

private:
    bool readLine(std::string& line, int timeoutSeconds);

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_buffer;
    std::string m_stderrPath;
    int m_exitCode = -2;
};
