// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingFeedback.h"

#include <QTest>

// Checks RecordingFeedback, which stores its calls as events instead of playing or waiting. Cues
// and pauses go in through PlayCue and Pause, and come out both as the events list and as the
// short text lines of trace(). The second test relies on onEvent being called from inside those
// same two methods.
class RecordingFeedbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordsCallsInOrderAndTracesThem();
    void hookRunsAfterEachCallIsRecorded();
};

void RecordingFeedbackTest::recordsCallsInOrderAndTracesThem() {
    RecordingFeedback fb;
    fb.PlayCue("/lessons/x/sound/tonos.wav");
    fb.Pause(1e-05);
    fb.PlayCue("/elsewhere//sound/Line.wav");
    fb.Pause(2e-05);
    fb.Pause(5e-07);

    QCOMPARE(fb.trace(), QStringList({"cue:tonos.wav", "pause:1e-05", "cue:Line.wav", "pause:2e-05",
                                      "pause:5e-07"}));

    QCOMPARE(fb.events.size(), 5);
    QCOMPARE(fb.events[0].kind, RecordingFeedback::Event::Cue);
    QCOMPARE(fb.events[0].path, QString("/lessons/x/sound/tonos.wav")); // full path kept
    QCOMPARE(fb.events[1].kind, RecordingFeedback::Event::Pause);
    QCOMPARE(fb.events[1].pauseDays, 1e-05);
    QCOMPARE(fb.events[2].path, QString("/elsewhere//sound/Line.wav"));

    // clear() must empty the trace along with the events, so the pause that follows is the only
    // entry.
    fb.clear();
    QVERIFY(fb.events.isEmpty());
    QVERIFY(fb.trace().isEmpty());
    fb.Pause(0.5);
    QCOMPARE(fb.trace(), QStringList({"pause:0.5"}));
}

void RecordingFeedbackTest::hookRunsAfterEachCallIsRecorded() {
    RecordingFeedback fb;
    QList<QStringList> seen;
    // Each snapshot already holds the call that triggered it, which fails if the hook runs before
    // recording.
    fb.onEvent = [&] { seen << fb.trace(); };
    fb.PlayCue("a/sound/one.wav");
    fb.Pause(1e-05);

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], QStringList({"cue:one.wav"}));
    QCOMPARE(seen[1], QStringList({"cue:one.wav", "pause:1e-05"}));
}

QTEST_GUILESS_MAIN(RecordingFeedbackTest)
#include "test_recording_feedback.moc"
