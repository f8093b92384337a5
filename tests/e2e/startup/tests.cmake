# The real rovastel executable from a fresh data folder: the splash, the first-run copies, the menu
# and the settings screen, driven through the automation driver.
rovastel_add_test(NAME startup_tests LABEL e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    LIBS nlohmann_json::nlohmann_json)
target_include_directories(startup_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host)
add_dependencies(startup_tests rovastel)
