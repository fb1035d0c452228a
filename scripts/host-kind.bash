# Sourced by the scripts that treat a host by its kind: sets and exports ZELKOR_RUNS_32BIT, yes or
# no, the one answer of a whole run to "can this host run 32-bit programs (and so wine32)?", and
# ZELKOR_NO_32BIT_REASON beside a no. A value already set (by scripts/test-all, once for all) is
# taken as it is; anything but yes or no is refused. Without one, scripts/host-runs-32bit is asked,
# and a probe that cannot tell stops the script that sourced this file.
zelkor_host_kind() {
    case "${ZELKOR_RUNS_32BIT:-}" in
    yes | no) ;;
    "")
        local answer status=0
        answer="$("$(dirname "${BASH_SOURCE[0]}")/host-runs-32bit")" || status=$?
        case "$status" in
        0) ZELKOR_RUNS_32BIT=yes ;;
        1)
            ZELKOR_RUNS_32BIT=no
            ZELKOR_NO_32BIT_REASON="${answer#no: }"
            ;;
        *) exit 2 ;;
        esac
        ;;
    *)
        echo "ZELKOR_RUNS_32BIT is yes or no, not \"$ZELKOR_RUNS_32BIT\"" >&2
        exit 64
        ;;
    esac
    export ZELKOR_RUNS_32BIT ZELKOR_NO_32BIT_REASON="${ZELKOR_NO_32BIT_REASON:-}"
}
zelkor_host_kind
