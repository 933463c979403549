// SPDX-License-Identifier: GPL-3.0-or-later
// The class record through the real window: the lesson's listener hears the
// pupil, the writer stores into a SQLite file, and the rows read back say what
// the pupil did, digit by digit.
#include "AutomatedPupil.h"
#include "ClassRecord.h"
#include "RecordReading.h"
#include "RecordWriter.h"

#include <QAction>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// One expected row of the step table. The fields are QVariant so that {} can stand for SQL NULL,
// as in the help and back rows. Taken says that the lesson let the digit stand, not that it was
// right: a quotient digit 2 where 1 is expected is taken, a product digit 5 where 4 is expected is
// not.
struct Step {
    QString kind;
    QVariant place, typed, expected, taken;
};

// Reads the pace from the menu, so the test holds whatever speed the window starts with.
QString paceTicked(Tutor& t) {
    if (t.ui().MnuSpeedSlowItem->isChecked())
        return QStringLiteral("slow");
    if (t.ui().MnuSpeedFastItem->isChecked())
        return QStringLiteral("fast");
    return QStringLiteral("normal");
}

// The text the step table stores for a kind. There is no way back from text to kind;
// automatedPupilCounted() tries each kind until the text matches.
QString kindText(Tally::Kind kind) {
    switch (kind) {
    case Tally::Kind::Quotient:
        return QStringLiteral("quotient");
    case Tally::Kind::Product:
        return QStringLiteral("product");
    case Tally::Kind::Difference:
        return QStringLiteral("difference");
    case Tally::Kind::Back:
        return QStringLiteral("back");
    // Leaves the switch for the return below, which also gives the function a value on every path.
    // A kind added to the enum without a case here would be called help.
    case Tally::Kind::Help:
        break;
    }
    return QStringLiteral("help");
}

} // namespace

// The tests share one course: a ClassRecord is made, it listens to the Tutor's engine before the
// first exercise, the pupil's keys are played, and finish() is called before anything is read back
// from the file. The record is declared before the Tutor, so it outlives the engine it listens to.
class LessonRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void everyKindOfStep();
    void automatedPupilCounted();
    void leftUnfinished();
    void offMeansNoListener();

private:
    RecordSettings settingsFor(const QString& pupil);
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
};

// Qt Test runs this before each test function. Replacing the directory deletes the previous one
// with its record and outbox, so no rows carry over and a test can count on exact numbers.
void LessonRecord::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The outbox goes where the user's state goes.
    qputenv("XDG_STATE_HOME", dir->filePath(QStringLiteral("state")).toUtf8());
    // Only the name is chosen here. The file does not exist yet, which offMeansNoListener()
    // depends on.
    file = dir->filePath(QStringLiteral("record.sqlite"));
}

// Call it after init(), which sets the file. The class is the same for each test here and only the
// pupil changes.
RecordSettings LessonRecord::settingsFor(const QString& pupil) {
    RecordOptions options;
    options.recordFile = file;
    options.className = QStringLiteral("Δ2");
    options.pupilName = pupil;
    return readRecordSettings({}, {}, options);
}

// 84 / 7 with each mistake a pupil can make, Back after each display and Help
// in one: every row as the pupil made it, in order, with its place and the digit
// the lesson wanted.
void LessonRecord::everyKindOfStep() {
    // The steps typed below are numbered by the want list further down; adding or dropping a key
    // here shifts every later row and changes the counts as well.
    ClassRecord record(settingsFor(QStringLiteral("Ελένη")));
    QVERIFY(record.on());
    Tutor t;
    record.listenTo(t.engine());
    const QString pace = paceTicked(t);

    t.begin("84", "7");
    t.type("2");  // too large: 2 x 7 = 14 cannot come off 8
    t.type("5");  // refused: the product's units are 4
    // Products are typed from the units: 4 goes to place 6 and 1 to place 5, making 14 under the
    // 8. The refused 5 did not fill its place, so the 4 still lands there.
    t.type("41"); // the subtraction cannot be done
    QCOMPARE(t.board().Fra_sos->title(), QStringLiteral("Η αφαίρεση δε γίνεται"));
    // Help is asked for while the message is showing, so its row comes before the one for Back.
    // Back then returns to the first quotient digit.
    t.click(t.board().Cmd_Help);
    t.click(t.board().Cmd_back);
    // The groups are the quotient digit, the product and the difference; the spaces leave no step
    // in the record.
    t.type("1 7 1"); // 8 - 7 = 1, 4 comes down: 14
    t.type("1 7");   // too small: 14 - 7 leaves 7
    t.type("3");     // refused: the difference is 7
    t.type("7");
    QCOMPARE(t.board().Fra_sos->title(), QStringLiteral("Πολύ μεγάλο υπόλοιπο"));
    t.click(t.board().Cmd_back);
    // 2 x 7 = 14, units first again: 4 in place 14, 1 in place 13, and then the difference 0 in
    // place 14.
    t.type("2 41 0");
    QCOMPARE(t.cues().last(), QStringLiteral("telos.wav"));
    // The rows are read from the file by a connection of their own, so the record is finished
    // first.
    QVERIFY(record.finish());

    RecordReading db = RecordReading::sqlite(file);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const QList<QVariantMap> exercises = db.rows(QStringLiteral(
        "SELECT e.*, p.class, p.name FROM exercise e JOIN pupil p ON p.id = e.pupil_id"));
    QCOMPARE(exercises.size(), 1);
    const QVariantMap e = exercises.first();
    // QUuid::fromString() gives a null id for text that is not a UUID, so this checks the form of
    // the stored key.
    QVERIFY(!QUuid::fromString(e["id"].toString()).isNull());
    QCOMPARE(e["class"].toString(), QStringLiteral("Δ2"));
    QCOMPARE(e["name"].toString(), QStringLiteral("Ελένη"));
    QVERIFY(!e["machine"].toString().isEmpty());
    QCOMPARE(e["mode"].toString(), QStringLiteral("typed"));
    // The digit counts belong to the random mode, so a typed pair leaves both NULL rather than 0.
    QVERIFY(e["dividend_digits"].isNull());
    QVERIFY(e["divisor_digits"].isNull());
    QCOMPARE(e["pace"].toString(), pace);
    QCOMPARE(e["dividend"].toInt(), 84);
    QCOMPARE(e["divisor"].toInt(), 7);
    QCOMPARE(e["quotient"].toInt(), 12);
    QCOMPARE(e["remainder"].toInt(), 0);
    QCOMPARE(e["finished"].toInt(), 1);
    // Every quotient digit typed counts, also those taken back: 2 and 1 for the first place, 1 and
    // 2 for the second. The first 2 is the one too large, and the 1 tried on 14 is the one too
    // small.
    QCOMPARE(e["quotient_digits"].toInt(), 4);
    QCOMPARE(e["too_large"].toInt(), 1);
    QCOMPARE(e["too_small"].toInt(), 1);
    QCOMPARE(e["refused_product_digits"].toInt(), 1);
    QCOMPARE(e["refused_difference_digits"].toInt(), 1);
    QCOMPARE(e["backs"].toInt(), 2);
    QCOMPARE(e["helps"].toInt(), 1);
    const QDateTime started = QDateTime::fromString(e["started_at"].toString(), Qt::ISODateWithMs);
    const QDateTime ended = QDateTime::fromString(e["ended_at"].toString(), Qt::ISODateWithMs);
    QVERIFY(started.isValid() && ended.isValid());
    // Stored times are in UTC, whatever the time zone of the machine.
    QCOMPARE(started.offsetFromUtc(), 0);
    QVERIFY(started <= ended);
    QVERIFY(qAbs(started.msecsTo(ended) / 1000.0 - e["seconds"].toDouble()) < 0.5);

    // Places: the quotient position, else the grid cell (row - 1) x 7 + column.
    const QList<Step> want = {
        {"quotient", 1, 2, 1, 1},    {"product", 6, 5, 4, 0},  {"product", 6, 4, 4, 1},
        {"product", 5, 1, 1, 1},     {"help", {}, {}, {}, {}}, {"back", {}, {}, {}, {}},
        {"quotient", 1, 1, 1, 1},    {"product", 6, 7, 7, 1},  {"difference", 6, 1, 1, 1},
        {"quotient", 2, 1, 2, 1},    {"product", 14, 7, 7, 1}, {"difference", 14, 3, 7, 0},
        {"difference", 14, 7, 7, 1}, {"back", {}, {}, {}, {}}, {"quotient", 2, 2, 2, 1},
        {"product", 14, 4, 4, 1},    {"product", 13, 1, 1, 1}, {"difference", 14, 0, 0, 1},
    };
    const QList<QVariantMap> steps = db.rows(QStringLiteral(
        "SELECT seq, ms, kind, place, typed, expected, taken FROM step ORDER BY seq"));
    // Checked before the loop, which indexes both lists by the same i.
    QCOMPARE(steps.size(), want.size());
    qint64 lastMs = 0;
    for (int i = 0; i < want.size(); ++i) {
        const QVariantMap& s = steps.at(i);
        const QString where = QStringLiteral("step %1").arg(i + 1);
        QCOMPARE(s["seq"].toInt(), i + 1);
        // Times may be equal, since the keys are played faster than a millisecond apart may show,
        // but they may not run backwards.
        QVERIFY2(s["ms"].toLongLong() >= lastMs, qPrintable(where));
        lastMs = s["ms"].toLongLong();
        QVERIFY2(s["kind"].toString() == want[i].kind, qPrintable(where));
        for (const char* column : {"place", "typed", "expected", "taken"}) {
            const QVariant got = s[QLatin1String(column)];
            const QVariant expected = column == QByteArray("place")      ? want[i].place
                                      : column == QByteArray("typed")    ? want[i].typed
                                      : column == QByteArray("expected") ? want[i].expected
                                                                         : want[i].taken;
            // NULL is compared before the number, because toInt() turns NULL into 0: a refused
            // digit's taken 0 and a Back's missing one would otherwise look alike.
            QVERIFY2(got.isNull() == expected.isNull(), qPrintable(where + " " + column));
            if (!expected.isNull())
                QVERIFY2(got.toInt() == expected.toInt(),
                         qPrintable(QStringLiteral("%1 %2: %3, not %4")
                                        .arg(where, column, got.toString(), expected.toString())));
        }
    }
    // The conversion cuts off the fraction, so a product a hair under a whole millisecond loses
    // one; the 1 added makes up for it.
    QVERIFY(lastMs <= qint64(e["seconds"].toDouble() * 1000) + 1);
}

// Random pairs worked with slips of every kind: each stored exercise holds what
// the automated pupil counted, and its steps are the keys and clicks it made.
void LessonRecord::automatedPupilCounted() {
    ClassRecord record(settingsFor(QStringLiteral("Νίκος")));
    Tutor t;
    record.listenTo(t.engine());
    t.ui().MnuRandomItem->trigger();
    // A fixed seed makes this generator yield the same sequence on every run.
    std::mt19937 rng(20);
    QList<Tally> tallies;
    for (int i = 0; i < 6; ++i) {
        t.click(t.ui().Cmd_start);
        Pupil pupil(t, rng, Slips{0.2, 0.2, 0.3, 0.3, 0.5, 0.5});
        pupil.work();
        // A failed check inside work() returns from work() alone, so the test has to look for the
        // failure itself before going on.
        if (QTest::currentTestFailed())
            return;
        tallies << pupil.tally;
    }
    QVERIFY(record.finish());

    RecordReading db = RecordReading::sqlite(file);
    // The start times put the exercises in the order they were worked, which lets row i be
    // compared with tally i.
    const QList<QVariantMap> exercises =
        db.rows(QStringLiteral("SELECT * FROM exercise ORDER BY started_at"));
    QCOMPARE(exercises.size(), tallies.size());
    for (int i = 0; i < tallies.size(); ++i) {
        const QVariantMap& e = exercises.at(i);
        const Tally& tally = tallies.at(i);
        QCOMPARE(e["mode"].toString(), QStringLiteral("random"));
        // The column holds the length of the dividend drawn: 2 for 84, 4 for 1881.
        QCOMPARE(e["dividend_digits"].toInt(), QString::number(e["dividend"].toInt()).size());
        QCOMPARE(e["finished"].toInt(), 1);
        QCOMPARE(e["quotient_digits"].toInt(), tally.quotientDigits);
        QCOMPARE(e["too_large"].toInt(), tally.tooLarge);
        QCOMPARE(e["too_small"].toInt(), tally.tooSmall);
        QCOMPARE(e["refused_product_digits"].toInt(), tally.refusedProductDigits);
        QCOMPARE(e["refused_difference_digits"].toInt(), tally.refusedDifferenceDigits);
        QCOMPARE(e["backs"].toInt(), tally.backs);
        QCOMPARE(e["helps"].toInt(), tally.helps);
        const QList<QVariantMap> steps =
            db.rows(QStringLiteral("SELECT kind, typed, taken FROM step WHERE exercise_id = '%1' "
                                   "ORDER BY seq")
                        .arg(e["id"].toString()));
        QList<Tally::Step> stored;
        for (const QVariantMap& s : steps) {
            Tally::Step step{};
            // Turns the stored text back into a kind by trying each one. A new kind has to be
            // added to this list too, or its steps keep the zero value set above.
            for (Tally::Kind k : {Tally::Kind::Quotient, Tally::Kind::Product,
                                  Tally::Kind::Difference, Tally::Kind::Back, Tally::Kind::Help})
                if (kindText(k) == s["kind"].toString())
                    step.kind = k;
            // Back and Help are stored with NULLs, while the tally's steps hold plain values: 0
            // for the digit and true for taken. Without this mapping those steps could not compare
            // equal.
            step.typed = s["typed"].isNull() ? 0 : s["typed"].toInt();
            step.taken = s["taken"].isNull() || s["taken"].toBool();
            stored << step;
        }
        QVERIFY2(stored == tally.steps, qPrintable(QStringLiteral("exercise %1").arg(i + 1)));
    }
}

// An exercise the pupil leaves, by starting another or by closing the program,
// is kept, as unfinished.
void LessonRecord::leftUnfinished() {
    ClassRecord record(settingsFor(QStringLiteral("Μαρία")));
    Tutor t;
    record.listenTo(t.engine());
    t.begin("1881", "209");
    t.type("0 8");
    // Finishing in the middle of the exercise plays the part of closing the program; the exercise
    // must still be stored, with finished 0.
    QVERIFY(record.finish());
    RecordReading db = RecordReading::sqlite(file);
    const QList<QVariantMap> exercises = db.rows(QStringLiteral("SELECT * FROM exercise"));
    QCOMPARE(exercises.size(), 1);
    QCOMPARE(exercises.first()["finished"].toInt(), 0);
    QCOMPARE(exercises.first()["dividend"].toInt(), 1881);
    QCOMPARE(exercises.first()["quotient_digits"].toInt(), 2);
    // The first group 1 is smaller than 209: the 0 that marks one digit more is
    // right, and 8 is one below the 9 wanted.
    const QList<QVariantMap> steps =
        db.rows(QStringLiteral("SELECT place, typed, expected, taken FROM step ORDER BY seq"));
    QCOMPARE(steps.size(), 2);
    // Both digits are in place 1, because the leading 0 does not use up a quotient place. The 8 is
    // taken though 9 is wanted: 8 x 209 = 1672 leaves 209, which is not smaller than the divisor,
    // so the mistake shows only at the difference.
    const QList<QVariantMap> want = {{{"place", 1}, {"typed", 0}, {"expected", 0}, {"taken", 1}},
                                     {{"place", 1}, {"typed", 8}, {"expected", 9}, {"taken", 1}}};
    for (int i = 0; i < 2; ++i)
        for (const QString& column : want[i].keys())
            QCOMPARE(steps[i][column].toInt(), want[i][column].toInt());
    // Nothing is heard once the record is done.
    t.type("2761 902");
    // The keys just typed are the product 1672 and the difference 209, units first. Heard, they
    // would add seven steps to the two.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM step")).toInt(), 2);
}

// With the record off there is no writer and the lesson has no listener: the
// same window and engine as ever.
void LessonRecord::offMeansNoListener() {
    RecordOptions none;
    // Options left empty, with nothing in the other two arguments, give settings with the record
    // off.
    ClassRecord record(readRecordSettings({}, {}, none));
    QVERIFY(!record.on());
    QCOMPARE(record.writer(), nullptr);
    Tutor t;
    // Called as in the other tests: with the record off it has to leave the engine working
    // normally.
    record.listenTo(t.engine());
    t.begin("84", "7");
    t.type("1 7 1 2 41 0");
    QCOMPARE(t.cues().last(), QStringLiteral("telos.wav"));
    QVERIFY(record.finish());
    QVERIFY(!QFile::exists(file));
    // init() only named this directory in the environment, so its absence shows that no outbox was
    // started either.
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("state"))));
}

// The tests drive real widgets, so they need the QApplication this macro creates.
QTEST_MAIN(LessonRecord)
#include "test_lesson_record.moc"
