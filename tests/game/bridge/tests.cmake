# The bridge against a real JVM. The Java classes that stand in for the host (its services class
# and its activity) are compiled here with the JDK's javac; the test starts the VM itself, loading
# libjvm at run time.
set(ROVASTEL_BRIDGE_JAVA_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/java/com/brevtalon/utils/NativeUtils.java"
    "${CMAKE_CURRENT_LIST_DIR}/java/com/brevtalon/rovastel/AppActivity.java")
set(ROVASTEL_BRIDGE_CLASSES "${PROJECT_BINARY_DIR}/tests/game/bridge/classes")
set(ROVASTEL_BRIDGE_CLASS_FILES
    "${ROVASTEL_BRIDGE_CLASSES}/com/brevtalon/utils/NativeUtils.class"
    "${ROVASTEL_BRIDGE_CLASSES}/com/brevtalon/rovastel/AppActivity.class")
add_custom_command(
    OUTPUT ${ROVASTEL_BRIDGE_CLASS_FILES}
    COMMAND "${ROVASTEL_JAVA_HOME}/bin/javac" --release 17 -encoding UTF-8 -d "${ROVASTEL_BRIDGE_CLASSES}"
            ${ROVASTEL_BRIDGE_JAVA_SOURCES}
    DEPENDS ${ROVASTEL_BRIDGE_JAVA_SOURCES}
    COMMENT "Compiling the Java classes of the bridge tests"
    VERBATIM)
add_custom_target(bridge_test_classes DEPENDS ${ROVASTEL_BRIDGE_CLASS_FILES})

# Besides the bridge itself, the game's screens driven frame by frame against the stand-ins.
rovastel_add_test(NAME bridge_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BridgeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BridgeTestVm.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BridgeTestVm.h
        ${CMAKE_CURRENT_LIST_DIR}/ScreenServicesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/GameScreenFixture.cpp
    LIBS game)
add_dependencies(bridge_tests bridge_test_classes)
target_include_directories(bridge_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
target_compile_definitions(bridge_tests PRIVATE ROVASTEL_BRIDGE_CLASSES="${ROVASTEL_BRIDGE_CLASSES}")

# The desktop host with --java-classpath and its stand-in, run as the real executable.
target_sources(bridge_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DesktopJavaHostTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/host/HostProcess.cpp)
target_include_directories(bridge_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e/host)
target_link_libraries(bridge_tests PRIVATE nlohmann_json::nlohmann_json)
add_dependencies(bridge_tests rovastel java_standin)
