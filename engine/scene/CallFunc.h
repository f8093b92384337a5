#pragma once

#include "engine/scene/ActionInstant.h"

#include <functional>

namespace engine
{

// Calls a function once, when it is reached: the call-back step of a sequence. The function
// may stop the action that holds it, run other actions or change the scene.
class CallFunc : public ActionInstant
{
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    void update(float t) override;
    CallFunc* clone() const override;

private:
    std::function<void()> m_function;
};

} // namespace engine
