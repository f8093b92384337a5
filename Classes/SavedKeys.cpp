/*
 * Passes typed reads and writes of saved values on to the one SettingsStore. The overloads tie a
 * key's type to its value's type, and a read gives the store the key's own fallback. Single writes
 * go out one by one, while a Batch collects name and value pairs and hands them over in one call.
 */
#include "Classes/SavedKeys.h"

#include "engine/platform/SettingsStore.h"

int SavedKeys::get(const IntKey& key)
{
    return engine::SettingsStore::getInstance()->getInt(key.name, key.fallback);
}

bool SavedKeys::get(const BoolKey& key)
{
    return engine::SettingsStore::getInstance()->getBool(key.name, key.fallback);
}

float SavedKeys::get(const FloatKey& key)
{
    return engine::SettingsStore::getInstance()->getFloat(key.name, key.fallback);
}

std::string SavedKeys::get(const StringKey& key)
{
    return engine::SettingsStore::getInstance()->getString(key.name, key.fallback);
}

void SavedKeys::set(const IntKey& key, int value)
{
    engine::SettingsStore::getInstance()->setInt(key.name, value);
}

void SavedKeys::set(const BoolKey& key, bool value)
{
    engine::SettingsStore::getInstance()->setBool(key.name, value);
}

void SavedKeys::set(const FloatKey& key, float value)
{
    engine::SettingsStore::getInstance()->setFloat(key.name, value);
}

void SavedKeys::set(const StringKey& key, const std::string& value)
{
    engine::SettingsStore::getInstance()->setString(key.name, value);
}

// Only queues the pair; the store sees nothing until save. Returning the batch allows chained
// calls, and setting a key twice leaves both pairs in the list, in call order.
SavedKeys::Batch& SavedKeys::Batch::set(const IntKey& key, int value)
{
    m_values.emplace_back(key.name, engine::Value(value));
    return *this;
}

SavedKeys::Batch& SavedKeys::Batch::set(const BoolKey& key, bool value)
{
    m_values.emplace_back(key.name, engine::Value(value));
    return *this;
}

// The list is not cleared, so a second save sends the same pairs again. The result is the store's
// own.
bool SavedKeys::Batch::save() const
{
    return engine::SettingsStore::getInstance()->setTogether(m_values);
}

// Written out by hand: a new key is absent from the result until it gets a line here, and nothing
// in this list checks that the Type given agrees with the key's own.
std::vector<SavedKeys::Declaration> SavedKeys::all()
{
    return {
        {LEVEL.name, Type::Int},
        {task1.name, Type::Int},
        {task2.name, Type::Int},
        {task3.name, Type::Int},
        {coins.name, Type::Int},
        {avalhelemet.name, Type::Int},
        {avalslowmotions.name, Type::Int},
        {avaldoubler.name, Type::Int},
        {avaldoublerAtResults.name, Type::Int},
        {useslowmo.name, Type::Int},
        {distancecovered.name, Type::Int},
        {kbd.name, Type::Int},
        {kbc.name, Type::Int},
        {backflip.name, Type::Int},
        {frontflip.name, Type::Int},
        {wheely.name, Type::Int},
        {usehelmet.name, Type::Int},
        {rooftouch.name, Type::Int},
        {wwd.name, Type::Int},
        {stoppie.name, Type::Int},
        {bestDistance.name, Type::Int},
        {condition1.name, Type::Bool},
        {condition2.name, Type::Bool},
        {condition3.name, Type::Bool},
        {GameOver.name, Type::Bool},
        {tutorial.name, Type::Bool},
        {isliked.name, Type::Bool},
        {isFirst.name, Type::Bool},
        {VIBRATE.name, Type::Bool},
        {MUSIC.name, Type::Float},
        {SOUND.name, Type::Float},
        {time.name, Type::String},
        {keyboardBrake.name, Type::String},
        {keyboardThrottle.name, Type::String},
        {keyboardLean.name, Type::String},
    };
}
