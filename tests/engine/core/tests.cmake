rovastel_add_test(NAME core_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ActionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DirectorTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EngineServicesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EventDispatcherTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GLViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NodeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NotificationCenterTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SchedulerTest.cpp
    LIBS engine SDL2::SDL2)
