#!/usr/bin/env bash
# Runs a test program the way a screen reader's session runs the wizard: in an X server of its
# own, inside a private D-Bus session with the accessibility bus, with Qt's AT-SPI bridge on, so
# that Qt's accessibility is active in the program (QAccessible::isActive()) and the events it
# sends can be checked.
#
#   with-a11y-session.sh PROGRAM [ARGUMENT...]
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/a11y-session.bash"
source "$here/xharness.bash"
start_xvfb
start_a11y_bus
status=0
"$@" || status=$?
exit "$status"
