#pragma once

#include "engine/scene/ActionInterval.h"

#include <cstdint>

namespace engine
{

// Changes a node's own opacity (0-255) from its value at the start to the given one.
class FadeTo : public ActionInterval
{
public:
    static FadeTo* create(float durationSeconds, uint8_t opacity);
    bool init(float durationSeconds, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

private:
    uint8_t m_endOpacity = 255;
    uint8_t m_startOpacity = 255;
};

} // namespace engine
