# The bridge against a real JVM. The Java class that stands in for the host is compiled here with
# the JDK's javac; the test starts the VM itself, loading libjvm at run time.
set(ROVASTEL_BRIDGE_JAVA_SOURCE "${CMAKE_CURRENT_LIST_DIR}/java/com/brevtalon/utils/NativeUtils.java")
set(ROVASTEL_BRIDGE_CLASSES "${PROJECT_BINARY_DIR}/tests/game/bridge/classes")
add_custom_command(
    OUTPUT "${ROVASTEL_BRIDGE_CLASSES}/com/brevtalon/utils/NativeUtils.class"
    COMMAND "${ROVASTEL_JAVA_HOME}/bin/javac" --release 17 -encoding UTF-8 -d "${ROVASTEL_BRIDGE_CLASSES}"
            "${ROVASTEL_BRIDGE_JAVA_SOURCE}"
    DEPENDS "${ROVASTEL_BRIDGE_JAVA_SOURCE}"
    COMMENT "Compiling the Java class of the bridge tests"
    VERBATIM)
add_custom_target(bridge_test_classes DEPENDS "${ROVASTEL_BRIDGE_CLASSES}/com/brevtalon/utils/NativeUtils.class")

rovastel_add_test(NAME bridge_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BridgeTest.cpp
    LIBS game)
add_dependencies(bridge_tests bridge_test_classes)
target_compile_definitions(bridge_tests PRIVATE ROVASTEL_BRIDGE_CLASSES="${ROVASTEL_BRIDGE_CLASSES}")
