rovastel_add_test(NAME render_tests LABEL render
    SOURCES
        ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AtlasTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BatchMergingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GLTestContext.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LabelGlyphSheetTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ParticleReaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RendererTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SceneDrawTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TextureCacheTest.cpp
    LIBS engine SDL2::SDL2 PkgConfig::GLES2)
