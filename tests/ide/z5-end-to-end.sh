#!/usr/bin/env bash
# Runs z5 under a real X server (Xvfb): types 1/2 + 1/2; and a GBasis into the console, reads the
# output window back through the clipboard, checks it, and quits through the confirmation box.
#   z5-end-to-end.sh Z5_EXECUTABLE
set -euo pipefail
z5=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=""
z5_pid=""
cleanup() {
    [ -n "$z5_pid" ] && kill "$z5_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "z5-end-to-end: $*" >&2
    [ -f "$work/output.txt" ] && { echo "--- the output window:" >&2; cat "$work/output.txt" >&2; }
    [ -f "$work/z5.log" ] && { echo "--- z5's own output:" >&2; cat "$work/z5.log" >&2; }
    exit 1
}

# A display of its own, whatever else runs on the machine.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset XDG_RUNTIME_DIR
# Under AddressSanitizer the X and font libraries' own caches would count as leaks of z5; its
# leaks are checked by the offscreen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

cd "$work"
"$z5" --no-preamble >"$work/z5.log" 2>&1 &
z5_pid=$!
window=$(timeout 20 xdotool search --sync --name "Z5 - Zarta 5 IDE" | head -n1) ||
    fail "no z5 window appeared"

# The text of the output window: selected and copied by the keyboard, read off the clipboard.
read_output() {
    xdotool mousemove --window "$window" 300 200 click 1
    xdotool key --window "$window" ctrl+a ctrl+c
    xclip -o -selection clipboard >"$work/output.txt" 2>/dev/null || true
}
wait_for_output() { # TEXT: polls the output window until it shows TEXT
    for _ in $(seq 50); do
        read_output
        grep -qF -- "$1" "$work/output.txt" && return 0
        sleep 0.2
    done
    fail "the output window never showed: $1"
}
type_entry() {
    # NB: the input box is focused once the packages are loaded; clicking it makes sure.
    xdotool mousemove --window "$window" 300 520 click 1
    xdotool type --delay 5 -- "$1"
    xdotool key Return
}

sleep 0.5
type_entry "1/2 + 1/2;"
wait_for_output $'# 1/2 + 1/2;\n1'
type_entry "Use QQ[x,y]; GBasis(ideal(x^2 - y, x*y - 1));"
wait_for_output "[x*y -1, x^2 -y, y^2 -x]"

# Quitting asks first; the answer "y" is Yes. NB: without a window manager nothing gives the
# question box the focus, so it is given here.
xdotool key --window "$window" ctrl+q
question=$(timeout 10 xdotool search --sync --name "Exit confirmation" | head -n1) ||
    fail "no exit confirmation appeared"
# NB: on a loaded machine the key can reach the box before it takes keys, so it is pressed
# again while the box is still shown.
for attempt in $(seq 300); do
    if [ $((attempt % 20)) -eq 1 ] && xdotool search --name "Exit confirmation" >/dev/null 2>&1; then
        # NB: Qt sends keys to the window it last saw take the focus, which X reports only on a
        # change: the focus goes to the main window and back, and the key goes to the box.
        if [ "$attempt" -gt 1 ]; then
            xdotool windowfocus --sync "$window" 2>/dev/null || true
            sleep 0.2
        fi
        xdotool windowfocus --sync "$question" 2>/dev/null || true
        sleep 0.2
        xdotool key --window "$question" y
        # The mouse goes where the pointer is, whatever Qt takes for focused: from the second
        # try on, the Yes button is also clicked (left of No, at the box's bottom right).
        if [ "$attempt" -gt 1 ]; then
            eval "$(xdotool getwindowgeometry --shell "$question" 2>/dev/null)" || true
            if [ -n "${WIDTH:-}" ] && [ -n "${HEIGHT:-}" ]; then
                xdotool mousemove --window "$question" $((WIDTH - 138)) $((HEIGHT - 23)) click 1 ||
                    true
            fi
        fi
    fi
    kill -0 "$z5_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$z5_pid" 2>/dev/null; then
    shown=no
    xdotool search --name "Exit confirmation" >/dev/null 2>&1 && shown=yes
    focused=$(xdotool getwindowfocus getwindowname 2>/dev/null || echo unknown)
    fail "z5 did not quit (confirmation box still shown: $shown; focused window: $focused)"
fi
status=0
wait "$z5_pid" || status=$?
z5_pid=""
[ "$status" -eq 0 ] || fail "z5 quit with exit code $status"
echo "z5-end-to-end: passed"
