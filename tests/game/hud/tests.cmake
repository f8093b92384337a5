rovastel_add_test(NAME hud_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HudFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HudLayerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PauseOverlayTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GamePlayLoadTest.cpp
    LIBS game SDL2::SDL2)
