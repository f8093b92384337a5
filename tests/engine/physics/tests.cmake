rovastel_add_test(NAME physics_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RubeCorpusTest.cpp
    LIBS engine nlohmann_json::nlohmann_json)
