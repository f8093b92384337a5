/*
 * Turns the command line into a filled HostOptions or a one-line error, and works out the default
 * folders. The arguments are walked once: each name is looked up among the flags, then among the
 * options with a value, whose readers write straight into the result. Combinations are checked
 * only after the walk, so the order in which options are given does not matter there. The default
 * folders are worked out on demand from the build, the environment and the file system; parse only
 * makes sure a data folder can be found and leaves an omitted one empty.
 */
#include "host/desktop/HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace host
{

namespace
{

// The range is also spelled out as text in the "--window" entry below, so the two must change
// together.
constexpr int kMaxWindowSide = 16384;

// The whole text must be decimal digits. std::from_chars skips no spaces and takes no sign here, a
// value past 64 bits gives an error status, and "12a" stops short of the end, so each of these
// gives nothing.
std::optional<uint64_t> parseUnsigned(const std::string& text)
{
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc() || stop != end)
    {
        return std::nullopt;
    }
    return value;
}

// "WxH" with both sides in 1..kMaxWindowSide.
bool parseWindowSize(const std::string& text, int& width, int& height)
{
    // The first 'x' splits the text: "1280x720" gives 1280 and 720, while "1280x720x2" fails
    // because "720x2" is not a number.
    const size_t x = text.find('x');
    if (x == std::string::npos)
    {
        return false;
    }
    const auto w = parseUnsigned(text.substr(0, x));
    const auto h = parseUnsigned(text.substr(x + 1));
    // The range is tested on the 64-bit values, before they are narrowed to int, so 4294967297 is
    // refused instead of wrapping to 1.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide)
    {
        return false;
    }
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

// A script is read line by line to its end; a folder opens as a stream that reads nothing, which
// would pass for an empty script.
bool isScriptPath(const std::string& path)
{
    // With an error code the folder test answers false instead of throwing. A path that does not
    // exist therefore passes here, as only folders and the empty path are refused.
    std::error_code ec;
    return path == "-" || (!path.empty() && !std::filesystem::is_directory(path, ec));
}

// An absolute folder from the environment variable, or nothing.
std::optional<std::string> absoluteFromEnvironment(const char* name)
{
    // An unset, empty or relative value counts as nothing: a relative folder would depend on where
    // the program was started. The null test must come first, since the second test reads the
    // first character.
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
    {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

// The first problem found ends the parse, so `error` describes one fault, and on success it is
// left untouched. An option given twice keeps its last value: "--seed 1 --seed 2" seeds with 2.
std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    HostOptions options;

    // Options that take no value.
    const std::map<std::string, bool HostOptions::*> flags = {
        {"--fullscreen", &HostOptions::fullscreen},
        {"--headless", &HostOptions::headless},
        {"--fixed-dt", &HostOptions::fixedDt},
        {"--demo", &HostOptions::demo},
        {"--help", &HostOptions::help},
        {"--tasks", &HostOptions::tasks},
    };

    // Options that take one value; each answers false when the value is not acceptable, with a
    // description of what is.
    using Reader = std::function<bool(const std::string&)>;
    // The readers hold `options` by reference and run only during this call. Some store the value
    // before judging it, which does no harm because a false answer makes parse drop the whole
    // result.
    const std::map<std::string, std::pair<Reader, const char*>> valued = {
        {"--assets",
         {[&](const std::string& v)
          {
              options.assetsDir = v;
              return !v.empty();
          },
          "a folder"}},
        {"--data",
         {[&](const std::string& v)
          {
              options.dataDir = v;
              return !v.empty();
          },
          "a folder"}},
        {"--script",
         {[&](const std::string& v)
          {
              options.script = v;
              return isScriptPath(v);
          },
          "a file or -"}},
        {"--timedemo",
         {[&](const std::string& v)
          {
              // Kept apart from `script` until the walk is over, so that giving both options can
              // still be noticed.
              options.timedemo = v;
              return isScriptPath(v);
          },
          "a file or -"}},
        {"--window",
         {[&](const std::string& v) { return parseWindowSize(v, options.windowWidth, options.windowHeight); },
          "WIDTHxHEIGHT, each 1 to 16384"}},
        {"--seed",
         {[&](const std::string& v) { return (options.seed = parseUnsigned(v)).has_value(); },
          "a whole number, 0 or more"}},
        {"--frames",
         {[&](const std::string& v) { return (options.frames = parseUnsigned(v)).has_value(); },
          "a whole number, 0 or more"}},
        {"--bike",
         {[&](const std::string& v)
          {
              // The bound is checked before the cast to int: "2" is stored, while "3" and "x"
              // leave the option empty and are refused.
              const auto n = parseUnsigned(v);
              options.bike = n && *n <= 2 ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
              return options.bike.has_value();
          },
          "0, 1 or 2"}},
        // The Java host's stand-in: the bridge's calls go to the classes on this path.
        {"--java-classpath",
         {[&](const std::string& v)
          {
              options.javaClassPath = v;
              return !v.empty();
          },
          "a class path (folders or jars separated by ':')"}},
    };

    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string name = args[i];
        std::optional<std::string> value;
        // Both "--seed 5" and "--seed=5".
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            // Only the first '=' splits, so "--data=/a=b" means the folder "/a=b". The value must
            // be copied out before the name is cut short.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }

        if (auto flag = flags.find(name); flag != flags.end())
        {
            // Even "--demo=" is refused, because an empty value after '=' is still a value.
            if (value)
            {
                error = name + " takes no value";
                return std::nullopt;
            }
            options.*(flag->second) = true;
            continue;
        }
        auto option = valued.find(name);
        if (option == valued.end())
        {
            error = "unknown option " + name + " (see --help)";
            return std::nullopt;
        }
        // "--data=" has a value, though an empty one, so it goes to the reader and does not
        // swallow the next argument.
        if (!value)
        {
            if (i + 1 >= args.size())
            {
                error = name + " needs a value: " + option->second.second;
                return std::nullopt;
            }
            // Moving `i` on keeps the loop from reading the value as an option. The argument is
            // taken whatever it looks like: "--seed --demo" is refused as a bad seed.
            value = args[++i];
        }
        if (!option->second.first(*value))
        {
            error = name + " " + *value + ": expected " + option->second.second;
            return std::nullopt;
        }
    }

    if (options.headless && options.fullscreen)
    {
        error = "--fullscreen needs a window; it cannot go with --headless";
        return std::nullopt;
    }
    // A timedemo is a script run with a fixed delta and every frame drawn, timed as a whole.
    if (!options.timedemo.empty())
    {
        // Must be tested before the assignment below, after which `script` is set for every
        // timedemo.
        if (!options.script.empty())
        {
            error = "--timedemo plays its own script; it cannot go with --script";
            return std::nullopt;
        }
        options.script = options.timedemo;
        options.fixedDt = true;
    }
    // This asks whether a bike was given, not which one, so "--bike 0" counts too.
    if (options.bike && !options.demo)
    {
        error = "--bike chooses the demo's bike; it needs --demo (a player picks the bike in the store)";
        return std::nullopt;
    }
    // Saved progress under whatever folder the game was started from would be found by chance
    // or not at all, and look lost the next time.
    if (!options.help && options.dataDir.empty() && defaultDataDir().empty())
    {
        // Not reached with --help, so the usage text can be had even where no folder is found.
        error = "no folder for saved progress: neither HOME nor XDG_DATA_HOME names an absolute folder; "
                "give one with --data";
        return std::nullopt;
    }
    if (options.tasks && (!options.demo || options.bike))
    {
        error = "--tasks lets the demo play for the tasks; it needs --demo and chooses its own bike (no --bike)";
        return std::nullopt;
    }
    return options;
}

std::string HostOptions::usage()
{
    // The window size and folders shown are plain text, not taken from the defaults in the code,
    // so a changed default must be changed here as well.
    return "usage: rovastel [options]\n"
           "  --assets DIR     the game's assets folder (default: the source tree's assets/, else assets/\n"
           "                   next to this program)\n"
           "  --data DIR       the writable folder for saved progress (default: $XDG_DATA_HOME/rovastel,\n"
           "                   else ~/.local/share/rovastel; needed when neither variable is set)\n"
           "  --window WxH     window size in pixels (default 1280x720)\n"
           "  --fullscreen     fill the screen\n"
           "  --headless       no window; a frame is drawn only when its picture is needed\n"
           "  --fixed-dt       every frame lasts exactly 1/60 s\n"
           "  --seed N         seed the game's random numbers\n"
           "  --frames N       exit after N frames\n"
           "  --script FILE    run automation commands from FILE (- for standard input)\n"
           "  --timedemo FILE  run the script in FILE as fast as frames can be drawn (every one drawn),\n"
           "                   then print the frames drawn and the average frame time\n"
           "  --demo           start in a ride played by the autopilot\n"
           "  --bike N         the bike of that ride (0, 1 or 2)\n"
           "  --tasks          with --demo: the task bot plays from the main menu for the tasks, through\n"
           "                   the store and ride after ride, until every level is done\n"
           "  --java-classpath PATH\n"
           "                   start a Java VM with PATH as its class path and send the game's calls to\n"
           "                   the Java host there (host/desktop/java has a stand-in that prints them)\n"
           "  --help           print this text\n";
}

// For "/opt/game/rovastel" the fallback is "/opt/game/assets"; a bare "rovastel" has no parent
// folder and gives the relative "assets". The fallback is returned without checking that it
// exists.
std::string HostOptions::defaultAssetsDir(const std::string& executable)
{
    namespace fs = std::filesystem;
#ifdef ROVASTEL_ASSETS_DIR
    // The macro's path is fixed when the program is built and may be absent where it runs, hence
    // the test at run time.
    std::error_code ec;
    if (fs::is_directory(ROVASTEL_ASSETS_DIR, ec))
    {
        return ROVASTEL_ASSETS_DIR;
    }
#endif
    return (fs::path(executable).parent_path() / "assets").string();
}

// XDG_DATA_HOME wins when it is absolute: "/srv/d" gives "/srv/d/rovastel". Otherwise HOME is
// tried. The folder is only named here, not created.
std::string HostOptions::defaultDataDir()
{
    if (const auto xdg = absoluteFromEnvironment("XDG_DATA_HOME"))
    {
        return *xdg + "/rovastel";
    }
    if (const auto home = absoluteFromEnvironment("HOME"))
    {
        return *home + "/.local/share/rovastel";
    }
    return {};
}

} // namespace host
