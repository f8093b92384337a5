rovastel_add_test(NAME platform_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/FileUtilsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlistTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp
    LIBS engine nlohmann_json::nlohmann_json)
