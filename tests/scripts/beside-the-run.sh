#!/usr/bin/env bash
# scripts/beside-the-run ends its command with the run that started it, however the run ends (here
# by SIGKILL, which leaves it no word), and otherwise hands back the command's own status.
set -uo pipefail
beside="$(cd "$(dirname "$0")/../../scripts" && pwd)/beside-the-run"
work="$(mktemp -d)"
failures=0
# Each check that does not hold is told, and the run goes on to the next.
failed() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
# A stand-in for the run: holds the pipe, starts the command beside itself, says the command's
# group, then waits to be ended.
cat >"$work/run" <<'RUN'
#!/usr/bin/env bash
mkfifo "$1/pipe"
setsid "$BESIDE" bash -c 'echo "$(ps -o pgid= -p $$ | tr -d " ")" >"$0/group"; exec sleep 300' "$1" \
    <"$1/pipe" &
exec {alive}>"$1/pipe"
while [ ! -s "$1/group" ]; do sleep 0.05; done
echo started
wait
RUN
chmod +x "$work/run"

# The run's pid is ours; the command's group is the one the command itself wrote down.
BESIDE="$beside" "$work/run" "$work" >"$work/said" &
run=$!
deadline=$((SECONDS + 30))
until grep -q started "$work/said" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { failed "the command did not start beside the run"; break; }
    sleep 0.05
done
group="$(cat "$work/group" 2>/dev/null)"
[ "$run" -gt 0 ] && kill -KILL "$run"
wait "$run" 2>/dev/null
deadline=$((SECONDS + 30))
while [ -n "$group" ] && [ "$group" -gt 1 ] && pgrep -g "$group" >/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
        failed "the command's group $group lives on after the run was killed: $(pgrep -a -g "$group")"
        kill -KILL -- "-$group"
        break
    fi
    sleep 0.05
done

# A command that ends by itself: its status, and nothing of the group left behind.
mkfifo "$work/pipe2"
setsid "$beside" bash -c 'exit 3' <"$work/pipe2" &
beside_pid=$!
exec {alive}>"$work/pipe2"
wait "$beside_pid"
status=$?
[ "$status" -eq 3 ] || failed "a command ending with 3 gave $status"
pgrep -g "$beside_pid" >/dev/null && failed "left behind: $(pgrep -a -g "$beside_pid")"
exec {alive}>&-

"$beside" true </dev/null 2>/dev/null
[ $? -eq 64 ] || failed "started outside a session of its own, it ran anyway"

rm -rf "$work"
[ "$failures" -eq 0 ] && echo "beside the run: ended with its run, status handed back"
exit $((failures > 0))
