target_sources(engine PRIVATE
    platform/FileUtils.cpp
    platform/GLView.cpp
    platform/HeadlessGLView.cpp
    platform/Plist.cpp
    platform/SettingsStore.cpp
)
target_link_libraries(engine PRIVATE PkgConfig::plist SQLite::SQLite3)
