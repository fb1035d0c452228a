#!/usr/bin/env bash
# scripts/test-summary against a small CTest project of its own: every outcome a stage can hold,
# each test named with its reason, and a run that passes only when each test not run has a
# reason the run named.
set -uo pipefail
summary="$(cd "$(dirname "$0")/../../scripts" && pwd)/test-summary"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
# Each check that does not hold is told, and the run goes on to the next.
failed() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A GoogleTest skip as GoogleTest prints it, so that CTest's own rule for discovered tests sees it.
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(outcomes NONE)
enable_testing()
function(gtest_like name reason)
    add_test(NAME ${name} COMMAND sh -c "printf '[ RUN      ] S.C\\nCase.cpp:9: Skipped\\n%s\\n[  SKIPPED ] S.C (0 ms)\\n' '${reason}'")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
add_test(NAME passes COMMAND true)
if(WITH_FAILURES)
    add_test(NAME fails COMMAND false)
    gtest_like(skips.unnamed "strace may not trace here")
    add_test(NAME disabled.unnamed COMMAND true)
    set_tests_properties(disabled.unnamed PROPERTIES DISABLED TRUE)
    add_test(NAME never.built COMMAND ${CMAKE_BINARY_DIR}/not-built)
endif()
gtest_like(skips.named "cannot mount a tmpfs here (needs-tmpfs-mount)")
add_test(NAME disabled.named COMMAND true)
set_tests_properties(disabled.named PROPERTIES DISABLED TRUE LABELS needs-32-bit-host)
CMAKE

# stage  ->  its build folder and results
run_stage() { # NAME [CMAKE ARGUMENTS]
    local name="$1"
    shift
    cmake -S "$work" -B "$work/$name" "$@" >/dev/null || failed "$name: cmake"
    ctest --test-dir "$work/$name" --output-junit "$work/$name.xml" >/dev/null 2>&1
}
run_stage clean
run_stage red -DWITH_FAILURES=ON

known=(--known needs-32-bit-host --known needs-tmpfs-mount)
output="$("$summary" "${known[@]}" "clean=$work/clean=$work/clean.xml" fuzz=passed)"
status=$?
[ "$status" -eq 0 ] || failed "a run whose tests not run all have named reasons gave $status: $output"
for line in "clean  1  0  1  1" "skipped  clean: skips.named (cannot mount a tmpfs here (needs-tmpfs-mount); named above)" \
    "not run  clean: disabled.named (disabled: needs-32-bit-host; named above)" "all stages passed"; do
    [[ "$(tr -s ' ' <<<"$output")" == *"$(tr -s ' ' <<<"$line")"* ]] || failed "clean run: no line \"$line\" in: $output"
done

# The same skips with no reason named fail the run.
output="$("$summary" "clean=$work/clean=$work/clean.xml")"
[ $? -eq 1 ] || failed "skips whose reasons were not named passed the run: $output"

output="$("$summary" "${known[@]}" "red=$work/red=$work/red.xml" "win=$work/win=$work/none.xml" \
    fuzz=failed)"
status=$?
[ "$status" -eq 1 ] || failed "a red run gave $status"
for line in "red 1 1 2 3" "win not reached" "fuzz failed" "failed red: fails" \
    "skipped red: skips.unnamed (strace may not trace here; not a reason this run named: fails it)" \
    "not run red: disabled.unnamed (disabled: no reason given; not a reason this run named: fails it)" \
    "not run red: never.built (Unable to find executable" "FAILED: red, win, fuzz"; do
    [[ "$(tr -s ' ' <<<"$output")" == *"$(tr -s ' ' <<<"$line")"* ]] || failed "red run: no line \"$line\" in: $output"
done

[ "$failures" -eq 0 ] && echo "summary: every outcome as expected"
exit $((failures > 0))
