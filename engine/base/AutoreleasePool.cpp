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

AutoreleasePool::AutoreleasePool()
{
    m_objects.reserve(kReservedObjects);
    m_releasing.reserve(kReservedObjects);
}

void AutoreleasePool::add(Ref* object)
{
    m_objects.push_back(object);
}

void AutoreleasePool::clear()
{
    // Swap out first: a destructor run by a release may autorelease more objects, which the next
    // round takes. The two buffers trade places and keep their capacity, so a frame that
    // autoreleases no more than earlier frames did allocates nothing here. A clear called from
    // one of those destructors works through a buffer of its own.
    std::vector<Ref*> nested;
    const bool outermost = !m_clearing;
    std::vector<Ref*>& releasing = outermost ? m_releasing : nested;
    m_clearing = true;
    while (!m_objects.empty())
    {
        releasing.swap(m_objects);
        for (Ref* object : releasing)
        {
            object->release();
        }
        releasing.clear();
    }
    if (outermost)
    {
        // The larger buffer takes the next frame's objects.
        if (m_objects.capacity() < m_releasing.capacity())
        {
            m_objects.swap(m_releasing);
        }
        m_clearing = false;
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
