// SPDX-License-Identifier: GPL-3.0-or-later
// What an administrator is told when the record's store cannot be opened, on a real PostgreSQL
// server set up with the installed examples' pg_hba.conf lines (made "local": the test's
// server listens on a socket of its own): the service no file defines (naming the files looked
// in), a refused login (which login, which server, which machine), each in one Greek sentence
// with libpq's words after it as "λεπτομέρειες: …", never inside it. And the examples' ways in:
// the lab machine's password in its service file (no password file per account), the
// teacher's in ~/.pgpass.
#include "PgCluster.h"
#include "RecordSettings.h"
#include "RecordStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestStoreTrouble : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PgCluster> cluster;
    QTemporaryDir folder;
    QString home, systemServices;

    // An example file of data/examples, as installed in share/doc/velmora/examples.
    static QByteArray example(const char* name) {
        QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/data/examples/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The same, pointed at the test's server (no TLS on a Unix socket).
    QByteArray local(QByteArray text) const {
        text.replace("server.school.lan", cluster->folder().toUtf8());
        text.replace("sslmode=verify-full", "sslmode=disable");
        text.replace("sslrootcert=", "#sslrootcert=");
        return text;
    }
    void writeServices(const QByteArray& system) {
        QFile f(systemServices + QStringLiteral("/pg_service.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(system);
    }
    QByteArray service(const char* name, const char* user, const char* password = nullptr) {
        QByteArray text = QByteArray("[") + name + "]\nhost=" + cluster->folder().toUtf8() +
                          "\nport=5432\ndbname=velmora\nuser=" + user + "\n";
        if (password)
            text += QByteArray("password=") + password + "\n";
        return text;
    }
    // Opens the store as the tutor does, from its settings with a service.
    std::unique_ptr<RecordStore> open(const QString& service, bool* opened) {
        RecordSettings settings = readRecordSettings({}, {}, {QString(), service, "Δ2", QString()});
        auto store = std::make_unique<RecordStore>(QStringLiteral("trouble-") + service);
        *opened = store->open(settings);
        return store;
    }

private Q_SLOTS:
    void initTestCase() {
        cluster = std::make_unique<PgCluster>();
        if (!cluster->started()) {
            QVERIFY2(!cluster->skipReason().isEmpty(), qPrintable(cluster->output()));
            QSKIP(qPrintable(cluster->skipReason()));
        }
        // The examples' logins: a machine's and a teacher's; and one that is neither.
        QVERIFY2(cluster->psql(QStringLiteral("postgres"),
                               QStringLiteral("ALTER ROLE lab PASSWORD 'the lab''s own';"
                                              "CREATE ROLE lab03 LOGIN PASSWORD 'change-me-lab03' "
                                              "IN ROLE velmora_pupil;"
                                              "CREATE ROLE anna_papa LOGIN PASSWORD 'the "
                                              "teacher''s own password' IN ROLE velmora_teacher;"
                                              "CREATE ROLE stranger LOGIN PASSWORD 'x'")),
                 qPrintable(cluster->psqlOutput()));
        // The examples' lines, as "local" lines for the socket, and the test's own superuser.
        QByteArray lines = example("pg_hba-lines.conf");
        QVERIFY(lines.contains("hostssl velmora +velmora_pupil"));
        lines.replace("hostssl", "local").replace(" 192.168.1.0/24", "");
        QFile hba(cluster->folder() + QStringLiteral("/data/pg_hba.conf"));
        QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local all postgres trust\n" + lines);
        hba.close();
        QVERIFY2(
            cluster->psql(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()")),
            qPrintable(cluster->psqlOutput()));
        // A home of the test's own, without a ~/.pg_service.conf, and the machine's file here.
        home = folder.filePath(QStringLiteral("home"));
        systemServices = folder.filePath(QStringLiteral("etc"));
        QVERIFY(QDir().mkpath(systemServices) && QDir().mkpath(home));
        qputenv("HOME", home.toLocal8Bit());
        qunsetenv("PGSERVICEFILE");
        qputenv("PGSYSCONFDIR", systemServices.toLocal8Bit());
        qputenv("PGPASSFILE", folder.filePath(QStringLiteral("no-pgpass")).toLocal8Bit());
        qunsetenv("PGUSER");
        qunsetenv("PGSERVICE");
    }

    void troubleSaid_data() {
        QTest::addColumn<QByteArray>("services");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("sentence"); // parts of the Greek sentence
        QTest::addColumn<QString>("details");      // a part of libpq's words
        const QString machine = QSysInfo::machineHostName();
        QTest::newRow("a service no file defines")
            << service("velmora", "lab") << "velmora_lab"
            << QStringList{"«velmora_lab»", "~/.pg_service.conf (δεν υπάρχει)",
                           "/etc/pg_service.conf"}
            << "not found";
        QTest::newRow("a machine's login without its password")
            << service("velmora", "lab") << "velmora"
            << QStringList{"ζητά κωδικό για τον χρήστη «lab»", "«" + machine + "»",
                           "(υπηρεσία «velmora»)", "pg_service.conf"}
            << "no password supplied";
        QTest::newRow("a machine's login with a wrong password")
            << service("velmora", "lab", "not the lab's") << "velmora"
            << QStringList{"δεν δέχτηκε τον κωδικό του χρήστη «lab»", "«" + machine + "»"}
            << "password authentication failed";
        QTest::newRow("a login without a line in pg_hba.conf")
            << service("velmora", "stranger", "x") << "velmora"
            << QStringList{"δεν αφήνει τον χρήστη «stranger»", "«" + machine + "»", "pg_hba.conf"}
            << "no pg_hba.conf entry";
    }
    void troubleSaid() {
        QFETCH(QByteArray, services);
        QFETCH(QString, service);
        QFETCH(QStringList, sentence);
        QFETCH(QString, details);
        writeServices(services);
        bool opened = true;
        const std::unique_ptr<RecordStore> store = open(service, &opened);
        QVERIFY(!opened);
        const QString said = store->errorMessage();
        qInfo("%s", qPrintable(store->errorReport()));
        for (const QString& part : sentence)
            QVERIFY2(said.contains(part), qPrintable(said));
        // The server's and libpq's words come after, never inside the sentence.
        QVERIFY2(store->errorDetails().contains(details), qPrintable(store->errorDetails()));
        QVERIFY2(!said.contains(details), qPrintable(said));
        const QString report = store->errorReport(QStringLiteral(" Οι ασκήσεις περιμένουν."));
        QCOMPARE(report, said + QStringLiteral(" Οι ασκήσεις περιμένουν.\nλεπτομέρειες: ") +
                             store->errorDetails());
        QCOMPARE(store->failure(), RecordStore::Failure::ForNow);
    }

    // The machine's own service file holds the machine's password: every account of the
    // machine logs in with it, and none needs a password file of its own.
    void machinesPasswordInItsServiceFile() {
        const QByteArray machine = example("pg_service-lab-machine.conf");
        QVERIFY(machine.contains("password="));
        writeServices(local(machine));
        bool opened = false;
        const std::unique_ptr<RecordStore> store = open(QStringLiteral("velmora"), &opened);
        QVERIFY2(opened, qPrintable(store->errorReport()));
        QVERIFY(store->classNames(QStringLiteral("Δ2")).has_value());
    }

    // The teacher's own service file and ~/.pgpass, as the examples have them.
    void teachersServiceAndPgpass() {
        writeServices(QByteArray());
        QFile services(home + QStringLiteral("/.pg_service.conf"));
        QVERIFY(services.open(QIODevice::WriteOnly));
        services.write(local(example("pg_service-teacher.conf")));
        services.close();
        QFile pgpass(home + QStringLiteral("/.pgpass"));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(local(example("pgpass-teacher")));
        pgpass.close();
        QVERIFY(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGPASSFILE", pgpass.fileName().toLocal8Bit());
        bool opened = false;
        const std::unique_ptr<RecordStore> store = open(QStringLiteral("velmora"), &opened);
        QVERIFY2(opened, qPrintable(store->errorReport()));
        QSqlQuery who(store->database());
        QVERIFY(who.exec(QStringLiteral("SELECT current_user, pg_has_role(current_user, "
                                        "'velmora_teacher', 'MEMBER')")) &&
                who.next());
        QCOMPARE(who.value(0).toString(), QStringLiteral("anna_papa"));
        QVERIFY(who.value(1).toBool());
    }
};

QTEST_MAIN(TestStoreTrouble)
#include "test_store_trouble.moc"
