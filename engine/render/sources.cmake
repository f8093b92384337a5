target_sources(engine PRIVATE
    render/BatchPages.cpp
    render/BatchPlanner.cpp
    render/CoveredArea.cpp
    render/GLDriver.cpp
    render/GLProgram.cpp
    render/FrameBuffer.cpp
    render/Image.cpp
    render/PictureHeader.cpp
    render/RenderContext.cpp
    render/Renderer.cpp
    render/ShaderCache.cpp
    render/Texture2D.cpp
    render/TextureCache.cpp
    render/TexturedStrip.cpp
)
# Public headers name GL types and enums (texture parameters, blend functions).
target_link_libraries(engine
    PUBLIC  PkgConfig::GLES2
    PRIVATE SDL2::SDL2 PkgConfig::SDL2_image PkgConfig::SDL2_ttf PkgConfig::EGL Threads::Threads)
