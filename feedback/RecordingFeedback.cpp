// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingFeedback.h"

#include <QFileInfo>

// Records cues and pauses in order instead of playing or waiting. Each call runs waitingWork at
// most once, ignoring its answer, and then onEvent, which already finds the new entry in events.
void RecordingFeedback::PlayCue(const QString& soundPath) {
    events.append({Event::Cue, soundPath, 0});
    if (waitingWork)
        waitingWork();
    if (onEvent)
        onEvent();
}

void RecordingFeedback::Pause(double pauseDays) {
    events.append({Event::Pause, QString(), pauseDays});
    if (waitingWork)
        waitingWork();
    if (onEvent)
        onEvent();
}

// Cue paths shrink to their file names, so the lines do not depend on the cue folder.
QStringList RecordingFeedback::trace() const {
    QStringList lines;
    for (const Event& e : events) {
        if (e.kind == Event::Cue)
            lines << QStringLiteral("cue:") + QFileInfo(e.path).fileName();
        else
            lines << QStringLiteral("pause:") + QString::number(e.pauseDays);
    }
    return lines;
}
