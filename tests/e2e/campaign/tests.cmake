# The campaign's first two levels: from a fresh data folder the task bot plays the real executable
# through the menus, the store and its rides until levels 0 and 1 are done, each within five rides
# (scripts/campaign checks it). The whole campaign, all the levels, is run by hand:
# scripts/campaign --build DIR.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET rovastel AND TARGET game AND Python3_Interpreter_FOUND AND NOT ROVASTEL_HOST_APP STREQUAL "showcase")
    add_test(NAME campaign_short
             COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/campaign" --build "${PROJECT_BINARY_DIR}"
                     --levels 2 --first-levels 2 --first-rides 5 --max-rides 10)
    set_tests_properties(campaign_short PROPERTIES LABELS e2e TIMEOUT 600
                         ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data-home")
endif()
