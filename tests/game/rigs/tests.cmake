# The shipped bike and monster rigs: the validator on them and on broken copies, and the rigs
# riding in a real Box2D world.
rovastel_add_test(NAME rig_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RigCourseTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RigPhysicsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RigValidatorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RigWorld.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RigWorld.h
    LIBS game engine nlohmann_json::nlohmann_json)
