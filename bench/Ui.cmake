# Building a screen from a layout file against reading and verifying the same file alone.
rovastel_add_bench(NAME ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp LIBS engine)
