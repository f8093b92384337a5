# The whole circuit of play on the real rovastel executable, from a fresh data folder: menu, bike
# selection, store, two scripted rides, the levels screen, the results, replay and
# home, the completed-tasks list and the settings; then the saved keys and files.
rovastel_add_test(NAME circuit_tests LABEL e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CircuitTest.cpp
    LIBS nlohmann_json::nlohmann_json SDL2::SDL2 PkgConfig::SDL2_image)
target_include_directories(circuit_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host)
add_dependencies(circuit_tests rovastel)
