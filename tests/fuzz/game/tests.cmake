# libFuzzer targets for the readers of outside data: the segment library, the task list, the
# particle reader and the atlas descriptions, and (sources in tests/fuzz/files) the settings store
# as a launch finds it and the picture loader's size checks. Clang only, and never built by `all`:
# scripts/fuzz-game and scripts/fuzz-files configure a clang build with the fuzzer's
# instrumentation on every library and build and run them; `make fuzz` runs every fuzz target of
# the project.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    foreach(target segment_library task_list particle atlas settings_store picture)
        if(target STREQUAL "settings_store")
            set(source ../files/SettingsStoreFuzz.cpp)
        elseif(target STREQUAL "picture")
            set(source ../files/PictureFuzz.cpp)
        elseif(target STREQUAL "segment_library")
            set(source SegmentLibraryFuzz.cpp)
        elseif(target STREQUAL "task_list")
            set(source TaskListFuzz.cpp)
        elseif(target STREQUAL "atlas")
            set(source AtlasFuzz.cpp)
        else()
            set(source ParticleFuzz.cpp)
        endif()
        add_executable(fuzz_${target} EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source}
            ${CMAKE_CURRENT_LIST_DIR}/FuzzServices.cpp)
        target_include_directories(fuzz_${target} PRIVATE "${PROJECT_SOURCE_DIR}")
        target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
        target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(fuzz_${target} PRIVATE game engine box2d::box2d project_warnings)
    endforeach()
endif()
