#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A blind pupil's lesson with a real screen reader: Orca in its default
# (desktop) layout, speaking through speech-dispatcher with espeak-ng's Greek
# voice, under a real X server with a window manager, all in a private D-Bus
# session and a private home. speech-dispatcher's output module writes each
# utterance to a log with its time instead of to a sound card, and waits as long
# as espeak-ng says the speech lasts, so Orca cuts speech off as it would aloud.
# Orca is started so that no other Orca on the machine replaces it (own_orca.py):
# suites run side by side. A failed run keeps the logs in a folder it names
# (VELMORA_KEEP_ORCA_LOGS=1 keeps them always).
#   test_orca.sh VELMORA_BINARY SOUND_FOLDER
# Exits 77 (skipped) where the packages it needs are missing.
set -euo pipefail

program=$(realpath "$1")
sounds=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
python=/usr/bin/python3 # Debian's, which has pyatspi

. "$here/../e2e/x_server.sh"
needs Xvfb xdotool dbus-run-session openbox orca speech-dispatcher espeak-ng \
    /usr/libexec/at-spi-bus-launcher /usr/lib/speech-dispatcher-modules/sd_generic "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (tools/install-deps.sh installs python3-pyatspi)"
    exit 77
fi
if ! espeak-ng --voices=el | grep -q ' el '; then
    echo "SKIPPED: espeak-ng has no Greek voice (tools/install-deps.sh installs espeak-ng)"
    exit 77
fi

# Nothing of the user's: Orca's settings, speech-dispatcher's configuration and
# sockets, the desktop's settings all live in the scratch folder.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/runtime"
export XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
    "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/speechd-log"
export GSETTINGS_BACKEND=memory
# No sound card is needed: speech-dispatcher opens its audio output even for a
# module that speaks by itself, and the tutor plays its cues, both to ALSA's
# null device.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
speech_log="$work/speech.log"
: >"$speech_log"

cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LanguageDefaultModule "el" "logger"
DefaultLanguage "el"
Timeout 60
LogDir "$work/speechd-log"
LogLevel 4
EOF
# Each utterance: "start TIME text" when it begins, "end TIME" when it has been
# spoken whole; one the reader cut off has no end. The Greek voice speaks
# whatever language the reader asks for.
cat >"$work/speak" <<EOF
#!/bin/sh
t=\$(date +%s.%N)
text=\$(tr '\n' ' ')
printf 'start %s %s\n' "\$t" "\$text" >>"$speech_log"
espeak-ng -v el -s 175 -w "$work/utterance.wav" "\$text" || exit 0
sleep "\$(stat -c %s "$work/utterance.wav" | awk '{ printf "%.3f", (\$1 - 44) / 44100 }')"
printf 'end %s\n' "\$(date +%s.%N)" >>"$speech_log"
EOF
chmod +x "$work/speak"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/logger.conf" <<EOF
GenericExecuteSynth "printf %s \'\$DATA\' | $work/speak"
GenericCmdDependency "espeak-ng"
GenericDelimiters "|"
GenericMaxChunkLength 10000
AddVoice "el" "MALE1" "el"
GenericLanguage "el" "el" "utf-8"
GenericLanguage "en" "el" "utf-8"
EOF

start_x_server 1280x800x24
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE
export GTK_A11Y=none

mkdir "$work/run"
cp -r "$sounds" "$work/run/sound"
cd "$work/run"
# speech-dispatcher was started by Orca and outlives the session; it is stopped by
# its own pid file.
stop_speech() {
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || true
}
status=0
dbus-run-session -- "$python" "$here/orca_lesson.py" "$program" "$speech_log" "$work" "${@:3}" ||
    status=$?
stop_speech
# What Orca, speech-dispatcher and the tutor wrote, kept where a failure can be
# looked into after the scratch folder is gone.
if [ "$status" -ne 0 ] || [ -n "${VELMORA_KEEP_ORCA_LOGS:-}" ]; then
    kept=$(mktemp -d "${TMPDIR:-/tmp}/velmora-test_orca-XXXXXX")
    cp "$work"/orca-debug.txt "$work"/orca.out "$work"/tutor.err "$speech_log" "$kept"/ 2>/dev/null || true
    cp -r "$work"/speechd-log "$kept"/ 2>/dev/null || true
    echo "logs kept in $kept"
fi
exit $status
