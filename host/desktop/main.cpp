#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/HostOptions.h"

int main(int argc, char** argv)
{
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
