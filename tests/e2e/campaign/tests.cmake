# The campaign's first two levels: from a fresh data folder the task bot plays the real executable
# through the menus, the store and its rides until levels 0 and 1 are done, each within five rides
# (scripts/campaign checks it). Under the sanitizers the game runs several times slower, so there
# it plays level 0 only. The whole campaign, all the levels, is run by hand:
# scripts/campaign --build DIR.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET rovastel AND TARGET game AND Python3_Interpreter_FOUND AND NOT ROVASTEL_HOST_APP STREQUAL "showcase")
    set(campaign_short_levels 2)
    if(ROVASTEL_SANITIZE)
        set(campaign_short_levels 1)
    endif()
    add_test(NAME campaign_short
             COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/campaign" --build "${PROJECT_BINARY_DIR}"
                     --levels ${campaign_short_levels} --first-levels ${campaign_short_levels} --first-rides 5
                     --max-rides 10)
    set_tests_properties(campaign_short PROPERTIES LABELS e2e TIMEOUT 600
                         ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data-home")
endif()
