#include <iostream>
#include <string>
#include <vector>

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
    host::DesktopHost desktop(*options, argv[0]);
    return desktop.run();
}
