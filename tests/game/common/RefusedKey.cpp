/*
 * Makes SQLite itself refuse a key, through one trigger for inserts and one for updates in the
 * store's file. The store's path must be the same at construction and destruction, and the fixed
 * trigger names allow one instance per file at a time.
 */
#include "RefusedKey.h"

#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

RefusedKey::RefusedKey(const std::string& key) : m_key(key)
{
    for (const char* event : {"INSERT", "UPDATE"})
    {
        // ABORT undoes the refused statement only; a transaction around it stays open for its
        // owner to roll back.
        onTheFile(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event + " ON settings WHEN NEW.key = '" +
                  m_key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
}

RefusedKey::~RefusedKey()
{
    onTheFile("DROP TRIGGER IF EXISTS refuse_INSERT; DROP TRIGGER IF EXISTS refuse_UPDATE");
}

void RefusedKey::onTheFile(const std::string& sql) const
{
    const std::string& file = engine::SettingsStore::getInstance()->path();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK) << file;
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}
