/*
 * Puts the writable file through three tests in order, presence, parse and shape; the first one it
 * fails sends the launch to the asset.
 */
#include "Classes/WritableCopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

engine::ValueMap WritableCopy::load(const std::string& writable, const std::string& asset, ShapeCheck check)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + writable;
    struct stat info{};
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // present and goes on to the parse.
    if (::lstat(path.c_str(), &info) != 0)
    {
        engine::log("WritableCopy: %s is missing; this launch reads the asset %s", writable.c_str(), asset.c_str());
        return files->getValueMapFromFile(asset);
    }
    engine::ValueMap map = files->getValueMapFromFile(path);
    // An empty map stands for a failed parse, so a valid but empty dictionary is refused too, and
    // `check` never gets one.
    std::string why = map.empty() ? "it is not a readable property list holding a dictionary" : std::string();
    if (why.empty() && check != nullptr)
    {
        why = check(map);
    }
    if (why.empty())
    {
        return map;
    }
    // The asset is answered whether or not this move succeeds.
    setAside(path, why);
    engine::log("WritableCopy: this launch reads the asset %s in place of %s", asset.c_str(), writable.c_str());
    return files->getValueMapFromFile(asset);
}

bool WritableCopy::setAside(const std::string& path, const std::string& why)
{
    const std::string aside = engine::FileUtils::asideName(path);
    // On failure the file keeps its old name, and errno holds the reason logged below.
    if (std::rename(path.c_str(), aside.c_str()) != 0)
    {
        engine::log("WritableCopy: %s cannot be used (%s) and cannot be moved aside: %s", path.c_str(), why.c_str(),
                    std::strerror(errno));
        return false;
    }
    engine::log("WritableCopy: %s cannot be used (%s); kept as %s", path.c_str(), why.c_str(), aside.c_str());
    return true;
}
