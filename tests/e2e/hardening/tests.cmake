# The real rovastel executable against damaged data files, and killed mid-circuit then restarted.
rovastel_add_test(NAME hardening_tests LABEL e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GameRun.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BadDataTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CrashMidSaveTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LevelUpStopTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UnusableStoreTest.cpp
    LIBS nlohmann_json::nlohmann_json SQLite::SQLite3)
target_include_directories(hardening_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host)
add_dependencies(hardening_tests rovastel)
