# Drives the real rovastel executable through a pipe, and the host's input mapping with real SDL events.
if(TARGET rovastel)
    rovastel_add_test(NAME host_tests LABEL e2e
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/HostProcess.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HostTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/InputMapperTest.cpp
        LIBS rovastel_host)
    add_dependencies(host_tests rovastel)
endif()
