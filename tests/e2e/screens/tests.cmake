# The screens around the ride as a player sees them, on the real rovastel executable: the levels
# screen's level-up moment, the store sliding in over a whole screen, and the demo walking the circuit.
if(TARGET rovastel AND TARGET game AND NOT ROVASTEL_HOST_APP STREQUAL "showcase")
    rovastel_add_test(NAME screens_tests LABEL e2e
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/../host/HostProcess.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../hardening/GameRun.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ScreensTest.cpp
        LIBS engine nlohmann_json::nlohmann_json SDL2::SDL2 PkgConfig::SDL2_image)
    target_include_directories(screens_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host
                                                     ${CMAKE_CURRENT_LIST_DIR}/../hardening)
    add_dependencies(screens_tests rovastel)
endif()
