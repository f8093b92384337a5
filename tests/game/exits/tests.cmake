# Every way out of every screen, taken by several taps in one frame.
rovastel_add_test(NAME exits_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../tasks/TaskFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../levels/ScreenFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SceneExitTest.cpp
    LIBS game)
target_include_directories(exits_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../tasks ${CMAKE_CURRENT_LIST_DIR}/../common ${CMAKE_CURRENT_LIST_DIR}/../levels)
