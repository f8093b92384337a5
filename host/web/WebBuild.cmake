# The browser build (make web): the same engine and game, linked for WebAssembly with Emscripten,
# against the libraries scripts/web-deps builds from Debian's sources into ROVASTEL_WEB_PREFIX.
# The root CMakeLists.txt includes this instead of its desktop set-up when the compiler is emcc.
set(ROVASTEL_WEB_PREFIX "" CACHE PATH "Prefix holding the WebAssembly libraries (scripts/web-deps)")
if(NOT EXISTS "${ROVASTEL_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "ROVASTEL_WEB_PREFIX (${ROVASTEL_WEB_PREFIX}) holds no WebAssembly libraries: run make web")
endif()

# The engine and the game catch exceptions (bad files among them); Emscripten's default would abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                       -Wold-style-cast -Wcast-align -Woverloaded-virtual)

# The prefix's libraries under the names the engine and the game link.
function(rovastel_web_library target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(paths)
    foreach(name ${ARGN})
        list(APPEND paths "${ROVASTEL_WEB_PREFIX}/lib/lib${name}.a")
    endforeach()
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${ROVASTEL_WEB_PREFIX}/include;${ROVASTEL_WEB_PREFIX}/include/SDL2"
        INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()
rovastel_web_library(SDL2::SDL2 SDL2)
rovastel_web_library(PkgConfig::SDL2_image SDL2_image png16 jpeg z)
rovastel_web_library(PkgConfig::SDL2_ttf SDL2_ttf freetype z)
rovastel_web_library(PkgConfig::SDL2_mixer SDL2_mixer mpg123)
rovastel_web_library(box2d::box2d box2d)
rovastel_web_library(SQLite::SQLite3 sqlite3)
rovastel_web_library(PkgConfig::plist plist-2.0)
rovastel_web_library(nlohmann_json::nlohmann_json)
rovastel_web_library(flatbuffers::flatbuffers)
# GLES 2 is WebGL and EGL is Emscripten's own; neither is a library of the prefix.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EGL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The layout schema is compiled by the machine's flatc, of the same version as the headers.
find_program(FLATC flatc REQUIRED)
# The bridge's interface is JNI's; its header comes from the JDK, as on the desktop.
set(ROVASTEL_JAVA_HOME "/usr/lib/jvm/java-17-openjdk-amd64" CACHE PATH "JDK whose JNI headers the bridge uses")
set(ROVASTEL_JNI_INCLUDE_DIRS "${ROVASTEL_JAVA_HOME}/include" "${ROVASTEL_JAVA_HOME}/include/linux")
set(ROVASTEL_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")

add_subdirectory(engine)
add_subdirectory(Classes)
add_subdirectory(host/web)
