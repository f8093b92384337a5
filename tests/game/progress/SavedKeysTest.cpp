#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Classes/SavedKeys.h"
#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/TempFolder.h"

namespace
{

class SavedKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine::SettingsStore::getInstance()->open(m_folder.path() + "settings.sqlite"));
    }
    void TearDown() override
    {
        engine::SettingsStore::getInstance()->close();
    }

    TempFolder m_folder;
};

} // namespace

// A new player: each reader sees its own default, and reading writes nothing.
TEST_F(SavedKeysTest, NewPlayerSeesEachReadersDefault)
{
    EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 100);
    EXPECT_EQ(SavedKeys::get(SavedKeys::task1), 0);
    EXPECT_EQ(SavedKeys::get(SavedKeys::task2), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::task3), 2);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoublerAtResults), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoubler), 0);
    EXPECT_TRUE(SavedKeys::get(SavedKeys::isFirst));
    EXPECT_TRUE(SavedKeys::get(SavedKeys::VIBRATE));
    EXPECT_EQ(SavedKeys::get(SavedKeys::MUSIC), 1.0f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::time), "");
    for (const SavedKeys::Declaration& key : SavedKeys::all())
    {
        EXPECT_FALSE(engine::SettingsStore::getInstance()->contains(key.name)) << key.name;
    }

    // Opening the store writes the doubler; from then on every reader sees the written 1.
    SavedKeys::set(SavedKeys::avaldoubler, 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoubler), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoublerAtResults), 1);
}

// One text, one type: two declarations of a key must never read it as different kinds.
TEST_F(SavedKeysTest, EveryKeyTextHasOneType)
{
    std::map<std::string, SavedKeys::Type> types;
    for (const SavedKeys::Declaration& key : SavedKeys::all())
    {
        const auto [where, added] = types.emplace(key.name, key.type);
        EXPECT_TRUE(added || where->second == key.type) << key.name;
    }
}
