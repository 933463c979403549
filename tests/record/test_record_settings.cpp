// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration files and the command line read into one description of the
// record: which store, which class, whether pupils may be added, and the Greek
// message for what cannot be used.
#include "RecordSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

using Store = RecordSettings::Store;
// The test table has a column of this type, and addColumn() and QFETCH handle only types known to
// Qt's meta-type system. It has to stand at file scope, ahead of their use.
Q_DECLARE_METATYPE(RecordSettings::Store)

class TestRecordSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First: checkedConnection loads libpq.
    void settingsLoadNoLibpq();
    void readsFilesAndOptions_data();
    void readsFilesAndOptions();
    void checkedConnection_data();
    void checkedConnection();
    void examplesRead();
    void unreadableFileLeavesRecordOff();
    void oddFilesAreSaidWhole_data();
    void oddFilesAreSaidWhole();
    void configFilesFollowXdg();
    void defaultFilesFollowXdg();
};

namespace {

// A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
// The file is closed when f goes out of scope, so the text is on disk before the settings are
// read.
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Neither a service nor a connection string given whole is read with libpq, which would
// bring its TLS and Kerberos libraries into every start of the tutor before its first paint;
// libpq reads the string when the store is opened (checkedPostgresConnection).
void TestRecordSettings::settingsLoadNoLibpq() {
    const auto libpqLoaded = [] {
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (library)
            dlclose(library);
        return library != nullptr;
    };
    QVERIFY(!libpqLoaded());
    const RecordSettings s = readRecordSettings({}, {}, {QString(), "velmora", "Δ2", QString()});
    QCOMPARE(s.store, Store::Postgres);
    QVERIFY(!libpqLoaded());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("school.conf"));
    write(file, "[record]\nconnection=\"host=db dbname=velmora\"\n");
    QCOMPARE(readRecordSettings({}, {file}, {}).store, Store::Postgres);
    write(file, "[record]\nconnection=postgresql://db.school/velmora?sslmode=require\n");
    QCOMPARE(readRecordSettings({}, {file}, {}).store, Store::Postgres);
    write(file, "[record]\nconnection=\"host=db password=x\"\n");
    QCOMPARE(readRecordSettings({}, {file}, {}).store, Store::Off);
    QVERIFY(!libpqLoaded());
    QCOMPARE(checkedPostgresConnection(QStringLiteral("host=db")).text,
             QStringLiteral("host='db'"));
    QVERIFY(libpqLoaded());
}

void TestRecordSettings::readsFilesAndOptions_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("school");
    QTest::addColumn<QStringList>("options"); // record, service, class, pupil
    QTest::addColumn<Store>("store");
    QTest::addColumn<QString>("where"); // the file, or the connection string
    QTest::addColumn<QString>("pupilClass");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("message"); // a part of it; empty for none

    const QStringList none{QString(), QString(), QString(), QString()};
    QTest::newRow("nothing configured: off") << QByteArray() << QByteArray() << none << Store::Off
                                             << QString() << QString() << false << QString();
    QTest::newRow("store=off in the user's file")
        << QByteArray("[record]\nstore=off\n")
        << QByteArray("[record]\nstore=sqlite\nfile=/srv/r.sqlite\n") << none << Store::Off
        << QString() << QString() << false << QString();
    QTest::newRow("school's sqlite file and class")
        << QByteArray() << QByteArray("[record]\nstore=sqlite\nfile=/srv/r.sqlite\nclass=Δ2\n")
        << none << Store::Sqlite << "/srv/r.sqlite"
        << "Δ2" << true << QString();
    QTest::newRow("a class alone: the default file")
        << QByteArray("[record]\nclass=Ε1\n") << QByteArray() << none << Store::Sqlite << "DEFAULT"
        << "Ε1" << true << QString();
    QTest::newRow("the user's file wins over the school's")
        << QByteArray("[record]\nfile=/home/a/mine.sqlite\nclass=Β\n")
        << QByteArray("[record]\nstore=postgresql\nservice=velmora\nclass=Α\n") << none
        << Store::Sqlite << "/home/a/mine.sqlite"
        << "Β" << true << QString();
    QTest::newRow("school's service: adding off by default")
        << QByteArray() << QByteArray("[record]\nstore=postgresql\nservice=velmora\nclass=Δ2\n")
        << none << Store::Postgres << "service='velmora'"
        << "Δ2" << false << QString();
    QTest::newRow("school allows adding on its server")
        << QByteArray()
        << QByteArray("[record]\nstore=postgresql\nservice=velmora\nadd_pupils=true\n") << none
        << Store::Postgres << "service='velmora'" << QString() << true << QString();
    QTest::newRow("a pupil's file cannot allow adding on the server")
        << QByteArray("[record]\nadd_pupils=true\n")
        << QByteArray("[record]\nstore=postgresql\nservice=velmora\n") << none << Store::Postgres
        << "service='velmora'" << QString() << false << QString();
    QTest::newRow("sqlite with adding turned off")
        << QByteArray("[record]\nstore=sqlite\nfile=/r.sqlite\nadd_pupils=false\n") << QByteArray()
        << none << Store::Sqlite << "/r.sqlite" << QString() << false << QString();
    QTest::newRow("connection string kept for libpq to read when the store opens")
        << QByteArray(
               "[record]\nconnection=\"host=db.school dbname=velmora sslmode=verify-full\"\n")
        << QByteArray() << none << Store::Postgres
        << "host=db.school dbname=velmora sslmode=verify-full" << QString() << false << QString();
    QTest::newRow("postgresql:// address")
        << QByteArray("[record]\nstore=postgresql\nconnection=postgresql://db.school:6432/"
                      "velmora?sslmode=require\n")
        << QByteArray() << none << Store::Postgres
        << "postgresql://db.school:6432/velmora?sslmode=require" << QString() << false << QString();
    QTest::newRow("a password in the connection string is refused")
        << QByteArray("[record]\nconnection=\"host=db dbname=velmora password=secret\"\n")
        << QByteArray() << none << Store::Off << QString() << QString() << false << "~/.pgpass";
    QTest::newRow("a quoted password with blanks is refused")
        << QByteArray("[record]\nconnection=\"host=db password = 'a b' dbname=velmora\"\n")
        << QByteArray() << none << Store::Off << QString() << QString() << false << "~/.pgpass";
    QTest::newRow("a password after a quoted value is refused")
        << QByteArray("[record]\nconnection=\"application_name='x y\\\\' z' password=s\"\n")
        << QByteArray() << none << Store::Off << QString() << QString() << false << "~/.pgpass";
    QTest::newRow("a password in an address is refused")
        << QByteArray("[record]\nconnection=postgresql://lab:secret@db.school/velmora\n")
        << QByteArray() << none << Store::Off << QString() << QString() << false << "~/.pgpass";
    QTest::newRow("a password in an address's parameters is refused")
        << QByteArray("[record]\nconnection=postgres://db.school/velmora?sslmode=require&"
                      "password=secret\n")
        << QByteArray() << none << Store::Off << QString() << QString() << false << "~/.pgpass";
    QTest::newRow("a login in an address without a password is kept")
        << QByteArray("[record]\nconnection=postgresql://lab@db.school/velmora\n") << QByteArray()
        << none << Store::Postgres << "postgresql://lab@db.school/velmora" << QString() << false
        << QString();

    QTest::newRow("a service name with quotes stays one value")
        << QByteArray("[record]\nstore=postgresql\nservice=\"a' host=evil\"\n") << QByteArray()
        << none << Store::Postgres << "service='a\\' host=evil'" << QString() << false << QString();
    QTest::newRow("a ';' in the service is refused")
        << QByteArray("[record]\nstore=postgresql\nservice=\"velmora;x\"\n") << QByteArray() << none
        << Store::Off << QString() << QString() << false << "«;» στην τιμή του service";
    QTest::newRow("a ';' in a connection value is refused")
        << QByteArray("[record]\nconnection=\"host=db dbname='a;b'\"\n") << QByteArray() << none
        << Store::Off << QString() << QString() << false << "«;» στην τιμή του connection";
    QTest::newRow("comments after the values, as the README shows them")
        << QByteArray("[record]\nstore=sqlite           ; sqlite, postgresql or off\n"
                      "file=/srv/r.sqlite   ; default ~/.local/share\nclass=Δ2\n")
        << QByteArray() << none << Store::Sqlite << "/srv/r.sqlite"
        << "Δ2" << true << QString();
    QTest::newRow("a comma in a value keeps the value whole")
        << QByteArray("[record]\nclass=Δ2, πρωί\n") << QByteArray() << none << Store::Sqlite
        << "DEFAULT"
        << "Δ2, πρωί" << true << QString();
    QTest::newRow("unknown store")
        << QByteArray("[record]\nstore=mysql\n") << QByteArray() << none << Store::Off << QString()
        << QString() << false << "άγνωστη αποθήκη «mysql»";
    QTest::newRow("postgresql without service or connection")
        << QByteArray("[record]\nstore=postgresql\n") << QByteArray() << none << Store::Off
        << QString() << QString() << false << "service ή connection";
    QTest::newRow("add_pupils that is not a yes or no")
        << QByteArray("[record]\nstore=sqlite\nadd_pupils=maybe\n") << QByteArray() << none
        << Store::Off << QString() << QString() << false << "add_pupils";
    QTest::newRow("--record over the school's server")
        << QByteArray() << QByteArray("[record]\nstore=postgresql\nservice=velmora\nclass=Δ2\n")
        << QStringList{"/tmp/x.sqlite", QString(), QString(), "Νίκος"} << Store::Sqlite
        << "/tmp/x.sqlite"
        << "Δ2" << true << QString();
    QTest::newRow("--record-service and --class with no files")
        << QByteArray() << QByteArray() << QStringList{QString(), "velmora", " Γ1 ", QString()}
        << Store::Postgres << "service='velmora'"
        << "Γ1" << false << QString();
    QTest::newRow("--record and --record-service together")
        << QByteArray() << QByteArray()
        << QStringList{"/tmp/x.sqlite", "velmora", QString(), QString()} << Store::Off << QString()
        << QString() << false << "--record-service";
}

void TestRecordSettings::readsFilesAndOptions() {
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, school);
    QFETCH(QStringList, options);
    QFETCH(Store, store);
    QFETCH(QString, where);
    QFETCH(QString, pupilClass);
    QFETCH(bool, adding);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString userFile = dir.filePath(QStringLiteral("user.conf"));
    const QString schoolFile = dir.filePath(QStringLiteral("school.conf"));
    if (!user.isEmpty())
        write(userFile, user);
    if (!school.isEmpty())
        write(schoolFile, school);
    const RecordOptions given{options[0], options[1], options[2], options[3]};
    // Both paths are handed over even when a file was not made, so a missing file must count as
    // one that says nothing.
    const RecordSettings s = readRecordSettings({userFile}, {schoolFile}, given);

    QCOMPARE(s.store, store);
    if (message.isEmpty())
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join(QLatin1Char('\n'))));
    else
        QVERIFY2(s.messages.join(QLatin1Char('\n')).contains(message),
                 qPrintable(s.messages.join(QLatin1Char('\n'))));
    // With the record off, the remaining fields are not checked, so their columns in such rows
    // have no effect.
    if (store == Store::Off)
        return;
    if (store == Store::Sqlite)
        QCOMPARE(s.sqliteFile, where == QLatin1String("DEFAULT") ? defaultRecordFile() : where);
    else
        QCOMPARE(s.postgresConnection, where);
    QCOMPARE(s.pupilClass, pupilClass);
    QCOMPARE(s.addingPupilsAllowed, adding);
    QCOMPARE(s.pupilName, options[3]);
    QVERIFY(!s.postgresConnection.contains(QLatin1String("password")));
}

// What the store is given when it opens: libpq's reading of the string written again as
// pairs, or a refusal where libpq finds what the quick reading above let through.
void TestRecordSettings::checkedConnection_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // a part of it; empty for none
    QTest::newRow("pairs") << "host=db.school dbname=velmora sslmode=verify-full"
                           << "dbname='velmora' host='db.school' sslmode='verify-full'"
                           << QString();
    QTest::newRow("postgresql:// address")
        << "postgresql://db.school:6432/velmora?sslmode=require"
        << "dbname='velmora' host='db.school' port='6432' sslmode='require'" << QString();
    QTest::newRow("a service") << "service='velmora'"
                               << "service='velmora'" << QString();
    QTest::newRow("a percent-encoded password in an address")
        << "postgresql://db.school/velmora?pass%77ord=x" << QString() << "~/.pgpass";
    QTest::newRow("a ';' in a value")
        << "host=db dbname='a;b'" << QString() << "«;» στην τιμή του dbname";
    QTest::newRow("not libpq's form") << "host db" << QString() << "δεν διαβάζεται";
}

void TestRecordSettings::checkedConnection() {
    QFETCH(QString, given);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const CheckedConnection checked = checkedPostgresConnection(given);
    QCOMPARE(checked.text, text);
    if (refusal.isEmpty())
        QVERIFY2(checked.refusal.isEmpty(), qPrintable(checked.refusal));
    else
        QVERIFY2(checked.refusal.contains(refusal), qPrintable(checked.refusal));
    QVERIFY(!checked.text.contains(QLatin1String("password")));
}

// The installed examples (share/doc/velmora/examples) say what they say, without a message.
void TestRecordSettings::examplesRead() {
    const QString examples = QStringLiteral(VELMORA_SOURCE_DIR "/data/examples/");
    const RecordSettings one =
        readRecordSettings({}, {examples + QStringLiteral("velmora-one-machine.conf")}, {});
    QVERIFY2(one.messages.isEmpty(), qPrintable(one.messages.join(QLatin1Char('\n'))));
    QCOMPARE(one.store, Store::Sqlite);
    QCOMPARE(one.sqliteFile, defaultRecordFile());
    QCOMPARE(one.pupilClass, QStringLiteral("Δ2"));
    QVERIFY(one.addingPupilsAllowed);
    const RecordSettings lab =
        readRecordSettings({}, {examples + QStringLiteral("velmora-lab.conf")}, {});
    QVERIFY2(lab.messages.isEmpty(), qPrintable(lab.messages.join(QLatin1Char('\n'))));
    QCOMPARE(lab.store, Store::Postgres);
    QCOMPARE(lab.postgresConnection, QStringLiteral("service='velmora'"));
    QCOMPARE(lab.pupilClass, QStringLiteral("Δ2"));
    QVERIFY(!lab.addingPupilsAllowed);
}

// A file that is there but cannot be read is not treated like a missing one. The school's file is
// good, yet the reader must not fall back on it, since the user's own choice is unknown.
void TestRecordSettings::unreadableFileLeavesRecordOff() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a-folder.conf"));
    QVERIFY(QDir().mkpath(folder)); // there, but not a file to read
    const QString school = dir.filePath(QStringLiteral("school.conf"));
    write(school, "[record]\nstore=sqlite\nfile=/srv/r.sqlite\n");
    const RecordSettings s = readRecordSettings({folder}, {school}, {});
    QCOMPARE(s.store, Store::Off);
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages[0].contains(folder));
    QVERIFY(s.messages[0].contains(QStringLiteral("δεν διαβάζεται")));
}

void TestRecordSettings::oddFilesAreSaidWhole_data() {
    QTest::addColumn<QByteArray>("text"); // empty: a link round in a loop
    QTest::addColumn<QString>("said");
    QTest::newRow("a link in a loop") << QByteArray() << "συντόμευση που δεν οδηγεί σε αρχείο";
    QTest::newRow("a NUL byte") << QByteArray("[record]\nstore=sql\0ite\n", 23)
                                << "δεν είναι αρχείο κειμένου";
    QTest::newRow("a binary") << QByteArray("\x7f"
                                            "ELF\x02\x01\x01\0\0\0\xff\xfe[record]\n",
                                            20)
                              << "δεν είναι αρχείο κειμένου";
    QTest::newRow("not UTF-8") << QByteArray("[record]\nclass=\xc4\xf2\n")
                               << "δεν είναι αρχείο κειμένου";
    QTest::newRow("a control character in a value")
        << QByteArray("[record]\nstore=sql\x01ite\n") << "άγνωστη αποθήκη «sql\uFFFDite»";
}

// What a school's administrator could leave in velmora.conf is said in one whole
// Greek sentence, nothing of the file's own bytes able to cut it short, and the
// record stays off.
void TestRecordSettings::oddFilesAreSaidWhole() {
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.conf"));
    if (text.isEmpty()) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("loop")), path));
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("loop"))));
    } else {
        write(path, text);
    }
    const RecordSettings s = readRecordSettings({path}, {}, {});
    QCOMPARE(s.store, Store::Off);
    QCOMPARE(s.messages.size(), 1);
    const QString& message = s.messages[0];
    QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("χωρίς να κρατά το αρχείο της τάξης.")),
             qPrintable(message));
    for (const QChar c : message)
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(message));
}

void TestRecordSettings::configFilesFollowXdg() {
    qputenv("XDG_CONFIG_HOME", "/home/p/cfg");
    // The relative entry in the middle must be left out, as the XDG rules ask, while the other two
    // keep their order. The user's folder comes before them all.
    qputenv("XDG_CONFIG_DIRS", "/etc/school:relative/ignored:/etc/xdg");
    QCOMPARE(recordConfigFiles(),
             (QStringList{"/home/p/cfg/velmora/velmora.conf", "/etc/school/velmora/velmora.conf",
                          "/etc/xdg/velmora/velmora.conf"}));
    // With the variables gone, the XDG defaults apply: ~/.config first, then /etc/xdg.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    QCOMPARE(recordConfigFiles(), (QStringList{QDir::homePath() + "/.config/velmora/velmora.conf",
                                               "/etc/xdg/velmora/velmora.conf"}));
}

// The record is data and the outbox is state, so each follows its own variable. Two different
// folders, /d and /s, would show a mix-up.
void TestRecordSettings::defaultFilesFollowXdg() {
    qputenv("XDG_DATA_HOME", "/d");
    qputenv("XDG_STATE_HOME", "/s");
    QCOMPARE(defaultRecordFile(), QStringLiteral("/d/velmora/record.sqlite"));
    QCOMPARE(defaultOutboxFile(), QStringLiteral("/s/velmora/outbox.sqlite"));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(defaultRecordFile(), QDir::homePath() + "/.local/share/velmora/record.sqlite");
    QCOMPARE(defaultOutboxFile(), QDir::homePath() + "/.local/state/velmora/outbox.sqlite");
}

QTEST_GUILESS_MAIN(TestRecordSettings)
#include "test_record_settings.moc"
