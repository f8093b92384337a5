/*
 * Finds files by name, reads them whole, and writes them whole by way of a flushed temporary file,
 * with property lists layered on top. Relative names mean different folders in the two directions:
 * reads go through `resolveForReading` to the assets folder, writes through `writeTarget` to the
 * writable folder. Both kinds of write share `writeTemporary` and differ in the step that gives
 * the finished file its name. System call failures travel up as return values plus errno or a
 * text, and the public methods turn them into log lines. The flag `m_standIn` switches off asset
 * lookup and writing for the instance without roots.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"
#include "engine/platform/Plist.h"
#include "engine/platform/WriteObserver.h"

namespace engine
{

namespace
{

// The rest of the code joins a root and a name by plain concatenation, so both roots must pass
// through here before they are stored.
std::string withTrailingSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
    {
        dir.push_back('/');
    }
    return dir;
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// A name is refused when any of its components is "..": lexically, before any file is touched.
bool climbsOut(const std::string& name)
{
    // Walks the components between slashes. For "a/../b" it compares "a", then finds ".." at index
    // 2 and refuses. A name such as "..a" passes, because the whole component has to match. The
    // `<=` lets the walk end on the empty component after a trailing slash, where `compare` at
    // `size()` is still valid.
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
        {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0)
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string& path)
{
    // `stat` follows symbolic links, so a link that leads to a regular file counts as one here.
    // `whyNotReplaceable` uses `lstat` because it has to see the link itself.
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritablePath()
{
    // Only an absolute value is accepted, so that the save folder does not depend on the current
    // folder. An unset, empty or relative variable falls through to HOME, and then to the system's
    // temporary folder. With HOME as "/home/u" the base becomes "/home/u/.local/share/".
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/')
    {
        return withTrailingSlash(dataHome) + "rovastel/";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    {
        return withTrailingSlash(home) + ".local/share/rovastel/";
    }
    return withTrailingSlash(std::filesystem::temp_directory_path().string()) + "rovastel/";
}

// `write` may take fewer bytes than offered, so the loop goes on from `written` until nothing is
// left. A call interrupted by a signal is repeated. On false, errno still holds the cause, which
// `writeTemporary` reads straight away.
bool writeAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Why a write must not replace what is at `path`, empty when it may: the game keeps only regular
// files, and a rename over a symlink or a device node would replace the link or the node itself.
std::string whyNotReplaceable(const std::string& path)
{
    struct stat info{};
    // A failing `lstat` mostly means that nothing is there yet, which is fine for a first save.
    // Other causes, such as a missing folder, come to light when the temporary file is created.
    if (::lstat(path.c_str(), &info) != 0)
    {
        return {};
    }
    if (S_ISLNK(info.st_mode))
    {
        return "it is a symbolic link";
    }
    if (!S_ISREG(info.st_mode))
    {
        return S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    }
    return {};
}

// The suffix a temporary file gets beside its target; mkostemp fills in the six characters.
constexpr const char* kTemporarySuffix = ".tmp-";
// Used both to build the pattern and to recognise leftovers, so the two stay in step. `mkostemp`
// requires exactly this many X characters at the end of the pattern.
constexpr size_t kTemporaryRandomLength = 6;

bool isLeftoverTemporary(const std::string& name)
{
    // The last occurrence is taken, since the target's own name may contain the suffix too. In
    // "screenshot.jpg.tmp-a1B2c3" it is found at 14, and the six characters from 19 on are
    // checked. A name that starts with the suffix has no target before it and is left alone.
    const size_t at = name.rfind(kTemporarySuffix);
    if (at == std::string::npos || at == 0)
    {
        return false;
    }
    const std::string random = name.substr(at + std::strlen(kTemporarySuffix));
    return random.size() == kTemporaryRandomLength &&
           std::all_of(random.begin(), random.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A rename or a link is only durable once the folder's entry is on the disk too. The new contents
// are in place either way; only their survival of a power cut is in doubt, so this only logs.
void syncFolderOf(const std::string& target)
{
    // Keeps the slash: "/a/b.txt" gives "/a/". Targets from `writeTarget` contain at least one
    // slash, as they are absolute or begin with the writable folder.
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
    {
        log("FileUtils: wrote %s but could not flush its folder: %s", target.c_str(), std::strerror(errno));
    }
    if (fd >= 0)
    {
        ::close(fd);
    }
}

// Writes `bytes` to a new temporary file beside `target` (so that a rename or a link stays on one
// file system) and flushes it to the disk. Its name; empty, with `failure` saying what failed and
// why, when anything did (no temporary file then remains).
std::string writeTemporary(const std::string& target, const std::string& bytes, std::string& failure)
{
    std::string temporary = target + kTemporarySuffix + std::string(kTemporaryRandomLength, 'X');
    // `mkostemp` writes the chosen name back into its argument, so it needs a modifiable buffer
    // ending in a null character. The real name is copied out of it below.
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
    {
        failure = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return {};
    }
    temporary.assign(pattern.data());
    // Holds the first step that failed. errno is saved next to it at once, because the later
    // `close` and `unlink` may overwrite it.
    const char* failedStep = nullptr;
    int error = 0;
    if (!writeAll(fd, bytes))
    {
        failedStep = "write";
        error = errno;
    }
    else if (::fsync(fd) != 0)
    {
        failedStep = "flush";
        error = errno;
    }
    // Runs after a failed write as well, so the descriptor is not leaked. A failing `close` counts
    // as a failed write, since some file systems report a late write error only there, but it does
    // not hide an earlier cause.
    if (::close(fd) != 0 && !failedStep)
    {
        failedStep = "close";
        error = errno;
    }
    if (failedStep)
    {
        ::unlink(temporary.c_str());
        failure = std::string(failedStep) + " failed: " + std::strerror(error);
        return {};
    }
    return temporary;
}

} // namespace

namespace
{

ServiceSlot<FileUtils> g_slot("FileUtils");

} // namespace

void FileUtils::createInstance()
{
    g_slot.create([] { return new FileUtils(); });
}

FileUtils* FileUtils::getInstance()
{
    return g_slot.get([] { return new FileUtils(StandIn{}); });
}

void FileUtils::destroyInstance()
{
    delete g_slot.take();
}

FileUtils::FileUtils(StandIn)
    : m_standIn(true)
{
}

FileUtils::FileUtils()
    : m_writablePath(defaultWritablePath())
{
    // The overload with an error code does not throw when the current folder cannot be read; the
    // root is then "./assets/". Otherwise it is absolute, so a later change of the current folder
    // does not move it.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    m_assetsRoot = withTrailingSlash(error ? std::string(".") : here.string()) + "assets/";
}

void FileUtils::setAssetsRoot(const std::string& dir)
{
    if (m_standIn)
    {
        log("FileUtils: no file utilities are alive; the assets folder %s is not taken", dir.c_str());
        return;
    }
    m_assetsRoot = withTrailingSlash(dir);
}

const std::string& FileUtils::getAssetsRoot() const
{
    return m_assetsRoot;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    if (m_standIn)
    {
        log("FileUtils: no file utilities are alive; the writable folder %s is not taken", dir.c_str());
        return;
    }
    m_writablePath = withTrailingSlash(dir);
}

std::string FileUtils::getWritablePath()
{
    if (m_standIn)
    {
        return {};
    }
    // Creation is tried on each call, so a folder deleted while the game runs comes back. On
    // failure the path is returned all the same, and a write into it then fails with its own log
    // line.
    std::error_code error;
    std::filesystem::create_directories(m_writablePath, error);
    if (error)
    {
        log("FileUtils: cannot create the writable folder %s: %s", m_writablePath.c_str(), error.message().c_str());
    }
    return m_writablePath;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty())
    {
        return {};
    }
    if (isAbsolute(name))
    {
        return name;
    }
    if (climbsOut(name))
    {
        log("FileUtils: refused the asset name \"%s\": it leaves the assets folder", name.c_str());
        return {};
    }
    if (m_standIn)
    {
        return {};
    }
    std::string full = m_assetsRoot + name;
    // A missing asset gives an empty string without a log line, so callers can probe for optional
    // files.
    return isRegularFile(full) ? full : std::string();
}

bool FileUtils::isFileExist(const std::string& path) const
{
    const std::string full = resolveForReading(path);
    // The second check matters for absolute paths, which `resolveForReading` hands back without
    // looking at the disk.
    return !full.empty() && isRegularFile(full);
}

std::string FileUtils::resolveForReading(const std::string& path) const
{
    return isAbsolute(path) ? path : fullPathForFilename(path);
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& path) const
{
    const std::string full = resolveForReading(path);
    // Checked before opening because a stream may open a folder without an error, and opening a
    // named pipe could block.
    if (full.empty() || !isRegularFile(full))
    {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only the input stream is asked. For an empty file, inserting `rdbuf()` sets the fail bit on
    // `bytes`, yet `str()` correctly gives an empty string, so an empty file is a success and not
    // nullopt.
    if (in.bad())
    {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

std::string FileUtils::writeTarget(const std::string& path)
{
    if (m_standIn)
    {
        log("FileUtils: refused to write \"%s\": no file utilities are alive", path.c_str());
        return {};
    }
    if (isAbsolute(path))
    {
        return path;
    }
    if (path.empty() || climbsOut(path))
    {
        log("FileUtils: refused to write \"%s\": not a name inside the writable folder", path.c_str());
        return {};
    }
    // Reached only by an accepted relative name, so an absolute target does not create the
    // writable folder. Subfolders named in `path` are not created: "saves/a.plist" needs "saves"
    // to exist.
    return getWritablePath() + path;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string target = writeTarget(path);
    if (target.empty())
    {
        return false;
    }
    if (const std::string why = whyNotReplaceable(target); !why.empty())
    {
        log("FileUtils: refused to write %s: %s; only regular files are written", target.c_str(), why.c_str());
        return false;
    }
    // Stays empty as long as all goes well. `writeTemporary` fills it whenever it returns an empty
    // name, so the single test below covers both its failures and a failed rename.
    std::string failure;
    const std::string temporary = writeTemporary(target, bytes, failure);
    if (!temporary.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        failure = std::string("rename failed: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    if (!failure.empty())
    {
        log("FileUtils: cannot write %s (%s); the old file is unchanged", target.c_str(), failure.c_str());
        return false;
    }
    syncFolderOf(target);
    // Comes after the rename, so an observer that reads the file finds the new contents. It gets
    // the resolved target, not the `path` the caller passed.
    WriteObserver::notify(target);
    return true;
}

bool FileUtils::writeNewFile(const std::string& path, const std::string& bytes)
{
    const std::string target = writeTarget(path);
    if (target.empty())
    {
        return false;
    }
    struct stat info{};
    // `lstat` also sees a dangling symbolic link, which `stat` would report as absent. Checking
    // here spares the work of writing and flushing a temporary file.
    if (::lstat(target.c_str(), &info) == 0)
    {
        log("FileUtils: refused to write %s: something is already there; only a new file is written", target.c_str());
        return false;
    }
    std::string failure;
    const std::string temporary = writeTemporary(target, bytes, failure);
    if (temporary.empty())
    {
        log("FileUtils: cannot write %s (%s)", target.c_str(), failure.c_str());
        return false;
    }
    // A hard link, unlike a rename, fails when the name is taken, even by something that
    // appeared after the check above: the new name is never anything but the whole new file.
#ifdef __EMSCRIPTEN__
    // A browser's file system has no hard links. It is this page's own memory, so nothing else
    // can take the name between the check above and the rename.
    const bool linked = ::rename(temporary.c_str(), target.c_str()) == 0;
#else
    const bool linked = ::link(temporary.c_str(), target.c_str()) == 0;
#endif
    // Saved before `unlink`, which may change errno. After a link, `unlink` drops the second name
    // and leaves the target as the only one; after the browser's rename there is nothing left to
    // remove.
    const int error = errno;
    ::unlink(temporary.c_str());
    if (!linked)
    {
        log("FileUtils: %s %s: %s", error == EEXIST ? "refused to write" : "cannot write", target.c_str(),
            error == EEXIST ? "something is already there; only a new file is written" : std::strerror(error));
        return false;
    }
    syncFolderOf(target);
    return true;
}

int FileUtils::removeLeftoverTemporaries()
{
    int removed = 0;
    std::error_code error;
    // Looks at the writable folder itself and not into its subfolders. A temporary file of a write
    // still in progress would match too, which is why this has to run before any writing.
    for (const auto& entry : std::filesystem::directory_iterator(getWritablePath(), error))
    {
        const std::string name = entry.path().filename().string();
        std::error_code notRegular;
        // `is_regular_file` follows links, so a link to a regular file would pass without the
        // separate `is_symlink` test.
        if (!isLeftoverTemporary(name) || !entry.is_regular_file(notRegular) || entry.is_symlink(notRegular))
        {
            continue;
        }
        if (::unlink(entry.path().c_str()) == 0)
        {
            log("FileUtils: removed %s, left by a write that never finished", entry.path().c_str());
            ++removed;
        }
    }
    if (error)
    {
        log("FileUtils: cannot look for leftover temporary files in %s: %s", m_writablePath.c_str(),
            error.message().c_str());
    }
    return removed;
}

// Takes `path` as given, without adding either root, and only picks a name: nothing is created or
// reserved, so the caller should use it promptly. UTC keeps the stamps in order when the local
// clock shifts.
std::string FileUtils::asideName(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = path + ".corrupt-" + stamp;
    struct stat info{};
    // Two failures within one second get distinct names.
    for (int n = 2; ::lstat(aside.c_str(), &info) == 0; ++n)
    {
        aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    return aside;
}

std::optional<Value> FileUtils::readPlist(const std::string& path) const
{
    const std::optional<std::string> bytes = getDataFromFile(path);
    if (!bytes)
    {
        log("FileUtils: property list %s not found or unreadable", path.c_str());
        return std::nullopt;
    }
    std::optional<Value> root = Plist::parse(*bytes);
    if (!root)
    {
        log("FileUtils: %s is not a valid property list", path.c_str());
    }
    return root;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) const
{
    std::optional<Value> root = readPlist(path);
    if (!root)
    {
        return {};
    }
    if (root->type() != Value::Type::Map)
    {
        log("FileUtils: the property list %s does not hold a dictionary", path.c_str());
        return {};
    }
    // `root` is a local about to end, so its contents are moved out instead of copying the whole
    // tree.
    return std::move(root->asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path) const
{
    std::optional<Value> root = readPlist(path);
    if (!root)
    {
        return {};
    }
    if (root->type() != Value::Type::Vector)
    {
        log("FileUtils: the property list %s does not hold an array", path.c_str());
        return {};
    }
    return std::move(root->asValueVector());
}

// The XML is built completely in memory before the disk is touched. To read back a file written
// under a relative name, pass `getWritablePath()` plus that name, as the reading methods look
// relative names up in the assets folder.
bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path)
{
    return writeFileAtomically(path, Plist::toXml(Value(map)));
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path)
{
    return writeFileAtomically(path, Plist::toXml(Value(vector)));
}

} // namespace engine
