// rovastel-validate: the game's own checks of the assets its generators write, so a generator asks
// the rules the game plays by instead of keeping a copy of them.
//
//   rovastel-validate bike FILE...      bike scene files (pictures looked up beside each file)
//   rovastel-validate monster FILE...   monster scene files
//   rovastel-validate segments FILE...  terrain segment libraries ("Difficult.plist")
//
// Prints one line per problem, each starting with the file's name, or "FILE: ok" for a file that
// passes. Exit status: 0 when every file passes, 1 when any has a problem, 2 for a wrong command.

#include "Classes/RigValidator.h"
#include "Classes/SegmentLibraryValidator.h"
#include "engine/director/EngineServices.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

void usage()
{
    std::fputs("usage: rovastel-validate bike|monster|segments FILE...\n", stderr);
}

// Prints the problems, or that the file passed; true when it did.
bool report(const std::string& file, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
    {
        std::printf("%s\n", problem.c_str());
    }
    if (problems.empty())
    {
        std::printf("%s: ok\n", std::filesystem::path(file).filename().c_str());
    }
    return problems.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        usage();
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "bike" && kind != "monster" && kind != "segments")
    {
        usage();
        return 2;
    }
    // The validators read files through the engine, as the game does.
    engine::EngineServices::start();
    bool allPass = true;
    for (int i = 2; i < argc; ++i)
    {
        const std::string file = argv[i];
        if (kind == "segments")
        {
            allPass = report(file, SegmentLibraryValidator::validateFile(file).problems) && allPass;
        }
        else
        {
            const RigValidator::Kind rig = kind == "bike" ? RigValidator::Kind::Bike : RigValidator::Kind::Monster;
            allPass = report(file, RigValidator::validateFile(file, rig).problems) && allPass;
        }
    }
    engine::EngineServices::stop();
    std::fflush(stdout);
    return allPass ? 0 : 1;
}
