# Scene loading against JSON parsing alone and against creating the same bodies through Box2D.
rovastel_add_bench(NAME physics_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp
    LIBS engine nlohmann_json::nlohmann_json)
