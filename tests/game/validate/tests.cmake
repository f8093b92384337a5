# The game's validators as a command, run as the asset generators run it.
add_test(NAME ValidateCommand.StatusAndProblemsAsTheGeneratorsReadThem
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/validate-command.sh $<TARGET_FILE:rovastel-validate> ${ROVASTEL_ASSETS_DIR})
set_tests_properties(ValidateCommand.StatusAndProblemsAsTheGeneratorsReadThem PROPERTIES LABELS game TIMEOUT 60)
