#!/bin/sh
# The validators' command as the asset generators run it: the shipped assets pass with status 0;
# a file of the wrong kind fails with status 1 and its problems named; a wrong command is status 2.
# usage: validate-command.sh ROVASTEL_VALIDATE ASSETS_DIR
validate=$1
assets=$2
failed=0
fail() {
    echo "FAILED: $1"
    failed=1
}

"$validate" bike "$assets/improvebike.json" "$assets/improvebike_2.json" "$assets/improvebike_3.json" ||
    fail "the shipped bikes do not pass"
"$validate" monster "$assets/monster_7.json" || fail "the shipped monster does not pass"
"$validate" segments "$assets/Difficult.plist" || fail "the shipped segment library does not pass"

out=$("$validate" bike "$assets/improvebike.json" "$assets/monster_7.json")
status=$?
echo "$out"
[ $status -eq 1 ] || fail "a monster checked as a bike gave status $status, not 1"
echo "$out" | grep -q '^monster_7.json: body "head" is missing$' || fail "the monster's problems are not named"
echo "$out" | grep -q '^improvebike.json: ok$' || fail "the good file beside it is not reported as passing"

out=$("$validate" segments "$assets/tasks.plist")
[ $? -eq 1 ] || fail "the task list checked as a segment library passed"

"$validate" rig "$assets/improvebike.json" 2>/dev/null
[ $? -eq 2 ] || fail "an unknown kind was not refused with status 2"
"$validate" bike 2>/dev/null
[ $? -eq 2 ] || fail "a command without files was not refused with status 2"

[ $failed -eq 0 ] && echo "validate-command: every check passed"
exit $failed
