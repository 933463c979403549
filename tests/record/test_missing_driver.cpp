// SPDX-License-Identifier: GPL-3.0-or-later
// Without Qt's SQL drivers (their packages are only recommended), the tutor and the teacher's
// program name the Debian package to install, instead of blaming a server or a file for the driver
// that is missing.
#include "Outbox.h"
#include "RecordSettings.h"
#include "RecordStore.h"
#include "StoreOpening.h"
#include "TeacherCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// Points Qt at a plugin folder that does not exist, so no SQL driver can load, then checks how
// three ways of opening a store fail. initTestCase must run first, because the other cases mean
// something only while the driver list is empty. RecordStore is tried once per data row, then
// OpenTeacherStore and Outbox once each. All of them work on paths inside one temporary folder,
// which goes away with the test object.
class TestMissingDriver : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;

private Q_SLOTS:
    // setLibraryPaths replaces the whole search list instead of adding to it, so drivers installed
    // on the machine are not found either. If the check below fails, Qt Test skips the remaining
    // cases.
    void initTestCase() {
        // No folder of plugins: as on a machine without libqt6sql6-sqlite and libqt6sql6-psql.
        QCoreApplication::setLibraryPaths({folder.filePath(QStringLiteral("no-plugins"))});
        QVERIFY2(QSqlDatabase::drivers().isEmpty(), qPrintable(QSqlDatabase::drivers().join(' ')));
    }

    void packageNamed_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("package");
        QTest::newRow("a school's server") << "postgresql"
                                           << "libqt6sql6-psql";
        QTest::newRow("the machine's own file") << "sqlite"
                                                << "libqt6sql6-sqlite";
    }
    void packageNamed() {
        QFETCH(QString, store);
        QFETCH(QString, package);
        RecordSettings settings;
        if (store == QLatin1String("postgresql")) {
            settings.store = RecordSettings::Store::Postgres;
            settings.postgresConnection = QStringLiteral("service='velmora'");
        } else {
            settings.store = RecordSettings::Store::Sqlite;
            settings.sqliteFile = folder.filePath(QStringLiteral("record.sqlite"));
        }
        RecordStore record(QStringLiteral("missing-") + store);
        QVERIFY(!record.open(settings));
        QVERIFY2(record.errorMessage().contains(QStringLiteral("apt-get install ") + package),
                 qPrintable(record.errorMessage()));
        // Qt's own "Driver not loaded" must not reach the short message; the technical detail
        // belongs in errorReport, after a line break.
        QVERIFY2(!record.errorMessage().contains(QLatin1String("Driver not loaded")) &&
                     !record.errorMessage().contains(QLatin1String("δεν δέχεται")),
                 qPrintable(record.errorMessage()));
        QVERIFY2(record.errorReport().contains(QStringLiteral("\nλεπτομέρειες: no Qt SQL driver")),
                 qPrintable(record.errorReport()));
        // ForNow is the answer on which a caller such as sqlite_writer_process tries again; a
        // missing driver must not give it.
        QCOMPARE(record.failure(), RecordStore::Failure::ForThisRun);
    }

    // The teacher's program, which opens a SQLite file itself, read only.
    void teacherNamesThePackage() {
        const QString file = folder.filePath(QStringLiteral("teacher.sqlite"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A SQLite header is 100 bytes: 16 of signature, then 84 zeros here. The explicit 16 keeps
        // the signature's closing NUL, which a plain C string conversion would drop.
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0'));
        f.close();
        TeacherChoices choices;
        choices.recordFile = file;
        QString error, pupilClass;
        QVERIFY(!OpenTeacherStore(choices, &error, &pupilClass));
        QVERIFY2(error.startsWith(QStringLiteral("Λείπει ο οδηγός SQLite της Qt: εγκαταστήστε το "
                                                 "πακέτο libqt6sql6-sqlite")) &&
                     error.contains(QStringLiteral("\nλεπτομέρειες: no Qt SQL driver QSQLITE")),
                 qPrintable(error));
    }

    void outboxNamesThePackage() {
        Outbox outbox(QStringLiteral("missing-outbox"));
        QVERIFY(!outbox.open(folder.filePath(QStringLiteral("outbox.sqlite"))));
        QVERIFY2(outbox.errorMessage().contains(QLatin1String("libqt6sql6-sqlite")),
                 qPrintable(outbox.errorMessage()));
    }
};

QTEST_GUILESS_MAIN(TestMissingDriver)
#include "test_missing_driver.moc"
