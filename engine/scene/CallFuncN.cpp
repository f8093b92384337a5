/*
 * Hands the action's target to a stored function on each update, doing nothing when either is
 * missing. A clone copies the function, not the target.
 */
#include "engine/scene/CallFuncN.h"

namespace engine
{

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return makeAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function)
{
    m_function = std::move(function);
    return true;
}

void CallFuncN::update(float)
{
    if (m_function && m_target)
    {
        m_function(m_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    return create(m_function);
}

} // namespace engine
