# The monkey test: scripts/monkey plays the real executable at random for ten minutes of game time
# (36000 frames at the fixed delta, as fast as the machine goes: about a minute of wall time),
# half from a fresh data folder and half from one with progress, with kills and relaunches, and
# checks the saved progress after every step. Under the sanitizers the game runs several times
# slower, so it plays three minutes there, without the leak check at exit: the monkey ends the
# game at random moments, and in about one normal exit in seven two blocks of 56 bytes are
# reported, allocated from code the GL driver generates at run time (no frame of ours on their
# stacks) and held, it seems, in the driver's thread-local storage, which the sanitizer options
# leave unscanned (tests/sanitizer). Every other check of the sanitizers stays, and the game's own
# allocations are leak-checked by the other test programs. The hour-long run is a measurement,
# run by hand (bench/results/*-monkey-hour.txt).
find_package(Python3 COMPONENTS Interpreter)
if(TARGET rovastel AND TARGET game AND Python3_Interpreter_FOUND AND NOT ROVASTEL_HOST_APP STREQUAL "showcase")
    set(monkey_minutes 10)
    set(monkey_environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data-home")
    if(ROVASTEL_SANITIZE)
        set(monkey_minutes 3)
        list(APPEND monkey_environment "ASAN_OPTIONS=detect_leaks=0")
    endif()
    add_test(NAME monkey_short
             COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/monkey" --build "${PROJECT_BINARY_DIR}"
                     --minutes ${monkey_minutes} --seed 1 --start both)
    set_tests_properties(monkey_short PROPERTIES LABELS e2e TIMEOUT 900 ENVIRONMENT "${monkey_environment}")
endif()
