# The scene loader's libFuzzer target. With clang as the compiler it is an ordinary target of this
# build; otherwise, when clang++ is installed, `fuzz_rube` builds the standalone recipe beside this
# file into <build>/fuzz-rube. Either way it is built only on request, never by `all`. The seed
# corpus is replayed by physics_tests in every build.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_subdirectory("${CMAKE_CURRENT_LIST_DIR}" "${PROJECT_BINARY_DIR}/fuzz-rube" EXCLUDE_FROM_ALL)
else()
    find_program(ROVASTEL_CLANGXX clang++)
    if(ROVASTEL_CLANGXX)
        add_custom_target(fuzz_rube
            COMMAND ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}" -B "${PROJECT_BINARY_DIR}/fuzz-rube"
                    -DCMAKE_CXX_COMPILER=${ROVASTEL_CLANGXX}
            COMMAND ${CMAKE_COMMAND} --build "${PROJECT_BINARY_DIR}/fuzz-rube" -j
            COMMENT "Building the scene loader fuzz target with clang++"
            VERBATIM)
    endif()
endif()
