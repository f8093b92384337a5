/*
 * Runs a stored function on each update, whatever the progress value; an empty function is
 * skipped, and a clone gets its own copy.
 */
#include "engine/scene/CallFunc.h"

namespace engine
{

CallFunc* CallFunc::create(std::function<void()> function)
{
    return makeAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float)
{
    if (m_function)
    {
        m_function();
    }
}

CallFunc* CallFunc::clone() const
{
    return create(m_function);
}

} // namespace engine
