rovastel_add_test(NAME progress_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ListManagerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SavedKeysTest.cpp
    LIBS game)
