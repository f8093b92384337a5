# The source tree keeps its layers: each engine folder includes only the folders under it, the
# game never includes the host, and only engine/render calls GL (check-layers.py). Hill.cpp
# draws the terrain's bands through GL itself and is the one file let off the GL rule.
add_test(NAME layer_rules
         COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_LIST_DIR}/check-layers.py" "${PROJECT_SOURCE_DIR}"
                 Classes/Hill.cpp)
set_tests_properties(layer_rules PROPERTIES LABELS unit)

# The check itself, on a small tree that breaks each rule once: every breach is named, and a GL
# call in a comment is not one.
add_test(NAME layer_rules_name_each_breach
         COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_LIST_DIR}/check-layers.py" "${CMAKE_CURRENT_LIST_DIR}/breach")
set_tests_properties(layer_rules_name_each_breach PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "^engine/scene/Breach.cpp:3: includes engine/director/Director.h: engine/scene may include only \\['base', 'platform', 'render'\\]
engine/scene/Breach.cpp:4: includes GLES2/gl2.h: only engine/render uses GL
engine/scene/Breach.cpp:9: calls glClear: only engine/render calls GL
Classes/Breach.cpp:3: includes host/desktop/DesktopHost.h: the game never includes the host
$")
