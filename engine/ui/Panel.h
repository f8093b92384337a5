#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine
{

class Sprite;

// A rectangle that holds other nodes, with an optional background picture stretched over it.
// Its anchor starts at the lower-left corner, like a plain node's; it lets touches through
// unless made touch-enabled (then it takes the touches that land on it and reach nothing above).
class Panel : public Widget
{
public:
    static Panel* create();
    bool init() override;

    // An empty name removes the background.
    void setBackgroundImage(const std::string& imageFile);

    void setContentSize(const Size& size) override;

private:
    void fitBackground();

    Sprite* m_background = nullptr;
    std::string m_backgroundImage;
};

} // namespace engine
