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
        ${CMAKE_CURRENT_LIST_DIR}/ReachabilityTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScrollViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SliderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TransitionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WidgetTouchTest.cpp
    LIBS engine flatbuffers::flatbuffers)
target_include_directories(ui_tests PRIVATE "${PROJECT_BINARY_DIR}/generated")
add_dependencies(ui_tests ui_layouts)

# The layout reader's libFuzzer target (fuzz/CMakeLists.txt), built with clang on request only:
# `cmake --build <build> --target fuzz_layout` builds it into <build>/fuzz-layout, and
# scripts/fuzz-layout builds and runs it with the committed layouts as its seed corpus.
find_program(ROVASTEL_CLANGXX clang++)
if(ROVASTEL_CLANGXX)
    add_custom_target(fuzz_layout
        COMMAND ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/fuzz" -B "${PROJECT_BINARY_DIR}/fuzz-layout"
                -DCMAKE_CXX_COMPILER=${ROVASTEL_CLANGXX}
        COMMAND ${CMAKE_COMMAND} --build "${PROJECT_BINARY_DIR}/fuzz-layout" -j
        COMMENT "Building the layout reader fuzz target with clang++"
        VERBATIM)
endif()

# Real frames on an offscreen GLES2 context (the rendering tests' context helper).
rovastel_add_test(NAME ui_render_tests LABEL render
    SOURCES
        ${PROJECT_SOURCE_DIR}/tests/engine/render/GLTestContext.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UiRenderTest.cpp
    LIBS engine SDL2::SDL2 PkgConfig::GLES2)
