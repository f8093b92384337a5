#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine
{

// The key-value settings store: a flat map from string keys to typed values (32-bit integer,
// boolean, 32-bit float, string) that survives the process. It is one SQLite table in the
// writable folder.
//
// Every set is durable when it returns. The database runs in WAL mode with synchronous=FULL:
// each set is its own transaction, and its commit syncs the log to the disk before the call
// returns, so neither a killed process nor a power cut loses a set that has returned. (NORMAL
// would survive a killed process but not a power cut.) The cost is one flush per set; the game
// sets a handful of keys per screen change.
//
// A read never creates a key. Without a fallback a missing key reads as 0, false, 0.0 or "".
// A key stored with another type than the one asked for converts as engine::Value does: a
// float read as an int is truncated toward zero (clamped to the int range); a bool reads as
// 0/1; an int or float read as a bool is true when non-zero; a string that holds a number reads
// as that number, any other string as 0, and as false unless it is "true", "yes" or "YES"; a
// number read as a string is its decimal text ("1e+10" for large floats). A number beyond a
// float's range read as a float gives the fallback (logged).
//
// A store that SQLite finds damaged (not a database, or corrupt: when opened, by a full integrity
// check that also finds keys out of order, or when a later read or set meets a damaged page) is
// moved aside, renamed with a timestamp suffix
// (".corrupt-20261223-074408"), with a log line, and a fresh store is made in its place; the game
// goes on. Any other failure to open (a full disk, a read-only folder, a folder where a log file
// belongs) says nothing about the file, which may hold a player's whole progress: it is left
// exactly as it is, the launch keeps its values in memory (`openFailure` says why, for the
// player to be told) and the next launch tries the file again. A store that another process
// holds locked for longer than two seconds is left where it is too, in memory likewise.
//
// A store that opens holding no keys (missing, empty, or fresh after a damaged one went aside)
// takes back the rows of the newest copy set aside earlier whose pages all read, with a log line:
// a store set aside by mistake comes back on its own, so do the rows of one whose only fault was
// their order, and one with damaged pages never does. The copy stays where it
// is. An empty (0-byte) store file is logged as lost progress before that.
//
// Keys and values always reach SQL as bound parameters. One instance for the process
// (`createInstance`, then `getInstance`); it opens "settings.sqlite" in the writable folder on
// first use unless `open` named another file first. Main thread only.
class SettingsStore
{
public:
    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot). Without a live
    // one, `getInstance` answers a stand-in that opens no file: every key reads its default and
    // every set is refused with a log line naming the key, so a late write never reaches a
    // store the host has already closed, nor a fresh one in place of the player's.
    static void createInstance();
    static SettingsStore* getInstance();
    static void destroyInstance();

    // Closes any open store, then opens (or creates) the one at `path`. True when the file at
    // `path` is in use afterwards (possibly a fresh one after moving a corrupt one aside).
    bool open(const std::string& path);
    // Closes the store; the next call opens the default file again. For tests and shutdown.
    void close();
    bool isOpen() const;
    const std::string& path() const;
    // Why the last `open` of a file fell back to memory while leaving the file as it was (empty
    // when it did not): the launch's progress will not be kept, which the player must be told.
    const std::string& openFailure() const;

    int getInt(const std::string& key);
    int getInt(const std::string& key, int fallback);
    bool getBool(const std::string& key);
    bool getBool(const std::string& key, bool fallback);
    float getFloat(const std::string& key);
    float getFloat(const std::string& key, float fallback);
    std::string getString(const std::string& key);
    std::string getString(const std::string& key, const std::string& fallback);

    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    // A NaN or infinite value is refused (logged); the key keeps what it held.
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Sets that belong together (a level-up's level and tasks, a purchase's count and its price)
    // are written in one transaction: after a kill, a power cut or a failed write either every one
    // of them holds or none does, and the batch costs one flush. Each value is stored as its
    // typed set stores it (a bool as 0/1, a float as a real); a NaN or infinite float refuses the
    // whole batch (logged). True when all of them were stored. A later entry for the same key wins.
    using Batch = std::vector<std::pair<std::string, Value>>;
    bool setTogether(const Batch& values);

    // Whether the key has ever been set.
    bool contains(const std::string& key);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

private:
    struct StandIn
    {
    };
    SettingsStore() = default;
    explicit SettingsStore(StandIn);
    // The stand-in's answer to a set: refused, logged.
    bool refusedByStandIn(const std::string& what) const;

    void ensureOpen();
    // Opens the file and checks it: SQLITE_OK, or the code that made it unusable (all closed again).
    int tryOpen(const std::string& path);
    void openInMemory();
    // Logs why the file at `path` is not used and left untouched, and goes on in memory.
    void keepInMemory(const std::string& path, const std::string& reason);
    bool holdsNoKeys();
    // Copies the newest readable store set aside beside `path` into the open, empty one.
    void restoreNewestAside(const std::string& path);
    bool copyRowsFrom(sqlite3* source);
    void closeConnection();
    // Logs an empty (0-byte) store file, whose contents were lost, and moves it aside when log files
    // beside it may still hold some of them. False when they could not be moved.
    bool startFreshIfEmpty(const std::string& path);
    // Moves the damaged file (and its log files) aside, then opens a fresh one.
    void recover(const char* reason);

    std::optional<Value> read(const std::string& key);
    void write(const std::string& key, const Value& value);
    // One attempt at a batch: SQLITE_OK, or the code of the step that failed (all rolled back).
    int writeTogether(const Batch& values);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::string m_path;
    bool m_inMemory = false;
    std::string m_openFailure;
    bool m_standIn = false;
};

} // namespace engine
