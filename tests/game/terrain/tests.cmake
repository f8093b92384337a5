rovastel_add_test(NAME terrain_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SegmentLibraryValidatorTest.cpp
    LIBS game engine)
