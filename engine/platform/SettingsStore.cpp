#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ServiceSlot.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/WriteObserver.h"

namespace engine
{

namespace
{

constexpr const char* kDefaultFileName = "settings.sqlite";
constexpr int kBusyTimeoutMilliseconds = 2000;

// The table keeps each value in SQLite's own storage class (integer, real or text): ints and
// bools as integers, floats as reals, strings as text.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

bool pathExists(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// The size of the regular file at `path`, or -1 when there is none.
long long fileSize(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

// Damage that moving the file aside cures, as opposed to a store that another process holds.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The first row's text of a statement that returns one (a pragma); empty otherwise.
std::string singleText(sqlite3* db, const char* sql, int* code)
{
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::string text;
    if (*code == SQLITE_OK)
    {
        *code = sqlite3_step(statement);
        if (*code == SQLITE_ROW)
        {
            const unsigned char* column = sqlite3_column_text(statement, 0);
            text = column ? reinterpret_cast<const char*>(column) : "";
            *code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return text;
}

// Renames the store and any log files SQLite left beside it out of the way (nothing is deleted:
// the old files stay for a later look). A stale log must not stay under the store's name, or
// SQLite would replay it into the fresh store. True when nothing is left under that name.
bool moveAside(const std::string& path)
{
    const std::string aside = FileUtils::asideName(path);
    bool moved = true;
    bool renamedAny = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        const std::string from = path + suffix;
        if (!pathExists(from))
        {
            continue;
        }
        if (std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
        {
            log("SettingsStore: could not move %s aside", from.c_str());
            moved = false;
        }
        else
        {
            renamedAny = true;
        }
    }
    if (renamedAny)
    {
        log("SettingsStore: the damaged store was moved aside to %s", aside.c_str());
    }
    return moved;
}

// The copies moved aside beside `path`, the most recently moved first. Their names end with the
// time they were moved (and a counter for several within one second), so the names sort by age.
std::vector<std::string> asideCopiesNewestFirst(const std::string& path)
{
    const std::filesystem::path store(path);
    const std::string prefix = store.filename().string() + ".corrupt-";
    std::vector<std::pair<std::string, int>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path().empty() ? "." : store.parent_path(), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || fileSize(entry.path().string()) <= 0)
        {
            continue;
        }
        // "<stamp>" or "<stamp>-<n>"; log files beside a copy ("-wal", "-shm", "-journal") are not copies.
        const std::string rest = name.substr(prefix.size());
        const size_t stampLength = std::string("20261223-074408").size();
        int counter = 1;
        if (rest.size() > stampLength)
        {
            const std::string tail = rest.substr(stampLength);
            if (tail.size() < 2 || tail[0] != '-' || tail.find_first_not_of("0123456789", 1) != std::string::npos)
            {
                continue;
            }
            counter = std::atoi(tail.c_str() + 1);
        }
        else if (rest.size() < stampLength)
        {
            continue;
        }
        found.emplace_back(rest.substr(0, stampLength), counter);
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    std::vector<std::string> copies;
    for (const auto& [stamp, counter] : found)
    {
        copies.push_back(path + ".corrupt-" + stamp + (counter > 1 ? "-" + std::to_string(counter) : ""));
    }
    return copies;
}

// Whether a store opened read-only is whole and holds the settings table with at least one key.
bool isReadable(sqlite3* db)
{
    int code = SQLITE_OK;
    if (singleText(db, "PRAGMA quick_check", &code) != "ok" || code != SQLITE_OK)
    {
        return false;
    }
    const std::string keys = singleText(db, "SELECT count(*) FROM settings WHERE key IS NOT NULL", &code);
    return code == SQLITE_OK && !keys.empty() && keys != "0";
}

// Binds a value to the upsert's second parameter as the typed sets store it.
void bindValue(sqlite3_stmt* statement, const Value& value)
{
    switch (value.type())
    {
    case Value::Type::Real:
        sqlite3_bind_double(statement, 2, value.asDouble());
        break;
    case Value::Type::String:
    {
        const std::string text = value.asString();
        sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_int64(statement, 2, value.asInt64());
        break;
    }
}

} // namespace

namespace
{

ServiceSlot<SettingsStore> g_slot("SettingsStore");

} // namespace

void SettingsStore::createInstance()
{
    g_slot.create([] { return new SettingsStore(); });
}

SettingsStore* SettingsStore::getInstance()
{
    return g_slot.get([] { return new SettingsStore(StandIn{}); });
}

void SettingsStore::destroyInstance()
{
    delete g_slot.take();
}

SettingsStore::SettingsStore(StandIn)
    : m_standIn(true)
{
}

bool SettingsStore::refusedByStandIn(const std::string& what) const
{
    if (m_standIn)
    {
        log("SettingsStore: no store is alive; %s not stored", what.c_str());
    }
    return m_standIn;
}

SettingsStore::~SettingsStore()
{
    closeConnection();
}

bool SettingsStore::open(const std::string& path)
{
    if (m_standIn)
    {
        log("SettingsStore: no store is alive; %s is not opened", path.c_str());
        return false;
    }
    close();
    m_path = path;
    if (path.empty() || path == ":memory:")
    {
        log("SettingsStore: no file named; settings are kept in memory");
        openInMemory();
        return false;
    }
    if (!startFreshIfEmpty(path))
    {
        keepInMemory(path, "the empty store's log files could not be moved aside");
        return false;
    }
    int code = tryOpen(path);
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    {
        log("SettingsStore: %s is in use by another process; settings are kept in memory", path.c_str());
        openInMemory();
        return false;
    }
    if (isDamage(code))
    {
        // Only a file SQLite itself finds damaged goes aside: it can never open as it is.
        log("SettingsStore: cannot use %s (%s)", path.c_str(), sqlite3_errstr(code));
        if (!moveAside(path))
        {
            keepInMemory(path, "the damaged store could not be moved aside");
            return false;
        }
        code = tryOpen(path);
        if (code == SQLITE_OK)
        {
            log("SettingsStore: started a fresh store at %s", path.c_str());
        }
    }
    if (code != SQLITE_OK)
    {
        // A full disk, a read-only folder, something else under a log file's name: the store
        // itself may be perfectly sound, so it stays as it is for the next launch to try again.
        keepInMemory(path, sqlite3_errstr(code));
        return false;
    }
    if (holdsNoKeys())
    {
        restoreNewestAside(path);
    }
    return true;
}

void SettingsStore::keepInMemory(const std::string& path, const std::string& reason)
{
    log("SettingsStore: cannot open %s (%s); it is left as it is, this launch keeps its settings in memory and "
        "the next one tries the file again",
        path.c_str(), reason.c_str());
    m_openFailure = reason;
    openInMemory();
}

const std::string& SettingsStore::openFailure() const
{
    return m_openFailure;
}

bool SettingsStore::holdsNoKeys()
{
    int code = SQLITE_OK;
    return singleText(m_db, "SELECT count(*) FROM settings", &code) == "0" && code == SQLITE_OK;
}

void SettingsStore::restoreNewestAside(const std::string& path)
{
    for (const std::string& aside : asideCopiesNewestFirst(path))
    {
        // Reading a copy in WAL mode makes SQLite create its log files; those go again after, so
        // the copy is left exactly as it was set aside.
        const bool hadWal = pathExists(aside + "-wal");
        const bool hadShm = pathExists(aside + "-shm");
        sqlite3* source = nullptr;
        const bool readable =
            sqlite3_open_v2(aside.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && isReadable(source);
        const bool restored = readable && copyRowsFrom(source);
        sqlite3_close_v2(source);
        if (!hadWal && fileSize(aside + "-wal") == 0)
        {
            ::unlink((aside + "-wal").c_str());
        }
        if (!hadShm)
        {
            ::unlink((aside + "-shm").c_str());
        }
        if (!readable)
        {
            continue;
        }
        if (restored)
        {
            log("SettingsStore: %s held no settings; restored them from %s, which was set aside earlier",
                path.c_str(), aside.c_str());
            return;
        }
        log("SettingsStore: could not restore the settings from %s", aside.c_str());
    }
}

// Row by row rather than page by page: a full scan reads every row even of a file whose keys are
// out of order, and the rows go into the open store in order again. One transaction, so a
// failure leaves the open store as empty as it was.
bool SettingsStore::copyRowsFrom(sqlite3* source)
{
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(source, "SELECT key, value FROM settings WHERE key IS NOT NULL", -1, &rows, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(rows);
        return false;
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(rows)) == SQLITE_ROW)
    {
        sqlite3_bind_value(m_upsert, 1, sqlite3_column_value(rows, 0));
        sqlite3_bind_value(m_upsert, 2, sqlite3_column_value(rows, 1));
        const int written = sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (written != SQLITE_DONE)
        {
            code = written;
            break;
        }
    }
    sqlite3_finalize(rows);
    if (code == SQLITE_DONE && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
        return true;
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void SettingsStore::close()
{
    closeConnection();
    m_path.clear();
    m_inMemory = false;
    m_openFailure.clear();
}

bool SettingsStore::isOpen() const
{
    return m_db != nullptr;
}

const std::string& SettingsStore::path() const
{
    return m_path;
}

bool SettingsStore::startFreshIfEmpty(const std::string& path)
{
    if (fileSize(path) != 0)
    {
        return true;
    }
    // SQLite takes a 0-byte file for a new database, which is the right way to go on. But the
    // store is never empty once made (its first open writes the header and the table), so an
    // empty one means that what it held was lost on the way (a truncating copy, a full disk, a
    // restore gone wrong). Say so, or the player's progress vanishes without a trace.
    log("SettingsStore: %s is empty (0 bytes); the progress it held is lost, starting a fresh store", path.c_str());
    // SQLite deletes a write-ahead log it finds beside an empty database; whatever is left of the
    // store may be in there, so the files go aside instead, where a later look can find them.
    for (const char* suffix : {"-wal", "-journal"})
    {
        if (fileSize(path + suffix) > 0)
        {
            return moveAside(path);
        }
    }
    return true;
}

int SettingsStore::tryOpen(const std::string& path)
{
    closeConnection();
    int code = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK)
    {
        sqlite3_busy_timeout(m_db, kBusyTimeoutMilliseconds);
        sqlite3_extended_result_codes(m_db, 1);
    }
    const bool inMemory = path == ":memory:";
    if (code == SQLITE_OK && !inMemory)
    {
        const std::string mode = singleText(m_db, "PRAGMA journal_mode = WAL", &code);
        if (code == SQLITE_OK && mode != "wal")
        {
            code = SQLITE_CANTOPEN;
        }
    }
    if (code == SQLITE_OK)
    {
        code = sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
    {
        // A file whose header is sound may still hold damaged pages, or keys out of order, which
        // a lookup then misses (a set would add a second row that no read finds); find out now
        // rather than in the middle of a ride. The store is a few pages: the full check is cheap.
        const std::string verdict = singleText(m_db, "PRAGMA integrity_check", &code);
        if (code == SQLITE_OK && verdict != "ok")
        {
            code = SQLITE_CORRUPT;
        }
    }
    if (code == SQLITE_OK)
    {
        code = sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
    {
        code = sqlite3_prepare_v3(m_db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &m_select, nullptr);
    }
    if (code == SQLITE_OK)
    {
        code = sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
    }
    if (code != SQLITE_OK)
    {
        // A table of another shape under our name is as unusable as a damaged file.
        if ((code & 0xff) == SQLITE_ERROR)
        {
            code = SQLITE_CORRUPT;
        }
        closeConnection();
    }
    return code;
}

void SettingsStore::openInMemory()
{
    if (tryOpen(":memory:") == SQLITE_OK)
    {
        m_inMemory = true;
    }
}

void SettingsStore::closeConnection()
{
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = nullptr;
    m_upsert = nullptr;
    if (m_db)
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SettingsStore::ensureOpen()
{
    if (!m_db && !m_standIn)
    {
        open(m_path.empty() ? FileUtils::getInstance()->getWritablePath() + kDefaultFileName : m_path);
    }
}

void SettingsStore::recover(const char* reason)
{
    log("SettingsStore: %s is damaged (%s)", m_path.c_str(), reason);
    closeConnection();
    if (m_inMemory || !moveAside(m_path) || tryOpen(m_path) != SQLITE_OK)
    {
        log("SettingsStore: cannot create a store at %s; settings are kept in memory", m_path.c_str());
        openInMemory();
        return;
    }
    log("SettingsStore: started a fresh store at %s", m_path.c_str());
}

std::optional<Value> SettingsStore::read(const std::string& key)
{
    ensureOpen();
    if (!m_select)
    {
        return std::nullopt;
    }
    // The key outlives the statement's use of it (reset and unbound below), so SQLite reads it in
    // place rather than copying it.
    sqlite3_bind_text(m_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> value;
    const int code = sqlite3_step(m_select);
    if (code == SQLITE_ROW)
    {
        switch (sqlite3_column_type(m_select, 0))
        {
        case SQLITE_INTEGER:
            value = Value(static_cast<int64_t>(sqlite3_column_int64(m_select, 0)));
            break;
        case SQLITE_FLOAT:
            value = Value(sqlite3_column_double(m_select, 0));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
        {
            const void* bytes = sqlite3_column_blob(m_select, 0);
            const int length = sqlite3_column_bytes(m_select, 0);
            value = Value(std::string(static_cast<const char*>(bytes), bytes ? static_cast<size_t>(length) : 0));
            break;
        }
        default:
            break;
        }
    }
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
    {
        log("SettingsStore: could not read \"%s\": %s", key.c_str(), sqlite3_errstr(code));
        if (isDamage(code))
        {
            recover(sqlite3_errstr(code));
        }
    }
    return value;
}

void SettingsStore::write(const std::string& key, const Value& value)
{
    if (refusedByStandIn("\"" + key + "\" is"))
    {
        return;
    }
    ensureOpen();
    for (int attempt = 0; attempt < 2 && m_upsert; ++attempt)
    {
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bindValue(m_upsert, value);
        const int code = sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (code == SQLITE_DONE)
        {
            WriteObserver::notify(m_path);
            return;
        }
        log("SettingsStore: could not set \"%s\": %s", key.c_str(), sqlite3_errstr(code));
        if (!isDamage(code))
        {
            return;
        }
        // The set goes into the fresh store.
        recover(sqlite3_errstr(code));
    }
}

bool SettingsStore::setTogether(const Batch& values)
{
    for (const auto& [key, value] : values)
    {
        if (value.type() == Value::Type::Real && !std::isfinite(value.asDouble()))
        {
            log("SettingsStore: refused to set \"%s\" to a value that is not a finite number; none of its %zu "
                "keys set together was stored",
                key.c_str(), values.size());
            return false;
        }
    }
    if (refusedByStandIn(std::to_string(values.size()) + " keys set together are"))
    {
        return false;
    }
    ensureOpen();
    for (int attempt = 0; attempt < 2 && m_upsert; ++attempt)
    {
        const int code = writeTogether(values);
        if (code == SQLITE_OK)
        {
            WriteObserver::notify(m_path);
            return true;
        }
        log("SettingsStore: could not set %zu keys together (none was stored): %s", values.size(),
            sqlite3_errstr(code));
        if (!isDamage(code))
        {
            return false;
        }
        // The whole batch goes into the fresh store.
        recover(sqlite3_errstr(code));
    }
    return false;
}

int SettingsStore::writeTogether(const Batch& values)
{
    // IMMEDIATE takes the write lock at the start, so a store held by another process fails here
    // (after the busy timeout) rather than halfway through.
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto entry = values.begin(); code == SQLITE_OK && entry != values.end(); ++entry)
    {
        const std::string& key = entry->first;
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bindValue(m_upsert, entry->second);
        const int step = sqlite3_step(m_upsert);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        code = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (code == SQLITE_OK)
    {
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // A failed step or commit leaves the transaction open (or SQLite has already ended it); either
    // way nothing of it may stay.
    if (code != SQLITE_OK && !sqlite3_get_autocommit(m_db))
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return code;
}

int SettingsStore::getInt(const std::string& key)
{
    return getInt(key, 0);
}

int SettingsStore::getInt(const std::string& key, int fallback)
{
    const std::optional<Value> value = read(key);
    return value ? value->asInt() : fallback;
}

bool SettingsStore::getBool(const std::string& key)
{
    return getBool(key, false);
}

bool SettingsStore::getBool(const std::string& key, bool fallback)
{
    const std::optional<Value> value = read(key);
    return value ? value->asBool() : fallback;
}

float SettingsStore::getFloat(const std::string& key)
{
    return getFloat(key, 0.0f);
}

float SettingsStore::getFloat(const std::string& key, float fallback)
{
    const std::optional<Value> value = read(key);
    if (!value)
    {
        return fallback;
    }
    // A real the store holds, or text that holds a number, may lie beyond a float's range (a store
    // written by something else, or a string set under the key); converting it would be undefined.
    const double wide = value->asDouble();
    if (!(std::fabs(wide) <= static_cast<double>(std::numeric_limits<float>::max())))
    {
        log("SettingsStore: \"%s\" holds %g, which is no float; reading %g", key.c_str(), wide,
            static_cast<double>(fallback));
        return fallback;
    }
    return static_cast<float>(wide);
}

std::string SettingsStore::getString(const std::string& key)
{
    return getString(key, std::string());
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback)
{
    const std::optional<Value> value = read(key);
    return value ? value->asString() : fallback;
}

void SettingsStore::setInt(const std::string& key, int value)
{
    write(key, Value(value));
}

void SettingsStore::setBool(const std::string& key, bool value)
{
    write(key, Value(value ? 1 : 0));
}

void SettingsStore::setFloat(const std::string& key, float value)
{
    if (!std::isfinite(value))
    {
        log("SettingsStore: refused to set \"%s\" to a value that is not a finite number", key.c_str());
        return;
    }
    write(key, Value(value));
}

void SettingsStore::setString(const std::string& key, const std::string& value)
{
    write(key, Value(value));
}

bool SettingsStore::contains(const std::string& key)
{
    return read(key).has_value();
}

} // namespace engine
