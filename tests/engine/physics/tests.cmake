rovastel_add_test(NAME physics_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RubeBehaviourTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RubeCorpusTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RubeFuzzCorpusTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RubeJsonReaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RubeSceneTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/fuzz/rube/RubeSceneFuzz.cpp
    LIBS engine nlohmann_json::nlohmann_json)
