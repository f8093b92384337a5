# The Java bridge: JNI headers at build time only. libjvm is never linked; it is loaded at run time
# when the host starts a VM (the build's JDK is the first place looked at after $ROVASTEL_JVM).
target_sources(engine PRIVATE
    platform/JavaBridge.cpp
)
target_include_directories(engine SYSTEM PUBLIC ${ROVASTEL_JNI_INCLUDE_DIRS})
set_source_files_properties(platform/JavaBridge.cpp PROPERTIES
    COMPILE_DEFINITIONS "ROVASTEL_JVM_LIBRARY=\"${ROVASTEL_JAVA_HOME}/lib/server/libjvm.so\"")
target_link_libraries(engine PRIVATE ${CMAKE_DL_LIBS})
