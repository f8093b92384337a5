# The terrain's per-frame streaming late in a long ride against early in it, one band rebuild,
# and one streaming event (a chain built, one destroyed) against a bare Box2D step.
rovastel_add_bench(NAME terrain_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainBench.cpp
    LIBS game engine)
