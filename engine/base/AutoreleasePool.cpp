#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine
{

AutoreleasePool& AutoreleasePool::shared()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object)
{
    m_objects.push_back(object);
}

void AutoreleasePool::clear()
{
    // Swap out first: a destructor run by a release may autorelease more objects.
    while (!m_objects.empty())
    {
        std::vector<Ref*> releasing;
        releasing.swap(m_objects);
        for (Ref* object : releasing)
        {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

size_t AutoreleasePool::size() const
{
    return m_objects.size();
}

} // namespace engine
