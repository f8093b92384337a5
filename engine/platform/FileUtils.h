#pragma once

#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine
{

// The game's two file roots and every whole-file operation on them. The assets folder is
// read-only: the game's shipped data, looked up by names such as "fonts/Roboto-Condensed.ttf".
// The writable folder holds what the game saves (the settings store, the writable copies of the
// data files, the end-of-ride picture); it is created when missing.
//
// Whole-file writes are atomic: the bytes go to a temporary file in the target's folder, are
// flushed to the disk, and the temporary file is renamed over the target, so a crash at any
// moment leaves either the old file or the new one, never a mix. Failures are logged and
// reported through the return value; nothing throws.
//
// One instance for the process (`createInstance`, then `getInstance`). The host sets both roots before the game starts;
// until then the assets root is "assets/" under the current folder and the writable folder is
// "$XDG_DATA_HOME/rovastel/" (or "~/.local/share/rovastel/"). Main thread only.
class FileUtils
{
public:
    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot). Without a live
    // one, `getInstance` answers a stand-in with no roots: it finds no asset by name (absolute
    // paths still read) and refuses every write, so nothing lands in a folder nobody chose.
    static void createInstance();
    static FileUtils* getInstance();
    static void destroyInstance();

    // `dir` may end with '/' or not; both roots are stored ending with '/'.
    void setAssetsRoot(const std::string& dir);
    const std::string& getAssetsRoot() const;
    void setWritablePath(const std::string& dir);
    // The writable folder, ending with '/', created (with its parents) when missing.
    std::string getWritablePath();

    // The full path of an asset name inside the assets root, or empty when no such file exists.
    // An absolute path is returned as it is (not checked). A name with a ".." component is
    // refused (empty, with a log line): nothing outside the assets root is reachable by name.
    std::string fullPathForFilename(const std::string& name) const;

    // True for an existing regular file: an absolute path, or an asset name.
    bool isFileExist(const std::string& path) const;

    // The whole file's bytes (an absolute path, or an asset name); nullopt when it cannot be read.
    std::optional<std::string> getDataFromFile(const std::string& path) const;

    // Replaces the file at `path` with `bytes` atomically (see the class comment). A relative
    // path is taken inside the writable folder (".." refused). The folder must exist. Only a
    // regular file is replaced: a symbolic link, a device node, a folder or anything else at
    // `path` is refused, since the rename would replace it rather than write through it. False,
    // with a log line, when anything fails; the old file is then left as it was and no
    // temporary file remains.
    bool writeFileAtomically(const std::string& path, const std::string& bytes);

    // Writes `bytes` as a new file at `path` (absolute, or inside the writable folder as above),
    // all at once: the file appears whole or not at all. Nothing that is already at `path` is
    // replaced or written through, whatever it is (a file, a symbolic link, dangling or not, a
    // device node); the write is then refused. False, with a log line, when it fails.
    bool writeNewFile(const std::string& path, const std::string& bytes);

    // Deletes the temporary files that whole-file writes left in the writable folder when the
    // process was killed between creating and renaming them ("screenshot.jpg.tmp-a1B2c3"). Only
    // regular files of exactly that form go, each with a log line; answers how many. For the
    // launch, before anything writes.
    int removeLeftoverTemporaries();

    // A name beside `path` that nothing uses yet, for a damaged file moved out of the way and
    // kept: "<path>.corrupt-<UTC date>-<time>", with "-2", "-3"... for more within one second.
    static std::string asideName(const std::string& path);

    // Property lists (XML or binary) whose root is a dictionary / an array. An empty container,
    // with a log line, when the file is missing, malformed, or has another kind of root.
    ValueMap getValueMapFromFile(const std::string& path) const;
    ValueVector getValueVectorFromFile(const std::string& path) const;

    // Writes `map` as an XML property list, atomically (as writeFileAtomically).
    bool writeValueMapToFile(const ValueMap& map, const std::string& path);
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path);

private:
    struct StandIn
    {
    };
    FileUtils();
    explicit FileUtils(StandIn);

    // An absolute path as it is; otherwise the name resolved in the assets root (empty if absent).
    std::string resolveForReading(const std::string& path) const;
    // The absolute target of a write (see writeFileAtomically); empty, logged, when refused.
    std::string writeTarget(const std::string& path);
    std::optional<Value> readPlist(const std::string& path) const;

    std::string m_assetsRoot;
    std::string m_writablePath;
    bool m_standIn = false;
};

} // namespace engine
