# The layout sources are compiled again into the build tree, with the same script a developer
# runs by hand, so a test can check the committed .csb files against them.
file(GLOB ROVASTEL_LAYOUT_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets-src/layouts/*.json")
set(ROVASTEL_BUILT_LAYOUTS)
foreach(source ${ROVASTEL_LAYOUT_SOURCES})
    get_filename_component(stem "${source}" NAME_WE)
    list(APPEND ROVASTEL_BUILT_LAYOUTS "${PROJECT_BINARY_DIR}/layouts/${stem}.csb")
endforeach()
add_custom_command(
    OUTPUT ${ROVASTEL_BUILT_LAYOUTS}
    COMMAND ${CMAKE_COMMAND} -E env "FLATC=${FLATC}"
            "${PROJECT_SOURCE_DIR}/assets-src/layouts/compile-layouts" "${PROJECT_BINARY_DIR}/layouts"
    DEPENDS ${ROVASTEL_LAYOUT_SOURCES} "${PROJECT_SOURCE_DIR}/engine/ui/Layout.fbs"
            "${PROJECT_SOURCE_DIR}/assets-src/layouts/compile-layouts"
    COMMENT "Compiling the layout sources into the build tree"
    VERBATIM)
add_custom_target(ui_layouts ALL DEPENDS ${ROVASTEL_BUILT_LAYOUTS})

rovastel_add_test(NAME ui_tests LABEL unit
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/LayoutLoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LayoutReaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MenuTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MessageBoxTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PageViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScrollViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SliderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TransitionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WidgetTouchTest.cpp
    LIBS engine flatbuffers::flatbuffers)
target_include_directories(ui_tests PRIVATE "${PROJECT_BINARY_DIR}/generated")
add_dependencies(ui_tests ui_layouts)

# libFuzzer target for the layout reader (clang only). It compiles the reader itself with the
# fuzzer's coverage instrumentation instead of linking the engine; scripts/fuzz-layout builds
# and runs it with the committed layouts as its seed corpus.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz_layout
        ${CMAKE_CURRENT_LIST_DIR}/LayoutFuzzer.cpp
        ${PROJECT_SOURCE_DIR}/engine/ui/LayoutReader.cpp)
    target_include_directories(fuzz_layout PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
    target_compile_options(fuzz_layout PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options(fuzz_layout PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_layout PRIVATE flatbuffers::flatbuffers project_warnings)
    add_dependencies(fuzz_layout layout_schema)
endif()

# The demo screen driven by the desktop host's automation driver, in process.
if(TARGET rovastel_host)
    rovastel_add_test(NAME ui_demo_tests LABEL e2e
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/UiDemoDriverTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/UiDemoScreen.cpp
        LIBS rovastel_host engine)
endif()
