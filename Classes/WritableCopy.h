#pragma once

#include <string>

#include "engine/base/Value.h"

// The player's writable copy of a shipped property list (the task list, the segment library), as
// a launch reads it. The game rewrites these copies as the player progresses, so a copy it cannot
// use must be moved out of the way before that happens: the next write would otherwise replace
// the only trace of the player's progress with the shipped data.
class WritableCopy
{
public:
    // Why a root dictionary that did parse cannot be used; empty when it can.
    using ShapeCheck = std::string (*)(const engine::ValueMap& root);

    // The root dictionary of `writable` (a name in the writable folder). When that file is
    // missing, or is there but does not parse into a dictionary, or `check` refuses what it holds,
    // the shipped `asset` is answered instead, with a log line naming the file and why; a file
    // that is there is first moved aside (see setAside).
    static engine::ValueMap load(const std::string& writable, const std::string& asset, ShapeCheck check = nullptr);

    // Renames the file at `path` to FileUtils::asideName(path) with a log line giving `why`, so
    // that it is kept but no longer read or written. False (logged) when the rename fails.
    static bool setAside(const std::string& path, const std::string& why);
};
