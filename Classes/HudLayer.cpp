#include "Classes/HudLayer.h"

HudLayer* HudLayer::create()
{
    return engine::makeAutoreleased<HudLayer>();
}

bool HudLayer::init()
{
    return engine::Layer::init();
}
