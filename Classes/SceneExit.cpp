/*
 * Lets one caller through by testing and setting a flag that `reopen` clears.
 */
#include "Classes/SceneExit.h"

bool SceneExit::take()
{
    if (m_taken)
    {
        return false;
    }
    m_taken = true;
    return true;
}

void SceneExit::reopen()
{
    m_taken = false;
}
