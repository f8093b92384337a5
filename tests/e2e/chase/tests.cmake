# The monster stays a threat: after 30 s, 3 minutes and 10 minutes of autopilot the player lets go
# of the throttle and holds the brake, and the monster catches him within 6 s; all the while it is
# never more than 1 m below the ground under it (scripts/monster-chase through the real executable,
# headless, with a fixed delta). Few autopilot rides last 10 minutes, so the cases may try twelve
# seeds to find one.
# Under the sanitizers every ride is several times slower and a Debug build rides a different
# ride, so one bike and the 30-second stop stand for the whole, held to 15 s.
set(monster_chase_bikes 0,1,2)
set(monster_chase_after 30,180,600)
set(monster_chase_seconds 6)
if(ROVASTEL_SANITIZE)
    set(monster_chase_bikes 2)
    set(monster_chase_after 30)
    set(monster_chase_seconds 15)
endif()
add_test(NAME monster_chase
         COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/monster-chase" --build "${PROJECT_BINARY_DIR}"
                 --after ${monster_chase_after} --bikes ${monster_chase_bikes} --seeds 1,2,3,4,5,6,7,8,9,10,11,12
                 --catch-seconds ${monster_chase_seconds} --jobs 3)
set_tests_properties(monster_chase PROPERTIES LABELS e2e TIMEOUT 900 ENVIRONMENT "${ROVASTEL_SCRIPTED_GAME_ENV}")
