rovastel_add_test(NAME scene_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ActionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NodeTest.cpp
    LIBS engine)
