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
        ${CMAKE_CURRENT_LIST_DIR}/LayoutReaderTest.cpp
    LIBS engine flatbuffers::flatbuffers)
target_include_directories(ui_tests PRIVATE "${PROJECT_BINARY_DIR}/generated")
add_dependencies(ui_tests ui_layouts)
