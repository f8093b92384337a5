rovastel_add_test(NAME levels_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../tasks/TaskFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/RefusedKey.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScreenFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AchievementScreenTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompletedAchievementTest.cpp
    LIBS game SQLite::SQLite3)
target_include_directories(levels_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tasks ${CMAKE_CURRENT_LIST_DIR}/../common)
