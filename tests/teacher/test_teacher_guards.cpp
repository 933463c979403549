// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's program's guards: a record of a newer version than it reads is
// refused, on either store, and left as it was; the replay's board keeps the
// teacher's clicks and keys off its own Back and "?", which act on the lesson
// as the pupil's did; and the replay keeps the recorded pace, cue for cue and
// pause for pause as the tutor made them.
#include "Board.h"
#include "ClassRecordListener.h"
#include "Engine.h"
#include "ExerciseState.h"
#include "FixtureStore.h"
#include "PgCluster.h"
#include "RecordStore.h"
#include "RecordingFeedback.h"
#include "ReplayBoard.h"
#include "Tutor.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// velmora-teacher run as a school's script runs it, its configuration in home.
struct Run {
    int status = -1;
    QString errors;
};
Run runTeacher(const QString& home, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/no-config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_TEACHER), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// The tutor's exercise as the class record keeps it, worked by a script:
// digits, "B" for Back, "H" for Help, after Start and the flag.
ExerciseRecord work(Tutor& t, const QString& dividend, const QString& divisor,
                    const QString& script) {
    std::optional<ExerciseRecord> kept;
    ClassRecordListener listener({QStringLiteral("Δ2"), QStringLiteral("Ελένη"),
                                  QStringLiteral("lab-01"), QStringLiteral("1.0")},
                                 [&kept](const ExerciseRecord& r) { kept = r; });
    t.engine().setListener(&listener);
    t.begin(dividend, divisor);
    t.feedback.clear();
    for (QChar c : script) {
        if (c == QLatin1Char('B'))
            t.click(t.board().Cmd_back);
        else if (c == QLatin1Char('H'))
            t.click(t.board().Cmd_Help);
        else if (c != QLatin1Char(' '))
            t.type(QString(c));
    }
    if (!kept)
        listener.leaveExercise();
    t.engine().setListener(nullptr);
    return kept.value_or(ExerciseRecord{});
}

} // namespace

class TestTeacherGuards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newerRecordRefused_data();
    void newerRecordRefused();
    void teachersInputIgnored_data();
    void teachersInputIgnored();
    void keepsThePace_data();
    void keepsThePace();
};

void TestTeacherGuards::newerRecordRefused_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// A tutor of a later release may have written a record this program would
// misread: it says so in Greek, writes no file and changes nothing in the store.
void TestTeacherGuards::newerRecordRefused() {
    QFETCH(bool, postgres);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const int newer = RecordStore::SchemaVersion + 1;
    QStringList arguments;
    std::unique_ptr<PgCluster> cluster;
    const QString file = home.filePath(QStringLiteral("record.sqlite"));
    if (postgres) {
        cluster = std::make_unique<PgCluster>();
        if (!cluster->started())
            QSKIP(qPrintable(cluster->skipReason()));
        {
            RecordStore store(QStringLiteral("writer"));
            QVERIFY2(store.openPostgres(cluster->connection(QStringLiteral("postgres"))),
                     qPrintable(store.errorMessage()));
            QVERIFY(fixture::write(store));
        }
        QVERIFY(cluster->psql(
            QStringLiteral("postgres"),
            QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(newer)));
        QDir(home.path()).mkpath(QStringLiteral("config/velmora"));
        QFile config(home.filePath(QStringLiteral("config/velmora/velmora.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[record]\nstore=postgresql\nconnection=%1\n")
                         .arg(cluster->connection(QStringLiteral("teacher")))
                         .toUtf8());
    } else {
        {
            RecordStore store(QStringLiteral("writer"));
            QVERIFY(store.openSqlite(file));
            QVERIFY(fixture::write(store));
        }
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(newer)));
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        arguments << QStringLiteral("--record") << file;
    }
    const QByteArray before = postgres ? QByteArray() : digest(file);
    const QString csv = home.filePath(QStringLiteral("table.csv"));
    const Run run =
        runTeacher(home.path(), arguments << QStringLiteral("--class") << QStringLiteral("Δ2")
                                          << QStringLiteral("--csv") << csv);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("είναι της μορφής %1").arg(newer)) ||
                 run.errors.contains(QStringLiteral("νεότερ")),
             qPrintable(run.errors));
    QVERIFY(!QFile::exists(csv));
    if (postgres) {
        RecordStore store(QStringLiteral("reader"));
        QVERIFY(!store.openPostgres(cluster->connection(QStringLiteral("teacher"))));
    } else {
        QCOMPARE(digest(file), before);
    }
}

void TestTeacherGuards::teachersInputIgnored_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    for (const char* control : {"Back", "Help"})
        for (const char* input : {"click", "double click", "Space", "screen reader's press"})
            QTest::newRow(QByteArray(control).append(", ").append(input).constData())
                << QString::fromLatin1(control) << QString::fromLatin1(input);
}

// 84 / 7 after "2 41": 14 cannot be taken from 8, the mistake display with Back
// and "?" is up, as the pupil next clicked "?" and then Back.
void TestTeacherGuards::teachersInputIgnored() {
    QFETCH(QString, control);
    QFETCH(QString, input);
    ReplayBoard replay;
    replay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&replay));
    replay.load(fixture::exercises().first());
    replay.seek(3);
    Board& board = replay.board();
    QVERIFY(Tutor::shown(*board.Cmd_back));
    QVERIFY(Tutor::shown(*board.Cmd_Help));
    QVERIFY(!Tutor::shown(*board.Lbl_info));
    const int waitsIn = replay.engine().state.State;
    QPushButton* button = control == QLatin1String("Back") ? board.Cmd_back : board.Cmd_Help;
    // The same input where the replay does not guard: the button acts.
    QSignalSpy pressed(button, &QPushButton::pressed);
    QSignalSpy clicked(button, &QPushButton::clicked);
    button->setFocus();
    if (input == QLatin1String("click"))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (input == QLatin1String("double click"))
        QTest::mouseDClick(button, Qt::LeftButton);
    else if (input == QLatin1String("Space"))
        QTest::keyClick(button, Qt::Key_Space);
    if (input.startsWith(QLatin1String("screen reader"))) {
        // What a screen reader's "press" does: the button clicks itself, past
        // every event filter.
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.count(), 1);
    } else {
        QCOMPARE(pressed.count(), 0);
    }
    QVERIFY(Tutor::shown(*board.Cmd_back));
    QVERIFY(!Tutor::shown(*board.Lbl_info));
    QCOMPARE(replay.engine().state.State, waitsIn);
    QCOMPARE(replay.position(), 3);
    // The replay's own steps still go through: "?" and then Back, as recorded.
    QVERIFY(replay.stepForward());
    QVERIFY(Tutor::shown(*board.Lbl_info));
    QVERIFY(replay.stepForward());
    QVERIFY(!Tutor::shown(*board.Cmd_back));
}

void TestTeacherGuards::keepsThePace_data() {
    QTest::addColumn<QString>("pace");
    QTest::addColumn<double>("pauseDays");
    QTest::newRow("slow") << QStringLiteral("slow") << PaceDays::Slow;
    QTest::newRow("normal") << QStringLiteral("normal") << PaceDays::Normal;
    QTest::newRow("fast") << QStringLiteral("fast") << PaceDays::Fast;
}

// The pupil's exercise at one pace, then its replay with the sounds on: the
// same cues and the same pauses, in the same order, step for step.
void TestTeacherGuards::keepsThePace() {
    QFETCH(QString, pace);
    QFETCH(double, pauseDays);
    Tutor t;
    SetupElements& ui = t.ui();
    (pace == QLatin1String("slow")   ? ui.MnuSpeedSlowItem
     : pace == QLatin1String("fast") ? ui.MnuSpeedFastItem
                                     : ui.MnuspeedNormalItem)
        ->trigger();
    const ExerciseRecord record = work(t, QStringLiteral("84"), QStringLiteral("7"),
                                       QStringLiteral("2 41 H B 1 5 7 1 2 41 0"));
    QCOMPARE(record.pace, pace);
    QVERIFY(record.finished);
    const QStringList tutors = t.feedback.trace();
    QVERIFY(tutors.contains(QStringLiteral("pause:") + QString::number(pauseDays)));

    RecordingFeedback cues;
    ReplayBoard replay(&cues);
    replay.setCuesOn(true);
    replay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&replay));
    replay.load(record);
    cues.clear();
    while (replay.stepForward()) {
    }
    QCOMPARE(cues.trace(), tutors);
}

QTEST_MAIN(TestTeacherGuards)
#include "test_teacher_guards.moc"
