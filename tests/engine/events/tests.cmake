rovastel_add_test(NAME events_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/EventDispatcherTest.cpp
    LIBS engine)
