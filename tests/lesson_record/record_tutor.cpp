// SPDX-License-Identifier: GPL-3.0-or-later
// One pupil's machine, for the tests that run many at once: the real window and
// the class record as the program makes them (the configuration files found
// through the XDG variables, --pupil from RECORD_TUTOR_PUPIL), and the automated
// pupil working RECORD_TUTOR_EXERCISES random pairs with slips of every kind,
// RECORD_TUTOR_GAP_MS apart. What it did is written as JSON to RECORD_TUTOR_TALLY:
// the number of exercises, the sums of their counts and the number of steps.
// With no exercises to work it only starts and ends, as a machine started again.
#include "AutomatedPupil.h"
#include "ClassRecord.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

class RecordTutor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void work();
};

void RecordTutor::work() {
    const int exercises = qEnvironmentVariableIntValue("RECORD_TUTOR_EXERCISES");
    const int gap = qEnvironmentVariableIntValue("RECORD_TUTOR_GAP_MS");
    RecordOptions options;
    options.pupilName = qEnvironmentVariable("RECORD_TUTOR_PUPIL");
    QCoreApplication::setApplicationVersion(QStringLiteral("test"));
    ClassRecord record(options);
    QVERIFY(record.on());
    Tutor t;
    record.listenTo(t.engine());
    t.ui().MnuRandomItem->trigger();
    std::mt19937 rng(std::mt19937::result_type(qEnvironmentVariableIntValue("RECORD_TUTOR_SEED")));
    QJsonObject sums;
    const auto add = [&](const char* key, int n) {
        sums[QLatin1String(key)] = sums[QLatin1String(key)].toInt() + n;
    };
    for (int i = 0; i < exercises; ++i) {
        t.click(t.ui().Cmd_start);
        Pupil pupil(t, rng, Slips{0.2, 0.1, 0.25, 0.25, 0.5, 0.5});
        pupil.work();
        if (QTest::currentTestFailed())
            return;
        add("exercises", 1);
        add("quotient_digits", pupil.tally.quotientDigits);
        add("too_large", pupil.tally.tooLarge);
        add("too_small", pupil.tally.tooSmall);
        add("refused_product_digits", pupil.tally.refusedProductDigits);
        add("refused_difference_digits", pupil.tally.refusedDifferenceDigits);
        add("backs", pupil.tally.backs);
        add("helps", pupil.tally.helps);
        add("steps", int(pupil.tally.steps.size()));
        // The lesson's event loop runs meanwhile, as between a pupil's exercises.
        QTest::qWait(gap);
    }
    record.finish();
    QFile out(qEnvironmentVariable("RECORD_TUTOR_TALLY"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(sums).toJson());
}

QTEST_MAIN(RecordTutor)
#include "record_tutor.moc"
