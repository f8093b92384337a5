# The start-up scene up to the move to the menu against decoding the same pictures alone.
rovastel_add_bench(NAME startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp LIBS game)
