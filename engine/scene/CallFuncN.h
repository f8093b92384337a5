#pragma once

#include "engine/scene/ActionInstant.h"

#include <functional>

namespace engine
{

// Like CallFunc, but the function receives the node the action runs on.
class CallFuncN : public ActionInstant
{
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);

    void update(float t) override;
    CallFuncN* clone() const override;

private:
    std::function<void(Node*)> m_function;
};

} // namespace engine
