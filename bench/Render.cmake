# Frame building with and without GL against an empty frame; draw calls of a 100-sprite scene;
# the texture cache's loader thread against bare SDL2_image decoding.
rovastel_add_bench(NAME render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp
    LIBS engine SDL2::SDL2 PkgConfig::SDL2_image PkgConfig::GLES2)
