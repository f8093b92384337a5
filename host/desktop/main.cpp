#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/HostOptions.h"

namespace
{

// The allocator's choices for a game drawn by a software rasterizer. Big blocks (decoded
// pictures, the driver's copies of textures, its tiles) get mappings of their own at a fixed
// threshold, so a picture released when its screen goes gives its pages back at once instead of
// leaving a hole in the heap (the default threshold rises past picture sizes after the first one
// is freed). And two arenas, not eight a core: the rasterizer's threads and the image loader
// share the second, which costs them nothing measurable and saves tens of MiB of half-used arenas.
void chooseAllocatorSettings()
{
    constexpr int kOwnMappingFromBytes = 256 * 1024;
    constexpr int kArenas = 2;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
    mallopt(M_ARENA_MAX, kArenas);
}

} // namespace

int main(int argc, char** argv)
{
    chooseAllocatorSettings();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = host::HostOptions::parse(args, error);
    if (!options)
    {
        std::cerr << "rovastel: " << error << "\n";
        return host::DesktopHost::kExitUsage;
    }
    if (options->help)
    {
        std::cout << host::HostOptions::usage();
        return host::DesktopHost::kExitOk;
    }
    // With --java-classpath the game's calls into Java go to a VM of our own; without it there is
    // none, and every Java service is absent.
    if (!options->javaClassPath.empty())
    {
        std::string javaError;
        if (!engine::JavaBridge::startVirtualMachine(options->javaClassPath, {}, javaError))
        {
            std::cerr << "rovastel: --java-classpath: " << javaError << "\n";
            return host::DesktopHost::kExitStartFailed;
        }
    }
    host::DesktopHost desktop(*options, argv[0]);
    return desktop.run();
}
