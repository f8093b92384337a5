#include "host/desktop/HeapTrimmer.h"

#include <malloc.h>

namespace host
{

void HeapTrimmer::afterFrame(const void* runningScene)
{
    if (runningScene != m_scene)
    {
        // A transition changes the running scene twice; the count starts again at each change.
        m_scene = runningScene;
        m_framesToTrim = kFramesAfterChange;
        return;
    }
    if (m_framesToTrim > 0 && --m_framesToTrim == 0)
    {
        malloc_trim(0);
    }
}

} // namespace host
