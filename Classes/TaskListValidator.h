#pragma once

#include "engine/base/Value.h"

#include <string>
#include <vector>

// Checks a task list (the root dictionary of "tasks.plist" / "task.plist") against the shape the
// progression screens rely on: a "Tasks" array of at least one level, a whole number of levels
// (three tasks each), and every entry a dictionary with all six keys of the right plist types, a
// known mode and a known type code. Used by the tests on the shipped list and by the levels
// screen, which logs what is wrong with a damaged player's copy instead of guessing.
class TaskListValidator
{
public:
    // One line per problem, naming the task number and the key; empty when the list is sound.
    static std::vector<std::string> problems(const engine::ValueMap& root);
    // Why the list has no tasks to play at all (no "Tasks" array, or an empty one); empty when it
    // has some. A list with only some bad entries, or a short last level, still has tasks.
    static std::string shapeProblem(const engine::ValueMap& root);
};
