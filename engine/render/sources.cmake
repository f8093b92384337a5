target_sources(engine PRIVATE
    render/Renderer.cpp
)
