#pragma once

namespace engine
{

// Collects the draw commands of one frame while the scene graph is visited, then sorts them by
// global z-order (stable) and hands them to the GL backend, batching consecutive sprite quads that
// share texture, shader and blend mode into one draw call. With no backend (headless logic runs)
// the commands are still collected and counted, and nothing touches GL.
//
// The Director owns one and calls beginFrame / Scene::visit / endFrame once per drawn frame.
class Renderer
{
public:
    void beginFrame();
    void endFrame();
};

} // namespace engine
