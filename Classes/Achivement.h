#pragma once

#include "engine/base/Value.h"

#include <string>

// The kind of ride statistic a task is judged on (the entry's "Dependent" code).
enum TaskType
{
    front_flip = 0,
    back_flip = 1,
    roof_touch = 2,
    wheelie = 3,
    stopie = 4,
    kbd = 5,
    kbc = 6,
    helmet = 7,
    nmbd = 8,
    slow_motion = 9,
    wwd = 10,
    coinmulti = 11,
    running = 12,
    kbr = 13,
};

// Whether a task must be met within one ride or adds up over rides (the entry's "Mode").
enum TaskMode
{
    singlerun = 0,
    multirun = 1,
};

// One task of the task list: a copy of its entry in the registry's "task" list plus its task
// number (its position in "Tasks"). The record is a snapshot, filled when made and refilled after
// each of its own writes; several records of the same task may exist at once, and each write goes
// through the registry, so a record made later sees earlier writes.
//
// A change rewrites the writable "task.plist" whole (atomically: the old file or the new one
// survives a crash, never a broken one) and replaces the registry entry. A task number outside
// the list gives an empty record that reads as defaults and never writes, with a log line: a
// malformed list must not lose entries through a rewrite.
class Achivement
{
public:
    explicit Achivement(int taskNumber);

    int getTaskTarget() const;
    int getTaskStatus() const;
    std::string getTaskName() const;
    bool getIsTaskDone() const;
    int getTaskMode() const;
    int getTaskType() const;

    // The type and mode tables; anything unknown reads as 0 (front flip, single run).
    static int getTdtoString(const std::string& code);
    static int getTmtoString(const std::string& mode);

    // Record completion / accumulated progress: the record's own key changes, its whole entry
    // replaces the one in the list, the file is rewritten and the registry replaced.
    void setTaskDone(bool done);
    void setTaskStatus(int status);

    // Refills the record from the registry.
    void resetData();

    // False when the task number lies outside the list (the record then reads as defaults).
    bool isInList() const;

    int taskNumber = 0;

private:
    void record(const char* key, engine::Value value);

    engine::ValueMap m_entry;
    bool m_inList = false;
};
