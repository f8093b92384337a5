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

# The desktop host with --java-classpath and its stand-in, run as the real executable.
if(TARGET rovastel AND TARGET java_standin)
    target_sources(bridge_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/DesktopJavaHostTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/e2e/host/HostProcess.cpp)
    target_include_directories(bridge_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e/host)
    target_link_libraries(bridge_tests PRIVATE nlohmann_json::nlohmann_json)
    add_dependencies(bridge_tests rovastel java_standin)
endif()
