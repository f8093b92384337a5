# UI widgets and the layout loader. The layout schema is compiled by flatc at build time into a
# header in the build tree; only the engine's own sources include it.
set(ROVASTEL_UI_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
add_custom_command(
    OUTPUT "${ROVASTEL_UI_GENERATED_DIR}/engine/ui/Layout_generated.h"
    COMMAND ${FLATC} --cpp -o "${ROVASTEL_UI_GENERATED_DIR}/engine/ui" "${CMAKE_CURRENT_SOURCE_DIR}/ui/Layout.fbs"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/ui/Layout.fbs"
    COMMENT "Compiling the layout schema"
    VERBATIM)
# Its own target, so the layout fuzz target (which compiles the reader alone) can wait for it.
add_custom_target(layout_schema DEPENDS "${ROVASTEL_UI_GENERATED_DIR}/engine/ui/Layout_generated.h")
add_dependencies(engine layout_schema)

target_sources(engine PRIVATE
    "${ROVASTEL_UI_GENERATED_DIR}/engine/ui/Layout_generated.h"
    ui/Button.cpp
    ui/ImageView.cpp
    ui/Layer.cpp
    ui/LayoutLoader.cpp
    ui/LayoutReader.cpp
    ui/Menu.cpp
    ui/MenuItem.cpp
    ui/MenuItemImage.cpp
    ui/MenuItemSprite.cpp
    ui/MessageBox.cpp
    ui/PageView.cpp
    ui/Reachability.cpp
    ui/Panel.cpp
    ui/ScrollView.cpp
    ui/ScrollingContainer.cpp
    ui/Slider.cpp
    ui/Text.cpp
    ui/Widget.cpp
)
target_include_directories(engine PRIVATE "${ROVASTEL_UI_GENERATED_DIR}")
target_link_libraries(engine PRIVATE flatbuffers::flatbuffers)
