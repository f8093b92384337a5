# Drives the real rovastel executable through a pipe, and the host's input mapping with real SDL events.
rovastel_add_test(NAME host_tests LABEL e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HostProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CrashRumbleTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DesktopServicesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostHardeningTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/InputMapperTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TaskPlannerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TaskPilotTest.cpp
    LIBS rovastel_host)
add_dependencies(host_tests rovastel)
# The autopilot's rides on the shipped rigs, and what it reads of a real ride (run by the ride
# tests' fixture, which brings the ride tests' own rig).
target_sources(host_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AutopilotTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/AutopilotDecisionTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/RideGoalsTextTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/RideReaderTest.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/game/ride/RideRig.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/game/ride/RideFixture.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/game/terrain/TerrainFixture.cpp)
target_include_directories(host_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/ride ${PROJECT_SOURCE_DIR}/tests/game/terrain)
# The window tests run their own X server and move its input focus; Xlib comes with SDL's
# development files.
find_package(X11 REQUIRED)
target_sources(host_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/XServer.cpp)
target_link_libraries(host_tests PRIVATE X11::X11)
