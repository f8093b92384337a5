# Drives the real rovastel executable through a pipe.
if(TARGET rovastel)
    rovastel_add_test(NAME host_tests LABEL e2e
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/HostProcess.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HostTest.cpp
        LIBS engine nlohmann_json::nlohmann_json)
    add_dependencies(host_tests rovastel)
endif()
