/*
 * Keeps parsed property lists in a map by name: one method fills an entry from a file, one copies
 * it out and one overwrites it.
 */
#include "Classes/ListManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

ListManager* ListManager::m_pInstance = nullptr;

ListManager* ListManager::getInstance()
{
    if (!m_pInstance)
    {
        m_pInstance = new ListManager();
    }
    return m_pInstance;
}

void ListManager::AddPlistData(const std::string& file, const std::string& name)
{
    // Checked before any file access, so a repeated registration costs no read.
    if (m_lists.count(name) != 0)
    {
        engine::log("ListManager: \"%s\" is already registered; %s not read", name.c_str(), file.c_str());
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + file;
    engine::ValueMap map = files->getValueMapFromFile(path);
    if (map.empty())
    {
        engine::log("ListManager: \"%s\" registered empty (%s gave no data)", name.c_str(), path.c_str());
    }
    // An empty map counts as registered too, so a later AddPlistData under this name is refused
    // and only reset can fill it.
    m_lists.emplace(name, std::move(map));
}

engine::ValueMap ListManager::GetPlistData(const std::string& name) const
{
    const auto found = m_lists.find(name);
    if (found == m_lists.end())
    {
        engine::log("ListManager: \"%s\" was never registered; an empty map is returned", name.c_str());
        return {};
    }
    return found->second;
}

void ListManager::reset(const engine::ValueMap& map, const std::string& name)
{
    // Overwrites an existing entry, where AddPlistData would keep it.
    m_lists.insert_or_assign(name, map);
}
