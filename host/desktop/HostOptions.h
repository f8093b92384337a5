#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host
{

// The desktop host's command line, parsed. Every option has a default, so an empty command line
// opens the game in a 1280 × 720 window. `parse` checks everything it can without starting SDL
// (numbers, ranges, combinations) and answers a one-line error naming the option at fault.
struct HostOptions
{
    std::string assetsDir;  // empty: the default assets folder (see defaultAssetsDir)
    std::string dataDir;    // empty: the default writable folder (see defaultDataDir)
    int windowWidth = 1280; // window size in screen pixels, 1..16384
    int windowHeight = 720;
    bool fullscreen = false;
    bool headless = false;          // no window: SDL's offscreen driver, frames drawn on demand
    bool fixedDt = false;           // every frame's delta exactly 1/60 s, no pacing when headless
    std::optional<uint64_t> seed;   // seeds engine::Random::shared()
    std::optional<uint64_t> frames; // exit after this many frames
    std::string script;             // automation script file, "-" for standard input
    std::string timedemo;           // a script played with every frame drawn and timed (implies --fixed-dt)
    bool demo = false;              // start straight in a ride played by the autopilot
    std::optional<int> bike;        // the bike of that ride, 0..2
    bool tasks = false;             // with --demo: the task bot plays the circuit for the tasks
    std::string javaClassPath;      // non-empty: start a Java VM with this class path for the bridge
    bool help = false;

    // Parses the arguments after the program name. On failure answers nullopt and sets `error`.
    static std::optional<HostOptions> parse(const std::vector<std::string>& args, std::string& error);

    // The --help text.
    static std::string usage();

    // The assets folder of the source tree when it is there, else "assets" next to `executable`.
    static std::string defaultAssetsDir(const std::string& executable);
    // $XDG_DATA_HOME/rovastel, else ~/.local/share/rovastel; empty when neither variable holds
    // an absolute folder (parse then refuses a command line without --data).
    static std::string defaultDataDir();
};

} // namespace host
