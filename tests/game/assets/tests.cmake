rovastel_add_test(NAME asset_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AssetManifestTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AtlasAssetTest.cpp
    LIBS game engine SDL2::SDL2 PkgConfig::SDL2_mixer PkgConfig::SDL2_ttf)
