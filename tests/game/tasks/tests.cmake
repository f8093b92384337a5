rovastel_add_test(NAME tasks_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/TaskFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AchivementTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AchivementCheckerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TaskListTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WritableCopyTest.cpp
    LIBS game)
