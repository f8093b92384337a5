# Draw calls per frame of every screen, counted by the renderer over a real GLES2
# context, against their budget.
rovastel_add_bench(NAME budget_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BudgetBench.cpp ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
    ${PROJECT_SOURCE_DIR}/tests/game/common/EveryScreen.cpp
    LIBS game engine SDL2::SDL2 PkgConfig::GLES2)
