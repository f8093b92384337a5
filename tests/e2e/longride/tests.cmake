# A short long ride: the autopilot rides bike 0 for two minutes of game time through the real
# executable, and scripts/long-ride checks the live bodies and the resident size stay bounded.
# The half-hour rides on every bike are a measurement, run by hand: scripts/long-ride --build DIR.
# Under the sanitizers the resident size is the sanitizer's (freed blocks wait in its quarantine),
# so only the body bounds are checked there.
set(long_ride_memory_check "")
if(ROVASTEL_SANITIZE)
    set(long_ride_memory_check --no-rss)
endif()
add_test(NAME long_ride_short
         COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/long-ride" --build "${PROJECT_BINARY_DIR}"
                 --minutes 2 --bikes 0 ${long_ride_memory_check})
set_tests_properties(long_ride_short PROPERTIES LABELS e2e TIMEOUT 600
                     ENVIRONMENT "${ROVASTEL_SCRIPTED_GAME_ENV}")

# The timedemo mode of the real executable.
rovastel_add_test(NAME longride_tests LABEL e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../host/HostProcess.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TimedemoTest.cpp
    LIBS nlohmann_json::nlohmann_json)
target_include_directories(longride_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../host)
add_dependencies(longride_tests rovastel)
