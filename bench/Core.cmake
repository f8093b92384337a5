# The core's frame (scheduler, actions, node updates, timers, scene visit) with a loaded scene
# against an empty frame.
rovastel_add_bench(NAME core_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CoreBench.cpp LIBS engine)
