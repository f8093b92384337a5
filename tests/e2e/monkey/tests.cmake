# The monkey test: scripts/monkey plays the real executable at random for ten minutes of game time
# (36000 frames at the fixed delta, as fast as the machine goes: about a minute of wall time),
# half from a fresh data folder and half from one with progress, with kills and relaunches, and
# checks the saved progress after every step. Under the sanitizers the game runs several times
# slower, so it plays three minutes there (without the leak check at exit, as every scripted game
# process: tests/CMakeLists.txt). The hour-long run is a measurement, run by hand
# (bench/results/*-monkey-hour.txt).
set(monkey_minutes 10)
if(ROVASTEL_SANITIZE)
    set(monkey_minutes 3)
endif()
add_test(NAME monkey_short
         COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/monkey" --build "${PROJECT_BINARY_DIR}"
                 --minutes ${monkey_minutes} --seed 1 --start both)
set_tests_properties(monkey_short PROPERTIES LABELS e2e TIMEOUT 900 ENVIRONMENT "${ROVASTEL_SCRIPTED_GAME_ENV}")
