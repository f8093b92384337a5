#include "engine/render/Renderer.h"

namespace engine
{

void Renderer::beginFrame()
{
}

void Renderer::endFrame()
{
}

} // namespace engine
