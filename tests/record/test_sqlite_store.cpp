// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite store on real files: what is written is what the pupil did, once;
// names go in as typed or are refused; files that are not ours, damaged or newer
// are left exactly as they were.
#include "RecordJson.h"
#include "RecordStore.h"
#include "SampleRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Drives RecordStore through real SQLite files, then reads them back by a second route, plain SQL
// on a connection of the test's own. A test that opens a store works in a fresh QTemporaryDir;
// where a finished file is inspected, an inner block ends first, so that the store is gone by
// then. Qt Test runs a slot once for each row its _data slot lays down. Files the store must
// refuse are hashed before and after, since an error alone would not show that their bytes stayed
// put. Two tests open no store: one compares SQL scripts as text, the other takes a record to JSON
// and back.
class TestSqliteStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesWhatThePupilDid();
    void writesTypedUnfinishedExercise();
    void storesEachExerciseOnce();
    void newFileIsPrivateAndInWal();
    void injectionNameIsAName();
    void refusedNamesStoreNothing_data();
    void refusedNamesStoreNothing();
    void classNamesOfOneClassInGreekOrder();
    void leavesForeignFilesAlone_data();
    void leavesForeignFilesAlone();
    void damagedPageMetLaterIsLeftAlone();
    void refusedRowIsRefusedNotFailed();
    void schoolScriptMakesTheSameTables();
    void outboxTextKeepsEveryField();
    void versionOneIsBroughtUpToDate();
};

namespace {

// A second connection of the test's own, to read what the store wrote.
class Reader {
public:
    // The connection name is fixed, so two Readers must not be alive at once: addDatabase() with a
    // name in use replaces the older connection. SQLite creates a file that is not there, which
    // lets the tests use a Reader to make files as well as to read them.
    explicit Reader(const QString& file) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db_.setDatabaseName(file);
        db_.open();
    }
    ~Reader() {
        db_.close();
        // The member is itself a handle on the connection. It is let go before removeDatabase(),
        // which otherwise finds the connection still in use.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }
    // The rows of a query, each a list of its values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) {
        // Values are bound by position, the first to the first question mark. A statement that
        // fails leaves a warning in the test log and gives the same empty list as a query without
        // rows.
        QList<QVariantList> result;
        QSqlQuery q(db_);
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return result;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    // For queries with a single answer, such as a count. No row gives a null QVariant, which
    // toInt() turns into 0.
    QVariant one(const QString& sql, const QVariantList& values = {}) {
        const auto r = rows(sql, values);
        return r.isEmpty() ? QVariant() : r[0].value(0);
    }
    bool exec(const QString& sql) { return QSqlQuery(db_).exec(sql); }

private:
    QSqlDatabase db_;
};

// SHA-256 of the whole file, so that one changed byte shows. QFile follows symlinks: for a link it
// is the target's bytes that are hashed. A file that cannot be opened gives an empty array.
QByteArray hashOf(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The same text as the exercise table's id column holds, so it serves both as an expected value
// and as a bound value in a WHERE clause.
QString idOf(const ExerciseRecord& r) {
    return r.id.toString(QUuid::WithoutBraces);
}

} // namespace

void TestSqliteStore::writesWhatThePupilDid() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const ExerciseRecord r = sampleRecord();
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY2(store.openSqlite(file), qPrintable(store.errorMessage()));
        QCOMPARE(store.writeExercise(r), RecordStore::Written::Written);
    }
    Reader read(file);
    QCOMPARE(read.one("SELECT version FROM schema_version").toInt(), RecordStore::SchemaVersion);
    const auto pupils = read.rows("SELECT id, class, name FROM pupil");
    QCOMPARE(pupils.size(), 1);
    QCOMPARE(pupils[0][1].toString(), QStringLiteral("Δ2"));
    QCOMPARE(pupils[0][2].toString(), QStringLiteral("Ελένη"));

    // The columns are named one by one because the list below is matched by position; a change of
    // order here needs the same change there.
    const auto ex = read.rows(
        "SELECT id, pupil_id, machine, version, started_at, ended_at, mode, dividend_digits, "
        "divisor_digits, pace, dividend, divisor, quotient, remainder, finished, quotient_digits, "
        "too_large, too_small, refused_product_digits, refused_difference_digits, backs, helps, "
        "seconds FROM exercise");
    QCOMPARE(ex.size(), 1);
    // The sample is 84 : 7 = 12, remainder 0, begun at 09:15:02.125 and ended at 09:15:43.625,
    // hence the 41.5 seconds. The pupil's id is taken from the row just read, since the test
    // cannot know it beforehand.
    const QVariantList expected{idOf(r),
                                pupils[0][0],
                                "lab-07",
                                "1.0",
                                "2026-12-24T09:15:02.125+00:00",
                                "2026-12-24T09:15:43.625+00:00",
                                "random",
                                2,
                                1,
                                "normal",
                                84,
                                7,
                                12,
                                0,
                                1,
                                4,
                                1,
                                1,
                                1,
                                1,
                                1,
                                1,
                                41.5};
    // Compared as text, so that the type SQLite hands back (an integer for a flag, say) need not
    // be the type written in the list.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(ex[0][i].toString(), expected[i].toString());

    const auto steps = read.rows("SELECT seq, ms, kind, place, typed, expected, taken FROM step "
                                 "WHERE exercise_id = ? ORDER BY seq",
                                 {idOf(r)});
    QCOMPARE(steps.size(), r.steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const StepRecord& s = r.steps[i];
        QCOMPARE(steps[i][0].toInt(), s.seq);
        QCOMPARE(steps[i][1].toLongLong(), s.ms);
        QCOMPARE(steps[i][2].toString(), stepKindText(s.kind));
        // toInt() makes 0 of NULL, so the null check stands beside the value check: together they
        // tell place 0 from no place at all. taken is checked in the same way, where false and
        // absent would look alike.
        QCOMPARE(steps[i][3].isNull(), !s.place.has_value());
        QCOMPARE(steps[i][3].toInt(), s.place.value_or(0));
        QCOMPARE(steps[i][4].toInt(), s.typed.value_or(0));
        QCOMPARE(steps[i][5].toInt(), s.expected.value_or(0));
        QCOMPARE(steps[i][6].isNull(), !s.taken.has_value());
        QCOMPARE(steps[i][6].toBool(), s.taken.value_or(false));
    }
}

void TestSqliteStore::writesTypedUnfinishedExercise() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    ExerciseRecord r = sampleRecord();
    // A typed exercise has no digit settings. The record says so with 0, and the file is expected
    // to hold NULL in both columns, not 0.
    r.randomMode = false;
    r.dividendDigits = 0;
    r.divisorDigits = 0;
    r.finished = false;
    r.pace = QStringLiteral("slow");
    // Cuts the sample down to its first two steps, as for an exercise left midway; the step count
    // at the end must be 2.
    r.steps.resize(2);
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        QCOMPARE(store.writeExercise(r), RecordStore::Written::Written);
    }
    Reader read(file);
    const auto ex =
        read.rows("SELECT mode, dividend_digits, divisor_digits, finished, pace FROM exercise");
    QCOMPARE(ex.size(), 1);
    QCOMPARE(ex[0][0].toString(), QStringLiteral("typed"));
    QVERIFY(ex[0][1].isNull());
    QVERIFY(ex[0][2].isNull());
    QCOMPARE(ex[0][3].toInt(), 0);
    QCOMPARE(ex[0][4].toString(), QStringLiteral("slow"));
    QCOMPARE(read.one("SELECT count(*) FROM step").toInt(), 2);
}

void TestSqliteStore::storesEachExerciseOnce() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    const ExerciseRecord first = sampleRecord();
    // The copy keeps the id, and the id is what makes it the same exercise. It has another
    // quotient and one step fewer, so an overwrite would show in the quotient and in the step
    // count.
    ExerciseRecord again = first;
    again.quotient = 99; // a second send, even one that differs, changes nothing
    again.steps.removeLast();
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        QCOMPARE(store.writeExercise(first), RecordStore::Written::Written);
        QCOMPARE(store.writeExercise(again), RecordStore::Written::AlreadyStored);
        // sampleRecord() gives a new id at each call, so this is another exercise by the same
        // pupil. That is why two exercises but one pupil are counted below.
        QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
    }
    {
        // And from a store opened afresh, as after a restart.
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        QCOMPARE(store.writeExercise(first), RecordStore::Written::AlreadyStored);
    }
    Reader read(file);
    QCOMPARE(read.one("SELECT count(*) FROM exercise").toInt(), 2);
    QCOMPARE(read.one("SELECT count(*) FROM pupil").toInt(), 1);
    // Still 12 and not the 99 of the second send; the steps below are likewise still as many as
    // the first send had.
    QCOMPARE(read.one("SELECT quotient FROM exercise WHERE id = ?", {idOf(first)}).toInt(), 12);
    QCOMPARE(read.one("SELECT count(*) FROM step WHERE exercise_id = ?", {idOf(first)}).toInt(),
             first.steps.size());
}

void TestSqliteStore::newFileIsPrivateAndInWal() {
    QTemporaryDir dir;
    // Neither folder exists yet, so opening has to make them both.
    const QString file = dir.filePath(QStringLiteral("new/folder/record.sqlite"));
    // With the mask at 0 the mode seen below is the store's own doing. Under a mask of 077, a file
    // asked for with 0644 would come out as 0600 and the test would pass for the wrong reason.
    const mode_t old = umask(0);
    RecordStore store(QStringLiteral("store"));
    const bool opened = store.openSqlite(file);
    // Put back before the first check: a failed QVERIFY2 returns from the function at once, and
    // the changed mask would then stay for the tests that follow.
    umask(old);
    QVERIFY2(opened, qPrintable(store.errorMessage()));
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
    // SQLite removes the -wal file when the last connection closes, so this test keeps its store
    // open to the end instead of ending it in an inner block. The log holds pupils' names too,
    // hence the same mode is asked of it.
    QVERIFY(QFile::exists(file + QLatin1String("-wal")));
    QCOMPARE(stat(QFile::encodeName(file + QLatin1String("-wal")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    Reader read(file);
    QCOMPARE(read.one("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
}

void TestSqliteStore::injectionNameIsAName() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    // Were it pasted into an INSERT, the name would end the string and the value list, then drop a
    // table. The class below ends just the string, as a WHERE clause would need.
    const QString name = QStringLiteral("'); DROP TABLE exercise; --");
    const QString pupilClass = QStringLiteral("Δ2'; DELETE FROM pupil; --");
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        QCOMPARE(store.addPupil(pupilClass, name), RecordStore::Added::Added);
        QCOMPARE(store.writeExercise(sampleRecord(pupilClass, name)),
                 RecordStore::Written::Written);
        // The class goes into a query here, not an insert, so the reading side is tried with the
        // same text.
        QCOMPARE(store.classNames(pupilClass), QStringList{name});
    }
    Reader read(file);
    QCOMPARE(read.one("SELECT name FROM pupil").toString(), name);
    QCOMPARE(read.one("SELECT class FROM pupil").toString(), pupilClass);
    // The count shows two things: the exercise table is still there, and its row was written.
    QCOMPARE(read.one("SELECT count(*) FROM exercise").toInt(), 1);
}

void TestSqliteStore::refusedNamesStoreNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("41 characters") << QString(41, QLatin1Char('a'));
    QTest::newRow("a newline") << QStringLiteral("Ελένη\nΠαπά");
    // The length is given because fromUtf16() would otherwise stop at the NUL and yield "Ελ", a
    // name with nothing wrong in it. The six units are Ε, λ, NUL, έ, ν and η.
    QTest::newRow("a NUL") << QString::fromUtf16(u"Ελ\0ένη", 6);
}

void TestSqliteStore::refusedNamesStoreNothing() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        // A name can come in alone or with an exercise, and both ways must turn it down. The
        // answers differ: Refused for the pupil, Invalid for the exercise.
        QCOMPARE(store.addPupil(QStringLiteral("Δ2"), name), RecordStore::Added::Refused);
        QVERIFY(!store.errorMessage().isEmpty());
        QCOMPARE(store.writeExercise(sampleRecord(QStringLiteral("Δ2"), name)),
                 RecordStore::Written::Invalid);
    }
    Reader read(file);
    // No pupil row may be left behind either, as would happen if the pupil were stored before the
    // exercise's name was checked.
    QCOMPARE(read.one("SELECT count(*) FROM pupil").toInt(), 0);
    QCOMPARE(read.one("SELECT count(*) FROM exercise").toInt(), 0);
}

void TestSqliteStore::classNamesOfOneClassInGreekOrder() {
    QTemporaryDir dir;
    RecordStore store(QStringLiteral("store"));
    QVERIFY(store.openSqlite(dir.filePath(QStringLiteral("record.sqlite"))));
    // Added out of order, with capitals, small letters and accents mixed. By code point the list
    // would run Αλέξης, Βασίλης, Ωρίων, άλκηστις, αγγελική, since Greek capitals come before small
    // letters and ά before α.
    for (const char* name : {"Ωρίων", "άλκηστις", "Βασίλης", "Αλέξης", "αγγελική"})
        QCOMPARE(store.addPupil(QStringLiteral("Δ2"), QString::fromUtf8(name)),
                 RecordStore::Added::Added);
    // Spaces around a name do not count, so this is the Αλέξης already added, and he appears once
    // in the list below.
    QCOMPARE(store.addPupil(QStringLiteral("Δ2"), QStringLiteral("  Αλέξης ")),
             RecordStore::Added::AlreadyThere);
    QCOMPARE(store.addPupil(QStringLiteral("Ε1"), QStringLiteral("Ζωή")),
             RecordStore::Added::Added);
    // Accent and case are passed over: αγ comes before αλ, then Αλε before άλκ. Ζωή is missing
    // because she is in the other class.
    QCOMPARE(store.classNames(QStringLiteral("Δ2")),
             (QStringList{"αγγελική", "Αλέξης", "άλκηστις", "Βασίλης", "Ωρίων"}));
    QCOMPARE(store.classNames(QStringLiteral("Ε1")), QStringList{"Ζωή"});
    // A class nobody has been added to gives an empty list.
    QCOMPARE(store.classNames(QStringLiteral("Γ")), QStringList{});
}

// kind picks the file that the test builds; reason is a piece of the message the store must give
// for it. Kinds without a branch of their own in the test, such as "damaged", fall to its last
// one, so a misspelt kind would be tested as a damaged record.
void TestSqliteStore::leavesForeignFilesAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a text file") << "text"
                                 << "δεν είναι βάση SQLite";
    QTest::newRow("a damaged record") << "damaged"
                                      << "χαλασμένο";
    QTest::newRow("a damaged header") << "header"
                                      << "χαλασμένο";
    QTest::newRow("SQLite's first bytes alone") << "short"
                                                << "χαλασμένο";
    // The number in the message is the file's version, one above what this program writes, and so
    // it follows SchemaVersion when that is raised.
    QTest::newRow("a newer schema")
        << "newer" << QStringLiteral("νεότερης μορφής (%1)").arg(RecordStore::SchemaVersion + 1);
    QTest::newRow("another program's tables") << "foreign"
                                              << "δεν είναι αρχείο της τάξης";
    QTest::newRow("a header whose pages leave no room (SQLITE_NOTADB)") << "notadb"
                                                                        << "χαλασμένο";
    QTest::newRow("a program's settings") << "settings"
                                          << "δεν είναι αρχείο της τάξης";
    QTest::newRow("a browser's history, in WAL") << "places"
                                                 << "δεν είναι αρχείο της τάξης";
    QTest::newRow("a class record with a table added") << "added"
                                                       << "δεν είναι αρχείο της τάξης";
    QTest::newRow("a settings file through a symlink") << "link"
                                                       << "δεν είναι αρχείο της τάξης";
}

void TestSqliteStore::leavesForeignFilesAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    if (kind == QLatin1String("text")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ονόματα της Δ2: Ελένη, Νίκος\n");
    } else if (kind == QLatin1String("short")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The size is passed because the text ends in a NUL that belongs to the signature: 15
        // characters and the NUL make 16 bytes. Without it QByteArray would stop at the NUL.
        f.write(QByteArray("SQLite format 3\0", 16));
    } else if (kind == QLatin1String("foreign")) {
        Reader make(file);
        // The table has a name the store uses but not its columns, so a matching name must not be
        // enough to take the file for a class record.
        QVERIFY(make.exec(QStringLiteral("CREATE TABLE pupil (x)")));
    } else if (kind == QLatin1String("settings") || kind == QLatin1String("link")) {
        // For "link" the settings lie in a file of their own and the record's path is a symlink to
        // it. The hashes then cover the target, which is the file that must not be written through
        // the link.
        const QString real =
            kind == QLatin1String("link") ? dir.filePath(QStringLiteral("settings.sqlite")) : file;
        {
            Reader make(real);
            QVERIFY(make.exec(QStringLiteral("CREATE TABLE settings (key text, value text)")));
            QVERIFY(make.exec(QStringLiteral("INSERT INTO settings VALUES ('theme', 'dark')")));
        }
        if (real != file)
            QVERIFY(QFile::link(real, file));
    } else if (kind == QLatin1String("notadb")) {
        {
            Reader make(file);
            // Must come before the first table, as the page size is settled when the file is first
            // written. Small pages are the point: 512 less 255 reserved leaves 257 bytes, under
            // SQLite's minimum of 480, while 4096 would leave plenty.
            QVERIFY(make.exec(QStringLiteral("PRAGMA page_size=512")));
            QVERIFY(make.exec(QStringLiteral("CREATE TABLE t (x)")));
        }
        // Each page's reserved bytes leave fewer than SQLite needs: it reads
        // the header as fine and says the file is not a database.
        QFile f(file);
        // ReadWrite keeps the rest of the file; WriteOnly would empty it on opening. Byte 20 of
        // the header holds the reserved bytes per page.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(20);
        f.write(QByteArray(1, char(255)));
    } else if (kind == QLatin1String("places")) {
        Reader make(file);
        // WAL mode is marked in the file's header and outlasts this connection, while the -wal
        // file goes when it closes. One found at the end of the test would therefore have come
        // from the store.
        QVERIFY(make.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        QVERIFY(make.exec(
            QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)")));
        QVERIFY(make.exec(QStringLiteral("INSERT INTO moz_places (url) VALUES ('https://a/')")));
    } else if (kind == QLatin1String("added")) {
        {
            // The store itself makes a proper record first, so the added table is the one thing
            // that sets this file apart.
            RecordStore store(QStringLiteral("store"));
            QVERIFY(store.openSqlite(file));
            QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
        }
        Reader make(file);
        QVERIFY(make.exec(QStringLiteral("CREATE TABLE grades (pupil text, grade int)")));
        // Takes the file back out of WAL mode. This rewrites the header, so it has to happen
        // before the hash is taken.
        QVERIFY(make.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
    } else {
        {
            RecordStore store(QStringLiteral("store"));
            QVERIFY(store.openSqlite(file));
            // Enough exercises to spread the file over more than the eight pages that the
            // "damaged" case asks for.
            for (int i = 0; i < 200; ++i)
                QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
        }
        if (kind == QLatin1String("newer")) {
            Reader make(file);
            QVERIFY(make.exec(QStringLiteral("UPDATE schema_version SET version = %1")
                                  .arg(RecordStore::SchemaVersion + 1)));
            QVERIFY(make.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        } else if (kind == QLatin1String("header")) {
            // The page size and the format's fixed fractions written over.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The first 16 bytes, SQLite's signature, are left in place. The file still says what
            // it is, so the expected answer is "damaged" and not "no SQLite database".
            f.seek(16);
            f.write(QByteArray(8, '\x5a'));
        } else {
            // Pages past the first written over, as a failing disk leaves them,
            // schema_version's (the second) among them.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Makes sure that the four pages written over, bytes 4096 to 20479, lie inside the
            // file, so that it is damaged and not lengthened.
            QVERIFY(f.size() > 8 * 4096);
            f.seek(1 * 4096);
            f.write(QByteArray(4 * 4096, '\x5a'));
        }
    }
    // Taken once the connections and files used for building are closed, so that nothing of theirs
    // can still change the bytes.
    const QByteArray before = hashOf(file);
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(!store.openSqlite(file));
        // Refusing the file also closes the store for the run: a write after it must answer Failed
        // and not try the file again.
        QCOMPARE(store.failure(), RecordStore::Failure::ForThisRun);
        QVERIFY2(store.errorMessage().contains(reason), qPrintable(store.errorMessage()));
        // The message names the path that was asked for; in the "link" case that is the symlink,
        // not its target.
        QVERIFY(store.errorMessage().contains(file));
        QVERIFY(!store.isOpen());
        QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Failed);
    }
    QCOMPARE(hashOf(file), before);
    // The hash covers the main file alone, so a log left beside it is looked for separately.
    QVERIFY(!QFile::exists(file + QLatin1String("-wal")));
}

// Opening does not read every page; a damaged one is met by the first statement
// that reads it, which closes the store for the run and leaves the file as it was.
void TestSqliteStore::damagedPageMetLaterIsLeftAlone() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    int pages = 0, keep = 0;
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY(store.openSqlite(file));
        for (int i = 0; i < 200; ++i)
            QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
    }
    {
        Reader read(file);
        pages = read.one("PRAGMA page_count").toInt();
        // The page where the table begins. It is asked for, not assumed, because the damage below
        // must spare it.
        keep = read.one("SELECT rootpage FROM sqlite_master WHERE name = 'schema_version'").toInt();
    }
    QVERIFY(pages > 8);
    // If the table began elsewhere, the damage would reach it and opening would already fail,
    // which is a case the test before this one covers.
    QCOMPARE(keep, 2);
    // Every page but the table of tables and schema_version's, as a failing disk
    // leaves them.
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Starts at the third page and fills to the end: with 50 pages, 48 are written over and
        // the length stays the same.
        f.seek(2 * 4096);
        f.write(QByteArray((pages - 2) * 4096, '\x5a'));
    }
    const QByteArray before = hashOf(file);
    {
        RecordStore store(QStringLiteral("store"));
        // Opening must succeed here, or the write below would fail for want of an open store and
        // prove nothing about a page met later.
        QVERIFY2(store.openSqlite(file), qPrintable(store.errorMessage()));
        QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Failed);
        QCOMPARE(store.failure(), RecordStore::Failure::ForThisRun);
        QVERIFY2(store.errorMessage().contains(QStringLiteral("χαλασμένο")),
                 qPrintable(store.errorMessage()));
        QVERIFY(!store.isOpen());
        // The first failure was the damaged page; this one and the next come from a store already
        // closed, and must not touch the file again.
        QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Failed);
        QCOMPARE(store.addPupil(QStringLiteral("Δ2"), QStringLiteral("Νίκος")),
                 RecordStore::Added::Failed);
    }
    QCOMPARE(hashOf(file), before);
    QVERIFY(!QFile::exists(file + QLatin1String("-wal")));
}

// The school's script repeats the schema's text, so that it runs alone; a change
// to one is a change to both.
// A row the file's rules refuse (its pupil removed meanwhile by the teacher's
// program, the foreign key broken) is Refused, for this exercise alone: the
// store stays open and the next exercise is written.
void TestSqliteStore::refusedRowIsRefusedNotFailed() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    RecordStore store(QStringLiteral("store"));
    QVERIFY(store.openSqlite(file));
    // Written first, so that the store has already met this pupil when the row disappears behind
    // its back.
    QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
    {
        Reader teacher(file);
        // SQLite keeps this setting per connection, not in the file, so the teacher's side has to
        // turn it on for the delete to follow the foreign keys.
        QVERIFY(teacher.exec(QStringLiteral("PRAGMA foreign_keys=ON")));
        QVERIFY(teacher.exec(QStringLiteral("DELETE FROM pupil")));
    }
    QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Refused);
    QVERIFY(store.isOpen());
    QCOMPARE(store.failure(), RecordStore::Failure::None);
    // The same pupil again, whose row was deleted: the refusal must not leave the store tied to
    // the old row, or this write would be refused as well.
    QCOMPARE(store.writeExercise(sampleRecord()), RecordStore::Written::Written);
}

void TestSqliteStore::schoolScriptMakesTheSameTables() {
    // Brings a script to a list of statements in one spelling, so that layout and comments do not
    // count. "CREATE TABLE a ( -- note", "id text" and ");" become "CREATE TABLE a ( id text )".
    // The cuts are made on plain text, so the scripts must hold no "--" or ";" inside a string.
    const auto statements = [](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList lines;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            // Without a comment indexOf() gives -1, and left(-1) returns the whole line.
            const QString code = line.left(line.indexOf(QLatin1String("--"))).simplified();
            if (!code.isEmpty())
                lines << code;
        }
        QStringList result;
        for (const QString& s : lines.join(QLatin1Char(' ')).split(QLatin1Char(';')))
            result << s.trimmed();
        return result;
    };
    QStringList schema = statements(QStringLiteral(VELMORA_SOURCE_DIR "/data/record-schema.sql"));
    const QStringList school = statements(QStringLiteral(VELMORA_SOURCE_DIR "/data/school-db.sql"));
    const QStringList later =
        statements(QStringLiteral(VELMORA_SOURCE_DIR "/data/school-db-v2.sql"));
    // An unreadable script gives an empty list, which would leave the loops below with nothing to
    // compare.
    QVERIFY(schema.size() > 5);
    // Version 1's tables in school-db.sql, in the same order; each later
    // table of the schema in school-db-v2.sql, word for word.
    const qsizetype v1End = schema.indexOf(QStringLiteral(
        "CREATE TABLE removed_pupil ( pupil_id text PRIMARY KEY, pupil_key text NOT NULL, "
        "removed_at timestamptz NOT NULL )"));
    QVERIFY(v1End > 0);
    // The school's script may have statements of its own before the tables. With first at 3 and
    // v1End at 6, its statements 3 to 8 are compared and statement 9 must be the version row.
    const qsizetype first = school.indexOf(schema.first());
    QVERIFY2(first >= 0, qPrintable(schema.first()));
    for (qsizetype i = 0; i < v1End; ++i)
        QCOMPARE(school.value(first + i), schema[i]);
    QCOMPARE(school.value(first + v1End),
             QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"));
    for (qsizetype i = v1End; i < schema.size(); ++i) {
        // The empty string is what follows the last semicolon. The schema's version row is passed
        // over too, as just its tables are looked for in the later script.
        if (schema[i].isEmpty() ||
            schema[i].startsWith(QLatin1String("INSERT INTO schema_version")))
            continue;
        QVERIFY2(later.contains(schema[i]), qPrintable(schema[i]));
    }
}

void TestSqliteStore::outboxTextKeepsEveryField() {
    ExerciseRecord r = sampleRecord();
    r.randomMode = false;
    r.dividendDigits = 0;
    // 12.375 is 12 and 3/8, exact in binary, so it can come back from text unchanged.
    r.seconds = 12.375;
    const QByteArray json = recordToJson(r);
    const std::optional<ExerciseRecord> back = recordFromJson(json);
    QVERIFY(back);
    // Writing the record out a second time compares whatever the JSON holds in one go. A field
    // missing from both directions would still match, which is why some are compared directly
    // below.
    QCOMPARE(recordToJson(*back), json);
    QCOMPARE(back->id, r.id);
    QCOMPARE(back->startedAt, r.startedAt);
    QCOMPARE(back->steps.size(), r.steps.size());
    // What was absent must come back absent, not as place 0 or taken false.
    QVERIFY(!back->steps[7].place && !back->steps[7].taken); // Back
    // Another format number and text that is not JSON both give no record, instead of one with
    // fields left blank.
    QVERIFY(!recordFromJson("{\"format\": 2}"));
    QVERIFY(!recordFromJson("not json"));
}

// A store of version 1 as the program made it (tests/record/fixtures): opened, it
// becomes version 2 with every exercise and step as they were, and the two
// spellings of one Ελένη become one pupil with both exercises.
void TestSqliteStore::versionOneIsBroughtUpToDate() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("record.sqlite"));
    // The pupil's class and name stand in for pupil_id, which may change when two pupils become
    // one. Name is column 1 and the exercise's id column 2; the code below relies on both places.
    const QString exercises = QStringLiteral(
        "SELECT p.class, p.name, e.id, e.machine, e.version, e.started_at, e.ended_at, e.mode, "
        "e.dividend_digits, e.divisor_digits, e.pace, e.dividend, e.divisor, e.quotient, "
        "e.remainder, e.finished, e.quotient_digits, e.too_large, e.too_small, "
        "e.refused_product_digits, e.refused_difference_digits, e.backs, e.helps, e.seconds "
        "FROM exercise e JOIN pupil p ON p.id = e.pupil_id ORDER BY e.id");
    const QString steps = QStringLiteral("SELECT * FROM step ORDER BY exercise_id, seq");
    QList<QVariantList> exercisesBefore, stepsBefore;
    int pupilsBefore = 0;
    {
        QFile fixture(QStringLiteral(VELMORA_SOURCE_DIR "/tests/record/fixtures/record-v1.sql"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QStringList lines;
        // Just whole comment lines are dropped, and statements are split at a semicolon that ends
        // a line, so one inside a line does no harm. They are run singly because Qt's SQLite
        // driver takes one statement at a time.
        for (const QString& line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1String("--")))
                lines << line;
        Reader make(file);
        for (const QString& statement : lines.join(QLatin1Char('\n')).split(QStringLiteral(";\n")))
            if (!statement.trimmed().isEmpty())
                QVERIFY2(make.exec(statement), qPrintable(statement));
        QCOMPARE(make.one("SELECT version FROM schema_version").toInt(), 1);
        exercisesBefore = make.rows(exercises);
        stepsBefore = make.rows(steps);
        pupilsBefore = make.one("SELECT count(*) FROM pupil").toInt();
        // Checks that the fixture really holds the second spelling: έ as ε and a separate accent.
        // It looks the same on screen, but SQLite compares the bytes and sees another name.
        QCOMPARE(make.one("SELECT count(*) FROM pupil WHERE name = ?",
                          {QStringLiteral("Ελένη").normalized(QString::NormalizationForm_D)})
                     .toInt(),
                 1);
    }
    QVERIFY(exercisesBefore.size() >= 9);
    // The update brings names to the composed form. The old rows are given it too, so that this
    // one expected change does not make them differ.
    for (QVariantList& row : exercisesBefore)
        row[1] = row[1].toString().normalized(QString::NormalizationForm_C);
    {
        RecordStore store(QStringLiteral("store"));
        QVERIFY2(store.openSqlite(file), qPrintable(store.errorMessage()));
        // It writes on as before, the decomposed name being the same pupil.
        ExerciseRecord r = sampleRecord(
            QStringLiteral("Δ2"), QStringLiteral("Ελένη").normalized(QString::NormalizationForm_D));
        QCOMPARE(store.writeExercise(r), RecordStore::Written::Written);
    }
    Reader read(file);
    QCOMPARE(read.one("SELECT version FROM schema_version").toInt(), 2);
    // One fewer, for the two spellings joined. The exercise just written adds no pupil, although
    // its name came decomposed.
    QCOMPARE(read.one("SELECT count(*) FROM pupil").toInt(), pupilsBefore - 1);
    QCOMPARE(
        read.one("SELECT count(*) FROM pupil WHERE name = ?", {QStringLiteral("Ελένη")}).toInt(),
        1);
    QCOMPARE(read.one("SELECT length(secret) FROM velmora_secret").toInt(), 64);
    // Joining two spellings is not the removal of a pupil, so nothing may be noted here.
    QCOMPARE(read.one("SELECT count(*) FROM removed_pupil").toInt(), 0);
    QList<QVariantList> exercisesAfter = read.rows(exercises);
    QList<QVariantList> stepsAfter = read.rows(steps);
    // One more than before, for the exercise written after the update; the steps grow by the
    // sample's number in the same way.
    QCOMPARE(exercisesAfter.size(), exercisesBefore.size() + 1);
    QCOMPARE(stepsAfter.size(), stepsBefore.size() + sampleRecord().steps.size());
    // Looked up by content, not by position: the rows are sorted by id, and the new exercise may
    // land anywhere among them.
    for (const QVariantList& row : exercisesBefore)
        QVERIFY2(exercisesAfter.contains(row), qPrintable(row.value(2).toString()));
    for (const QVariantList& row : stepsBefore)
        QVERIFY(stepsAfter.contains(row));
    QCOMPARE(read.one("SELECT count(DISTINCT e.pupil_id) FROM exercise e JOIN pupil p ON p.id = "
                      "e.pupil_id WHERE p.name = ?",
                      {QStringLiteral("Ελένη")})
                 .toInt(),
             1);
    // Three exercises: one from each old spelling and the one written above. The query before it
    // shows that they hang on a single pupil.
    QCOMPARE(read.one("SELECT count(*) FROM exercise e JOIN pupil p ON p.id = e.pupil_id WHERE "
                      "p.name = ?",
                      {QStringLiteral("Ελένη")})
                 .toInt(),
             3);
}

// Runs the tests with a QCoreApplication and no window system, which is enough for Qt SQL. The moc
// file is included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestSqliteStore)
#include "test_sqlite_store.moc"
