rovastel_add_test(NAME platform_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/FileUtilsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GLViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlistTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreBatchTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WriteObserverTest.cpp
    LIBS engine nlohmann_json::nlohmann_json)

# libFuzzer target for the property-list reader (clang only), built from the reader's own sources
# with the fuzzer's instrumentation; scripts/fuzz-plist builds and runs it, seeded with the
# shipped property lists.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz_plist
        ${CMAKE_CURRENT_LIST_DIR}/PlistFuzzer.cpp
        ${PROJECT_SOURCE_DIR}/engine/platform/Plist.cpp
        ${PROJECT_SOURCE_DIR}/engine/base/Log.cpp
        ${PROJECT_SOURCE_DIR}/engine/base/Value.cpp
        ${PROJECT_SOURCE_DIR}/engine/base/ShortestText.cpp)
    target_include_directories(fuzz_plist PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_plist PRIVATE PkgConfig::plist project_warnings)
endif()
