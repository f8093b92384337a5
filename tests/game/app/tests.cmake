rovastel_add_test(NAME app_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AppDelegateTest.cpp
    LIBS game)
