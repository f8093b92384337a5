rovastel_add_test(NAME hub_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/GameScreenFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HubFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoadingSceneTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainMenuTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsTest.cpp
    LIBS game)
target_include_directories(hub_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
