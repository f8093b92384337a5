#pragma once

#include <map>
#include <string>

#include "engine/base/Value.h"

// The process-wide registry of the game's property-list data: the root dictionary of each file,
// kept in memory under a short name ("Difficult" for the terrain segment library, "task" for
// the task list), so the terrain and the progression screens read each file once and share one
// copy. Entries go in and out by value: a caller's copy never changes behind its back, and a
// change is only seen by others once it is put back with `reset`.
//
// Created empty on the first `getInstance` and never destroyed. Main thread only.
class ListManager
{
public:
    static ListManager* getInstance();

    // Reads `file` from the writable folder and registers its root dictionary under `name`. A
    // missing or unreadable file registers an empty map (with a log line). A name that is
    // already registered keeps its data: the new file is not read at all.
    void AddPlistData(const std::string& file, const std::string& name);

    // A copy of the map under `name`; an empty map, with a log line, for a name never registered.
    engine::ValueMap GetPlistData(const std::string& name) const;

    // Replaces (or creates) the entry under `name` with a copy of `map`.
    void reset(const engine::ValueMap& map, const std::string& name);

private:
    ListManager() = default;

    static ListManager* m_pInstance;
    std::map<std::string, engine::ValueMap> m_lists;
};
