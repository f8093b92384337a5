rovastel_add_test(NAME base_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RefTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ValueTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GeometryTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NotificationCenterTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SchedulerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ShortestTextTest.cpp
    LIBS engine)
