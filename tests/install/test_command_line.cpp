// SPDX-License-Identifier: GPL-3.0-or-later
// The program's answers on the command line, given with no display at all.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the built program as a child process and checks its exit code and what it writes on
// standard output and standard error. Each method ending in _data fills a table, and Qt Test runs
// the method of the same name once for every row of it. One pair covers the answers given without
// a display, the other an answer whose standard output cannot be written. Rows share no state:
// each starts a new process, and answer() also gives it a fresh home folder. The test has no GUI
// of its own, so it runs without a display too.
class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answer_data();
    void answer();
    void writeFailureIsSaid_data();
    void writeFailureIsSaid();
};

// The exit code tells the outcomes apart: 0 when the question was answered, 2 when the arguments
// were refused, 1 when they were accepted and the program went on to look for a display. An empty
// out or err means that the stream must stay empty, not that its text does not matter.
void CommandLineTest::answer_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");    // the start of standard output
    QTest::addColumn<QString>("err");    // the start of standard error
    QTest::addColumn<QString>("config"); // the user's velmora.conf; none when empty

    // Only the first line of the help. The streams are compared by their start, so this is enough
    // to recognise the help wherever it is printed.
    const QString usage = QStringLiteral("Χρήση: velmora [επιλογή]\n");
    QTest::newRow("--help: Greek usage")
        << QStringList{"--help"} << 0 << usage << QString() << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString() << QString();
    QTest::newRow("--version: version and licence")
        << QStringList{"--version"} << 0
        << QStringLiteral("velmora " VELMORA_VERSION "\nΆδεια: GPL-3.0-or-later") << QString()
        << QString();
    // A refusal goes wholly to standard error: the message naming the argument, a blank line, then
    // the usage. Standard output stays empty.
    QTest::newRow("unknown long option")
        << QStringList{"--bogus"} << 2 << QString()
        << QStringLiteral("velmora: άγνωστη επιλογή «--bogus»\n\n") + usage << QString();
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << 2 << QString()
        << QStringLiteral("velmora: άγνωστη επιλογή «-x»\n\n") + usage << QString();
    QTest::newRow("an argument it does not take")
        << QStringList{"lesson.txt"} << 2 << QString()
        << QStringLiteral("velmora: περιττό όρισμα «lesson.txt»\n\n") + usage << QString();
    // Known, so the program goes on to open its window, and here finds no display.
    const QString noDisplay = QStringLiteral("Δεν βρέθηκε οθόνη");
    // Reaching the missing display is the proof that the option was accepted; a refused one would
    // end with 2 and the usage.
    QTest::newRow("--all-digit-keys is taken")
        << QStringList{"--all-digit-keys"} << 1 << QString() << noDisplay << QString();
    QTest::newRow("--on-screen-keypad is taken")
        << QStringList{"--on-screen-keypad", "--all-digit-keys"} << 1 << QString() << noDisplay
        << QString();
    // The expected text stops after the --on-screen-keypad line. The help goes on with the options
    // listed in a later row, which a comparison by the start allows.
    QTest::newRow("--help lists the two choices")
        << QStringList{"--help"} << 0
        << usage + QStringLiteral("Δάσκαλος της κάθετης διαίρεσης για τους μαθητές του "
                                  "Δημοτικού.\n\nΕπιλογές:\n"
                                  "  -h, --help          δείχνει αυτή τη βοήθεια\n"
                                  "  -v, --version       δείχνει την έκδοση και την άδεια\n"
                                  "  --all-digit-keys    δέχεται τα ψηφία από όλο το "
                                  "πληκτρολόγιο, χωρίς Num Lock\n"
                                  "  --on-screen-keypad  ανοίγει πληκτρολόγιο στην οθόνη\n")
        << QString() << QString();
    // Without a display the xcb platform could not be opened, so exit code 0 shows that the help
    // was answered before Qt acted on -platform.
    QTest::newRow("help wins over Qt's own options")
        << QStringList{"-platform", "xcb", "--help"} << 0 << usage << QString() << QString();

    QTest::newRow("--help lists the class record's choices")
        << QStringList{"--help"} << 0
        << usage + QStringLiteral("Δάσκαλος της κάθετης διαίρεσης για τους μαθητές του "
                                  "Δημοτικού.\n\nΕπιλογές:\n"
                                  "  -h, --help          δείχνει αυτή τη βοήθεια\n"
                                  "  -v, --version       δείχνει την έκδοση και την άδεια\n"
                                  "  --all-digit-keys    δέχεται τα ψηφία από όλο το "
                                  "πληκτρολόγιο, χωρίς Num Lock\n"
                                  "  --on-screen-keypad  ανοίγει πληκτρολόγιο στην οθόνη\n"
                                  "  --high-contrast     γράφει τα κείμενα με υψηλή αντίθεση\n"
                                  "  --speak             ο δάσκαλος λέει φωναχτά ό,τι δείχνει\n"
                                  "  --speak-slowly      ο δάσκαλος μιλά, και αργά\n"
                                  "  --record ΑΡΧΕΙΟ     κρατά το αρχείο της τάξης στο αρχείο "
                                  "SQLite ΑΡΧΕΙΟ\n"
                                  "  --record-service ΟΝΟΜΑ\n"
                                  "                      κρατά το αρχείο της τάξης στην "
                                  "υπηρεσία PostgreSQL ΟΝΟΜΑ\n"
                                  "  --class ΟΝΟΜΑ       η τάξη του αρχείου, για παράδειγμα Δ2\n"
                                  "  --pupil ΟΝΟΜΑ       ο μαθητής που δουλεύει, χωρίς το "
                                  "παράθυρο που ρωτά το όνομα\n")
        << QString() << QString();
    QTest::newRow("--record wants a file")
        << QStringList{"--record"} << 2 << QString()
        << QStringLiteral("velmora: λάθος χρήση επιλογής\n\n") + usage << QString();
    // Standard error must begin with the display message itself, so a warning about the record's
    // settings in front of it would fail this row.
    QTest::newRow("--record, --class and --pupil are taken")
        << QStringList{"--record", "record.sqlite", "--class", "Δ2", "--pupil", "Ελένη"} << 1
        << QString() << noDisplay << QString();
    // The record's settings are read, and what cannot be used told, before the
    // display is looked for; the tutor would teach all the same.
    const QString notRecording =
        QStringLiteral(" Το πρόγραμμα διδάσκει χωρίς να κρατά το αρχείο της τάξης.\n") + noDisplay;
    // The only row with a configuration file. The bad store alone does not end the program: the
    // warning comes first, and the exit code 1 belongs to the missing display.
    QTest::newRow("a store no one knows")
        << QStringList{} << 1 << QString()
        << QStringLiteral("velmora: Οι ρυθμίσεις ορίζουν άγνωστη αποθήκη «mongodb»· γνωστές "
                          "είναι οι sqlite, postgresql και off.") +
               notRecording
        << QStringLiteral("[record]\nstore=mongodb\n");
    QTest::newRow("--record and --record-service together")
        << QStringList{"--record", "r.sqlite", "--record-service", "velmora"} << 1 << QString()
        << QStringLiteral("velmora: Δόθηκαν και το --record και το --record-service· ένα από "
                          "τα δύο.") +
               notRecording
        << QString();
    // 41 letters, one more than the 40 that the message allows.
    QTest::newRow("a refused pupil's name")
        << QStringList{"--record", "r.sqlite", "--pupil", QString(41, QLatin1Char('a'))} << 1
        << QString()
        << QStringLiteral("velmora: Το όνομα του --pupil δεν γίνεται δεκτό: Το όνομα είναι "
                          "πολύ μακρύ: έως 40 γράμματα.") +
               notRecording
        << QString();
}

void CommandLineTest::answer() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, config);

    // No display of any kind: the answers must come before the window system is opened.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: a value such as offscreen, inherited from the test run,
    // would let the program open its window with no display, and the rows that expect exit code 1
    // would fail.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // A home and configuration folders of the test's own: this machine's do not count.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // This folder is never created, so no system-wide settings can reach the program.
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("school")));
    if (!config.isEmpty()) {
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/velmora"))));
        // The file object ends with this block, which flushes and closes it before the program is
        // started.
        QFile file(home.filePath(QStringLiteral("config/velmora/velmora.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.toUtf8());
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    // Relative names such as r.sqlite then resolve inside the temporary home, where the checks at
    // the end look for them.
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());

    // Checked first, because the exit code means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // Every string starts with an empty one, so startsWith alone would let unexpected output pass;
    // an empty expectation is therefore tested on its own.
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    // Without a display nothing is made, whatever the record's settings.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("r.sqlite"))));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("record.sqlite"))));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral(".local"))));
}

// An answer that cannot be written is not taken for given: said on standard
// error, in Greek, with a non-zero status.
void CommandLineTest::writeFailureIsSaid_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("redirection"); // of standard output, in the shell's words
    QTest::addColumn<QString>("err");
    // Each expected text is put together from what was not written and the reason; the common
    // opening words are added in writeFailureIsSaid().
    const QString full = QStringLiteral("δεν υπάρχει άλλος χώρος στη συσκευή\n");
    const QString closed = QStringLiteral("η έξοδος είναι κλειστή\n");
    QTest::newRow("--help into a full device")
        << "--help"
        << ">/dev/full" << QStringLiteral("η βοήθεια στην τυπική έξοδο: ") + full;
    QTest::newRow("--version into a full device")
        << "--version"
        << ">/dev/full" << QStringLiteral("η έκδοση στην τυπική έξοδο: ") + full;
    // The shell closes descriptor 1 before the program starts, so there is no standard output at
    // all, rather than one that is full.
    QTest::newRow("--help with standard output closed")
        << "--help"
        << ">&-" << QStringLiteral("η βοήθεια στην τυπική έξοδο: ") + closed;
    QTest::newRow("--version with standard output closed")
        << "-v"
        << ">&-" << QStringLiteral("η έκδοση στην τυπική έξοδο: ") + closed;
}

void CommandLineTest::writeFailureIsSaid() {
    QFETCH(QString, option);
    QFETCH(QString, redirection);
    QFETCH(QString, err);
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    QProcess program;
    // QProcess does no redirection itself, so a shell does it. The program and the option arrive
    // as $0 and $1 and need no quoting; for the first row the shell runs exec "$0" "$1"
    // >/dev/full. With exec the program replaces the shell, so the exit status read below is its
    // own.
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" ") + redirection,
                   QStringLiteral(VELMORA_PROGRAM), option});
    QVERIFY(program.waitForFinished(30000));
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 1, qPrintable(stdErr));
    // Compared whole, unlike in answer(): nothing may follow the reason.
    QCOMPARE(stdErr, QStringLiteral("velmora: δεν γράφτηκε ") + err);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
