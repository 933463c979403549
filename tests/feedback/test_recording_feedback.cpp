#include "RecordingFeedback.h"

#include <gtest/gtest.h>

TEST(RecordingFeedback, RecordsCallsInOrderAndTracesThem) {
    RecordingFeedback fb;
    fb.PlayCue("/lessons/x/sound/tonos.wav");
    fb.Pause(1e-05);
    fb.PlayCue("/elsewhere//sound/Line.wav");
    fb.Pause(2e-05);
    fb.Pause(5e-07);

    EXPECT_EQ(fb.trace(), QStringList({"cue:tonos.wav", "pause:1e-05", "cue:Line.wav",
                                       "pause:2e-05", "pause:5e-07"}));

    ASSERT_EQ(fb.events.size(), 5);
    EXPECT_EQ(fb.events[0].kind, RecordingFeedback::Event::Cue);
    EXPECT_EQ(fb.events[0].path, QString("/lessons/x/sound/tonos.wav")); // full path kept
    EXPECT_EQ(fb.events[1].kind, RecordingFeedback::Event::Pause);
    EXPECT_DOUBLE_EQ(fb.events[1].pauseDays, 1e-05);
    EXPECT_EQ(fb.events[2].path, QString("/elsewhere//sound/Line.wav"));

    fb.clear();
    EXPECT_TRUE(fb.events.isEmpty());
    EXPECT_TRUE(fb.trace().isEmpty());
    fb.Pause(0.5);
    EXPECT_EQ(fb.trace(), QStringList({"pause:0.5"}));
}

TEST(RecordingFeedback, HookRunsAfterEachCallIsRecorded) {
    RecordingFeedback fb;
    QList<QStringList> seen;
    fb.onEvent = [&] { seen << fb.trace(); };
    fb.PlayCue("a/sound/one.wav");
    fb.Pause(1e-05);

    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringList({"cue:one.wav"}));
    EXPECT_EQ(seen[1], QStringList({"cue:one.wav", "pause:1e-05"}));
}
