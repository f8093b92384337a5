rovastel_add_test(NAME terrain_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BackgroundTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillDrawingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillPhysicsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HillTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SegmentLibraryValidatorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainFixture.h
    LIBS game engine)
