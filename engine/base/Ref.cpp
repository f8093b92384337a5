/*
 * Counts references to an object from one upwards and deletes it when the last goes; autorelease
 * leaves one release to the pool.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine
{

Ref::~Ref() = default;

void Ref::retain()
{
    assert(m_referenceCount > 0 && "retain of an object that has already been freed");
    ++m_referenceCount;
}

void Ref::release()
{
    assert(m_referenceCount > 0 && "release of an object that has already been freed");
    if (--m_referenceCount == 0)
    {
        // No member may be touched after this line.
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::shared().add(this);
    return this;
}

unsigned Ref::referenceCount() const
{
    return m_referenceCount;
}

} // namespace engine
