rovastel_add_test(NAME terrain_tests LABEL game
    SOURCES
        ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BackgroundCoverTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BackgroundTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillDrawingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillJoinTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillLongRideTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillPhysicsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillRideTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SegmentLibraryTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SegmentLibraryValidatorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.h
    LIBS game engine)

# The terrain and the background drawn on a real GLES2 context (SDL's offscreen driver).
rovastel_add_test(NAME terrain_render_tests LABEL render
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HillRenderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideSceneryRenderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.h
        ${PROJECT_SOURCE_DIR}/tests/engine/render/GLTestContext.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
    LIBS game engine SDL2::SDL2 PkgConfig::GLES2)
target_include_directories(terrain_render_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine/render)
