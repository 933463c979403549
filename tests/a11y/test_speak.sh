#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tutor's own voice ("Ο δάσκαλος μιλά", --speak), heard through a private
# speech-dispatcher whose output module writes each utterance to a log with its
# time, and waits as long as espeak-ng's Greek voice says it lasts, instead of
# speaking to a sound card. A pupil types 84 and 7 and works the exercise with
# real X input. With --speak the exercise's Greek sentences must be spoken in
# order, each whole; with the choice off nothing is spoken, no speech-dispatcher
# is started and Qt TextToSpeech is never mapped.
#   test_speak.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where the packages it needs are missing.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
here=$(dirname "$(realpath "$0")")

. "$here/../e2e/x_server.sh"
convert=/usr/bin/convert
needs Xvfb xdotool dbus-run-session speech-dispatcher espeak-ng "$convert" \
    /usr/lib/speech-dispatcher-modules/sd_generic
if ! espeak-ng --voices=el | grep -q ' el '; then
    echo "SKIPPED: espeak-ng has no Greek voice (tools/install-deps.sh installs espeak-ng)"
    exit 77
fi
[ -e "$(dirname "$program")/velmora-voice.so" ] || fail "no velmora-voice.so beside $program"

# Nothing of the user's: speech-dispatcher's configuration and socket live here.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/speechd-log"
export GSETTINGS_BACKEND=memory
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
speech_log="$work/speech.log"
: >"$speech_log"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LanguageDefaultModule "el" "logger"
DefaultLanguage "el"
Timeout 60
LogDir "$work/speechd-log"
LogLevel 4
CONF
# "start TIME text" as an utterance begins, "end TIME" once it is spoken whole.
cat >"$work/speak" <<SPEAK
#!/bin/sh
t=\$(date +%s.%N)
text=\$(tr '\n' ' ')
printf 'start %s %s\n' "\$t" "\$text" >>"$speech_log"
espeak-ng -v el -s 175 -w "$work/utterance.wav" "\$text" || exit 0
sleep "\$(stat -c %s "$work/utterance.wav" | awk '{ printf "%.3f", (\$1 - 44) / 44100 }')"
printf 'end %s\n' "\$(date +%s.%N)" >>"$speech_log"
SPEAK
chmod +x "$work/speak"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/logger.conf" <<CONF
GenericExecuteSynth "printf %s \'\$DATA\' | $work/speak"
GenericCmdDependency "espeak-ng"
GenericDelimiters "|"
GenericMaxChunkLength 10000
AddVoice "el" "MALE1" "el"
AddVoice "en" "MALE1" "el"
GenericLanguage "el" "el" "utf-8"
GenericLanguage "en" "el" "utf-8"
CONF
stop_speech() {
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || true
}
trap 'stop_speech; cleanup' EXIT

export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"

drawn_at() { # x y w h background
    "$convert" "$work/shot.png" -crop "$3x$4+$1+$2" +repage txt:- | tail -n +2 |
        grep -vci "$5" || true
}
window_background() {
    "$convert" "$work/shot.png" -format "#%[hex:p{$((left + 2)),$((top + 300))}]" info:
}
start_shown() { [ "$(drawn_at $((left + 32)) $((top + 328)) 41 41 "$(window_background)")" -gt 200 ]; }
flag_shown() { [ "$(drawn_at $((left + 464)) $((top + 288)) 33 33 "$(window_background)")" -gt 200 ]; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; sleep 0.3; }
mapped() { grep -c -E "libQt6TextToSpeech|velmora-voice" "/proc/$app_pid/maps" || true; }
started() { grep -c '^start ' "$speech_log" || true; }

# A pupil who waits for every word: until all that was begun is said whole,
# and nothing more for a second and a half.
all_said() {
    local count until=$(($(date +%s) + 60))
    while [ "$(date +%s)" -lt "$until" ]; do
        count=$(started)
        sleep 1.5
        [ "$(started)" -eq "$count" ] && [ "$(tail -n 1 "$speech_log" | cut -d' ' -f1)" = end ] &&
            return 0
    done
    fail "still speaking after a minute: $(tail -n 3 "$speech_log")"
}

# Something new said after a key, within 30 s (the lesson's pauses come first).
heard_after() { # what count
    local until=$(($(date +%s) + 30))
    while [ "$(started)" -le "$2" ] && [ "$(date +%s)" -lt "$until" ]; do sleep 0.1; done
    [ "$(started)" -gt "$2" ] || fail "nothing said after $1; said:
$(cat "$speech_log")
the tutor wrote: $(cat "$work/program.log")"
}

# One exercise, 84 : 7, as a pupil types it: the pair, Start, the flag, then
# the right digits, each once the tutor has answered the one before.
lesson() { # "speaking" or "silent", then the tutor's options
    local how=$1 count
    shift
    start_x_server 1024x768x24
    (cd "$work/run" && exec dbus-run-session -- "$program" --all-digit-keys "$@") \
        >"$work/program.log" 2>&1 &
    local session=$!
    app_pid=$session
    window=$(find_window 30 --name '^Velmora - ') ||
        fail "no window within 30s: $(cat "$work/program.log")"
    sleep 1
    eval "$(x_query xdotool getwindowgeometry --shell "$window")"
    left=$X
    top=$((Y + HEIGHT - 419))
    # The tutor's own process, under dbus-run-session.
    app_pid=$(pgrep -P "$app_pid" -x velmora || echo "$app_pid")
    wait_for 20 "the Start button is shown at start" start_shown
    mapped_at_start=$(mapped)
    click 104 177
    xdotool type 84
    click 156 177
    xdotool type 7
    xdotool key Return # Start
    wait_for 20 "Start shows the flag" flag_shown
    if [ "$how" = speaking ]; then
        all_said
        count=$(started)
        xdotool key Return # the voice said Enter or the space bar
        heard_after "the flag" "$count"
        all_said
    else
        click 480 304
    fi
    local digit
    for digit in 1 7 1 2 4 1 0; do
        count=$(started)
        [ "$how" = speaking ] || sleep 2
        xdotool key "$digit"
        if [ "$how" = speaking ]; then
            heard_after "the digit $digit" "$count"
            all_said
        fi
    done
    wait_for 120 "the exercise ends with the Start button back" start_shown
    sleep 3
    mapped_at_end=$(mapped)
    kill "$app_pid"
    wait "$session" 2>/dev/null || true
    app_pid=
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

echo "the choice off: silent, and Qt TextToSpeech never mapped"
lesson silent
[ "$mapped_at_start" -eq 0 ] && [ "$mapped_at_end" -eq 0 ] ||
    fail "with the choice off the voice's libraries were mapped ($mapped_at_start at start, $mapped_at_end at the end)"
[ ! -s "$speech_log" ] || fail "with the choice off the tutor spoke: $(cat "$speech_log")"
[ ! -e "$XDG_RUNTIME_DIR/speech-dispatcher" ] || fail "with the choice off speech-dispatcher was started"

echo "--speak: the exercise's sentences, in order, each whole"
lesson speaking --speak
[ "$mapped_at_end" -gt 0 ] || fail "with --speak the voice's module is not mapped"
spoken="$work/spoken.txt"
sed -n 's/^start [0-9.]* //p' "$speech_log" >"$spoken"
# What must be heard, in this order.
expected=(
    "Η διαίρεση είναι η δυσκολότερη πράξη"
    "Διαιρετέος 84, διαιρέτης 7. Πάτησε την Αρχή"
    "Τονίζω το 8. Πόσες φορές χωράει το 7 στο 8;"
    "Πηλίκο 1. Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 1"
    "Γινόμενο 7. Αφαιρώ, μονάδες: 8 μείον 7"
    "Ελέγχω: 1 μικρότερο από 7; ναι. Κατεβάζω το 4."
    "Πόσες φορές χωράει το 7 στο 14;"
    "Πηλίκο 12. Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 2"
    "γράψε το κρατούμενο 1"
    "Αφαιρώ, μονάδες: 4 μείον 4"
    "Η διαίρεση τελείωσε: 84 διά 7 κάνει 12, υπόλοιπο 0."
)
rest=$(tr '\n' ' ' <"$spoken")
for sentence in "${expected[@]}"; do
    after=${rest#*"$sentence"}
    [ "$after" != "$rest" ] || fail "not heard in order: \"$sentence\"; heard:
$(cat "$spoken")"
    rest=$after
done
# Whole: the pupil waited for every word, so nothing may cut an utterance off,
# not even the next notice of the same key.
cut_off=$(awk '/^start /{ if (open) cut++; open=1 } /^end /{ open=0 } END { print cut+0 }' "$speech_log")
[ "$cut_off" -eq 0 ] || fail "$cut_off utterances were cut off:
$(cat "$speech_log")"
echo "heard $(wc -l <"$spoken") utterances"
[ -z "${VELMORA_KEEP_SPEECH_LOG:-}" ] || cp "$speech_log" "$VELMORA_KEEP_SPEECH_LOG"
echo "done"
