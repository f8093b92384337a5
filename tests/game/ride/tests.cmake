# The ride scene on a real world, real rigs written by the tests, real terrain and the Director.
rovastel_add_test(NAME ride_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RideContactTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideCourseTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideFeedbackTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideFixture.h
        ${CMAKE_CURRENT_LIST_DIR}/RideFollowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideRig.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideRig.h
        ${CMAKE_CURRENT_LIST_DIR}/RideStepTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideTricksTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/terrain/TerrainFixture.cpp
    LIBS game engine nlohmann_json::nlohmann_json)
target_include_directories(ride_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/terrain)

# The end of a ride drawn on a real GLES2 context (SDL's offscreen driver): photo and screenshot.
rovastel_add_test(NAME ride_render_tests LABEL render
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RideEndRenderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideFixture.h
        ${CMAKE_CURRENT_LIST_DIR}/RideRig.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideRig.h
        ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/terrain/TerrainFixture.cpp
        ${PROJECT_SOURCE_DIR}/tests/engine/render/GLTestContext.cpp
    LIBS game engine nlohmann_json::nlohmann_json SDL2::SDL2 PkgConfig::GLES2)
target_include_directories(ride_render_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/game/terrain ${PROJECT_SOURCE_DIR}/tests/engine/render)
