# The campaign's first levels: from a fresh data folder the task bot plays the real executable
# through the menus, the store and its rides until levels 0 to 3 (the first bike's) are done, each
# within five rides (scripts/campaign checks it); levels 2 and 3 want a slow motion and a helmet,
# which a new player holds none of, so the bot's purchases in the store are played too. About ten
# seconds. Under the sanitizers the game runs many times slower, so there it plays level 0 only.
# The whole campaign, all the levels, is run by hand: scripts/campaign --build DIR.
set(campaign_short_levels 4)
if(ROVASTEL_SANITIZE)
    # Level 0 takes about ten seconds there, the four levels about a minute.
    set(campaign_short_levels 1)
endif()
add_test(NAME campaign_short
         COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/campaign" --build "${PROJECT_BINARY_DIR}"
                 --levels ${campaign_short_levels} --first-levels ${campaign_short_levels} --first-rides 5
                 --max-rides 10)
set_tests_properties(campaign_short PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${ROVASTEL_SCRIPTED_GAME_ENV}")
