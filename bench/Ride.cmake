# The ride's whole frame, played by the host's autopilot through the host's input path, against the
# bare world step inside it, allocations per frame, and a frame after 30 simulated minutes against
# one in the first minute.
rovastel_add_bench(NAME ride_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RideBench.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/common/ScreenDriver.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/MallocCounter.cpp
        ${PROJECT_SOURCE_DIR}/tests/game/ride/RideRig.cpp
    LIBS rovastel_host game engine nlohmann_json::nlohmann_json)
target_include_directories(ride_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/ride)
