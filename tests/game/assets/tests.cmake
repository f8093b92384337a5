rovastel_add_test(NAME asset_tests LABEL game
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AssetManifestTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AtlasAssetTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScreenBatchTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/ScreenDriver.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/EveryScreen.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../common/GameScreenFixture.cpp
    LIBS game engine SDL2::SDL2 PkgConfig::SDL2_mixer PkgConfig::SDL2_ttf PkgConfig::GLES2)
target_include_directories(asset_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
