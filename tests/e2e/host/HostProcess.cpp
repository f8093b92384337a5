/*
 * Forks the program with both standard streams on pipes and standard error in a temporary file,
 * then trades text lines with it. Commands go out through `send`, while replies gather in
 * `m_buffer`, from which `readLine` cuts one line at a time for `answer`, `ask` and `step`.
 * `finish` drains into the same buffer, so `remainingOutput` gives whatever no reader took. An
 * `m_exitCode` of -2 means the child has not been reaped, which the destructor and `quit` check
 * before they signal it.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

HostProcess::HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& launcher)
{
    // `mkstemp` replaces the X's in place, so this must be a writable array, and the path is
    // copied only after the call.
    char pattern[] = "/tmp/rovastel-host-stderr-XXXXXX";
    const int errFd = ::mkstemp(pattern);
    m_stderrPath = pattern;

    int in[2];
    int out[2];
    if (errFd < 0 || ::pipe(in) != 0 || ::pipe(out) != 0)
    {
        // `m_pid` stays -1 here, so `ok` is false and `finish` answers -1.
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0)
    {
#ifdef __SANITIZE_ADDRESS__
        // Mesa's software driver leaves a one-time allocation behind when SDL unloads it at exit,
        // where the leak checker can no longer tell whose it was. The child's leaks are not
        // checked; the engine's own are, by the in-process tests.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        ::close(in[1]);
        ::close(out[0]);
        // `argv` points into these strings, so the list must be complete before any pointer is
        // taken. A launcher {"xvfb-run"} with args {"--help"} gives xvfb-run, the executable,
        // --help, then the closing null.
        std::vector<std::string> storage(launcher);
        storage.push_back(executable());
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : storage)
        {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(errFd);
    m_stdin = in[1];
    m_stdout = out[0];
    // A child that dies early must not kill the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
}

HostProcess::~HostProcess()
{
    if (m_exitCode == -2 && m_pid > 0)
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_stdin >= 0)
    {
        ::close(m_stdin);
    }
    if (m_stdout >= 0)
    {
        ::close(m_stdout);
    }
    ::unlink(m_stderrPath.c_str());
}

std::string HostProcess::executable()
{
    return std::string(ROVASTEL_BINARY_DIR) + "/host/desktop/rovastel";
}

bool HostProcess::ok() const
{
    // True once the fork succeeded; a failed exec shows later, as exit code 127 from `finish`.
    return m_pid > 0;
}

void HostProcess::send(const std::string& line)
{
    const std::string text = line + "\n";
    if (m_stdin >= 0)
    {
        [[maybe_unused]] const ssize_t written = ::write(m_stdin, text.data(), text.size());
    }
}

bool HostProcess::readLine(std::string& line, int timeoutSeconds)
{
    // Fixed once, so output that trickles in without a newline cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;)
    {
        // The buffer comes first because one read may bring several lines: "a\nb" yields "a" now
        // and keeps "b" for later.
        if (const size_t newline = m_buffer.find('\n'); newline != std::string::npos)
        {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_stdout < 0)
        {
            return false;
        }
        pollfd fd{m_stdout, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
        {
            return false;
        }
        char chunk[4096];
        const ssize_t n = ::read(m_stdout, chunk, sizeof chunk);
        // Zero is end of file; an unfinished line stays in `m_buffer`.
        if (n <= 0)
        {
            return false;
        }
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::optional<nlohmann::json> HostProcess::answer(int timeoutSeconds)
{
    std::string line;
    if (!readLine(line, timeoutSeconds))
    {
        return std::nullopt;
    }
    try
    {
        return nlohmann::json::parse(line);
    }
    catch (const nlohmann::json::exception&)
    {
        // Keeps the raw text visible to the test instead of throwing out of the call.
        return nlohmann::json{{"unparsed", line}};
    }
}

std::optional<nlohmann::json> HostProcess::ask(const std::string& line)
{
    send(line);
    return answer();
}

nlohmann::json HostProcess::step(const std::string& command)
{
    const std::optional<nlohmann::json> reply = ask(command);
    EXPECT_TRUE(reply) << command << ": no answer\n" << errorOutput();
    if (!reply)
    {
        // EXPECT_TRUE does not stop the test, so the empty optional must not be dereferenced
        // below.
        return nlohmann::json::object();
    }
    EXPECT_FALSE(reply->contains("error")) << command << ": " << reply->dump();
    return *reply;
}

int HostProcess::finish(int timeoutSeconds)
{
    if (m_stdin >= 0)
    {
        ::close(m_stdin);
        // Keeps a second `finish` or the destructor from closing the descriptor again, and turns
        // later `send` calls into no-ops.
        m_stdin = -1;
    }
    if (m_pid <= 0)
    {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;)
    {
        // Keep draining the output so a chatty child never blocks on a full pipe.
        std::string ignored;
        if (m_stdout >= 0)
        {
            pollfd fd{m_stdout, POLLIN, 0};
            // The 10 ms wait also paces the exit checks while the child is silent.
            if (::poll(&fd, 1, 10) > 0)
            {
                char chunk[4096];
                const ssize_t n = ::read(m_stdout, chunk, sizeof chunk);
                if (n > 0)
                {
                    m_buffer.append(chunk, static_cast<size_t>(n));
                }
            }
        }
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
        {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            // No longer -2, so the destructor will not signal a pid that was already reaped.
            m_exitCode = -1;
            return m_exitCode;
        }
    }
    // What is left in the pipe after the exit.
    if (m_stdout >= 0)
    {
        // Non-blocking, since a process left behind by a launcher could still hold the pipe open
        // and a plain read would then hang.
        char chunk[4096];
        ::fcntl(m_stdout, F_SETFL, O_NONBLOCK);
        for (ssize_t n; (n = ::read(m_stdout, chunk, sizeof chunk)) > 0;)
        {
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // An exit with 3 gives 3; death by a signal gives -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exitCode;
}

int HostProcess::quit(int timeoutSeconds)
{
    if (m_pid > 0 && m_exitCode == -2)
    {
        ::kill(m_pid, SIGTERM);
    }
    return finish(timeoutSeconds);
}

std::string HostProcess::remainingOutput()
{
    // Leaves the buffer empty, so a second call returns only newer output.
    return std::exchange(m_buffer, {});
}

std::string HostProcess::errorOutput() const
{
    std::ifstream in(m_stderrPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
