# Pixels shaded in a ride frame, in screens, against the budget; which pictures shade them.
rovastel_add_bench(NAME fill_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FillBench.cpp ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
    LIBS game engine SDL2::SDL2 PkgConfig::GLES2)
