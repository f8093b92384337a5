rovastel_add_test(NAME audio_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AudioEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResamplerTest.cpp
    LIBS engine)
