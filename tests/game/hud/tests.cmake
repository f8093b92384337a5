rovastel_add_test(NAME hud_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/RefusedKey.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/GameScreenFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HudFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HudLayerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PauseOverlayTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GamePlayLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideHudTest.cpp
    LIBS game SDL2::SDL2 nlohmann_json::nlohmann_json SQLite::SQLite3)
target_include_directories(hud_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
