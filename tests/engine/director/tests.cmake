rovastel_add_test(NAME director_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DirectorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EngineServicesTest.cpp
    LIBS engine SDL2::SDL2)
