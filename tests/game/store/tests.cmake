rovastel_add_test(NAME store_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/RefusedKey.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/GameScreenFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StoreFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ChosebikeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ExtraStuffTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GameOverSceneTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MissingAssetsTest.cpp
    LIBS game SQLite::SQLite3)
target_include_directories(store_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
