// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's CSV files for spreadsheets set to Greek: the separator the teacher chose (kept
// for the next run), the pupil's records in Greek with the machine's local times, and both
// files opened by LibreOffice Calc itself, headless, with the Greek locale.
#include "ClassReport.h"
#include "CsvFile.h"
#include "CsvSeparator.h"
#include "FixtureStore.h"
#include "PupilRecordsSheet.h"
#include "RecordStore.h"
#include "TeacherStore.h"
#include "TeacherWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <ctime>
#include <memory>

namespace {

// A cell as Calc took it: its type (string, float, date…), its value and its text.
struct Cell {
    QString type, value, text;
};
using Sheet = QList<QList<Cell>>;

// The first table of a flat ODS file, rows and cells as written (repeated cells spelled out).
Sheet readFlatOds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    Sheet sheet;
    int tables = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table") && ++tables > 1)
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("table-row")) {
            sheet.append(QList<Cell>());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("table-cell")) {
            const auto a = xml.attributes();
            Cell cell{a.value(QLatin1String("office:value-type")).toString(),
                      a.hasAttribute(QLatin1String("office:date-value"))
                          ? a.value(QLatin1String("office:date-value")).toString()
                          : a.value(QLatin1String("office:value")).toString(),
                      {}};
            const int repeated = a.value(QLatin1String("table:number-columns-repeated")).toInt();
            cell.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            for (int i = 0; i < std::max(1, std::min(repeated, 64)); ++i)
                sheet.last().append(cell);
        }
    }
    // Calc writes an empty cell to the end of a row only where it repeats; none is data.
    for (QList<Cell>& row : sheet)
        while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
            row.removeLast();
    return sheet;
}

} // namespace

class TestSpreadsheetCsv : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    std::unique_ptr<RecordStore> record;
    std::unique_ptr<TeacherStore> store;
    QString anna;

    // Converts a CSV file to flat ODS with LibreOffice Calc as a teacher's spreadsheet set to
    // Greek opens it: the given separator, UTF-8, Greek (1032) for numbers and dates.
    Sheet openInCalc(const QString& csv, QChar separator) {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QProcess calc;
        calc.setProcessChannelMode(QProcess::MergedChannels);
        const QString out = folder.filePath(QStringLiteral("calc"));
        calc.start(soffice,
                   {QStringLiteral("-env:UserInstallation=file://") +
                        folder.filePath(QStringLiteral("calc-profile")),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("--infilter=Text - txt - csv (StarCalc):%1,34,76,1,,1032")
                        .arg(separator.unicode()),
                    QStringLiteral("--convert-to"), QStringLiteral("fods"),
                    QStringLiteral("--outdir"), out, csv});
        if (!calc.waitForFinished(120000) || calc.exitCode() != 0)
            qWarning("soffice: %s", calc.readAll().constData());
        QString fods = QFileInfo(csv).completeBaseName() + QStringLiteral(".fods");
        return readFlatOds(QDir(out).filePath(fods));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder.isValid());
        record = std::make_unique<RecordStore>(QStringLiteral("spreadsheet-sqlite"));
        QVERIFY2(record->openSqlite(folder.filePath(QStringLiteral("record.sqlite"))),
                 qPrintable(record->errorMessage()));
        QVERIFY(fixture::write(*record));
        store = std::make_unique<TeacherStore>(record->database());
        for (const auto& [id, name] : store->pupils(QStringLiteral("Δ2")))
            if (name == QStringLiteral("Άννα Παππά"))
                anna = id;
        QVERIFY(!anna.isEmpty());
    }

    void fields_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("comma") << QStringList{"Άννα", "3"} << QChar(',') << QByteArray("Άννα,3");
        QTest::newRow("semicolon")
            << QStringList{"Άννα", "3"} << QChar(';') << QByteArray("Άννα;3");
        QTest::newRow("a semicolon in a field, semicolons between")
            << QStringList{"Παππά; Άννα", "3"} << QChar(';') << QByteArray("\"Παππά; Άννα\";3");
        QTest::newRow("a comma in a field, semicolons between")
            << QStringList{"Παππά, Άννα", "3"} << QChar(';') << QByteArray("\"Παππά, Άννα\";3");
        QTest::newRow("a semicolon in a field, commas between")
            << QStringList{"Παππά; Άννα", "3"} << QChar(',') << QByteArray("\"Παππά; Άννα\",3");
    }
    void fields() {
        QFETCH(QStringList, row);
        QFETCH(QChar, separator);
        QFETCH(QByteArray, line);
        QCOMPARE(CsvFile::text({row}, separator), QByteArray("\xEF\xBB\xBF") + line + "\r\n");
    }

    // The teacher's choice in the File menu is kept in the teacher's own settings file, which
    // the next run (the window's or a script's) reads.
    void choiceRemembered() {
        const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") +
                                 QStringLiteral("/velmora/velmora-teacher.conf");
        QCOMPARE(CsvSeparator::settingsPath(), settings);
        QCOMPARE(CsvSeparator::remembered(), QChar(','));
        TeacherWindow window(*store, nullptr, QStringLiteral("Δ2"));
        QAction* semicolon = window.findChild<QAction*>(QStringLiteral("csvSemicolon"));
        QAction* comma = window.findChild<QAction*>(QStringLiteral("csvComma"));
        QVERIFY(semicolon && comma);
        QVERIFY(comma->isChecked() && !semicolon->isChecked());
        semicolon->trigger();
        QCOMPARE(CsvSeparator::remembered(), QChar(';'));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains("separator=semicolon"), qPrintable(settings));
        // A new window shows the choice kept.
        TeacherWindow again(*store, nullptr, QStringLiteral("Δ2"));
        QVERIFY(again.findChild<QAction*>(QStringLiteral("csvSemicolon"))->isChecked());
    }

    // The pupil's records as a Greek teacher reads them: Greek headings and words, the times in
    // the machine's zone (Athens here: UTC+2 in December).
    void pupilRecordsInGreek() {
        const QList<QStringList> records = store->pupilRecords(anna);
        const QList<QStringList> rows = PupilRecordsSheet::greek(records);
        // Row for row the store's: a header, then a row per step.
        QCOMPARE(rows.size(), records.size());
        QVERIFY(rows.size() > 19);
        const QStringList& header = rows[0];
        for (const QString& heading : header)
            QVERIFY2(!heading.contains(QLatin1Char('_')) &&
                         heading.contains(QRegularExpression(QStringLiteral("\\p{Greek}"))),
                     qPrintable(heading));
        const int started = header.indexOf(QStringLiteral("Άρχισε"));
        const int kind = header.indexOf(QStringLiteral("Τι έκανε"));
        const int finished = header.indexOf(QStringLiteral("Ολοκληρώθηκε"));
        QVERIFY(started >= 0 && kind >= 0 && finished >= 0);
        QCOMPARE(rows[1].at(started), QStringLiteral("01/12/2026 11:00:00"));
        QCOMPARE(rows[4].at(kind), QStringLiteral("Βοήθεια"));
        QCOMPARE(rows[5].at(kind), QStringLiteral("Πίσω"));
        QCOMPARE(rows[1].at(kind), QStringLiteral("ψηφίο πηλίκου"));
        QCOMPARE(rows[19].at(finished), QStringLiteral("όχι"));
        QCOMPARE(rows[1].at(header.indexOf(QStringLiteral("Μαθητής"))),
                 QStringLiteral("Άννα Παππά"));
    }

    void openedInCalc_data() {
        QTest::addColumn<QChar>("separator");
        QTest::newRow("comma") << QChar(',');
        QTest::newRow("semicolon, for Greek spreadsheets") << QChar(';');
    }
    void openedInCalc() {
        QFETCH(QChar, separator);
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice Calc is not installed (tools/install-deps.sh --tests installs it)");
        const QString tag =
            separator == QLatin1Char(';') ? QStringLiteral("semicolon") : QStringLiteral("comma");
        // The class table, as File › Export writes it, and Άννα's records.
        const QString table = folder.filePath(QStringLiteral("table-%1.csv").arg(tag));
        const QString records = folder.filePath(QStringLiteral("records-%1.csv").arg(tag));
        QString error;
        const ClassReport report = ClassReport::gather(*store, QStringLiteral("Δ2"), Period{});
        QVERIFY2(CsvFile::write(table, report.tableRows(), &error, separator), qPrintable(error));
        QVERIFY2(CsvFile::write(records, PupilRecordsSheet::greek(store->pupilRecords(anna)),
                                &error, separator),
                 qPrintable(error));

        const Sheet tableSheet = openInCalc(table, separator);
        QCOMPARE(tableSheet.size(), report.tableRows().size());
        QCOMPARE(tableSheet[0].size(), report.tableRows()[0].size());
        QCOMPARE(tableSheet[0][0].text, QStringLiteral("Μαθητής"));
        QCOMPARE(tableSheet[1][0].text, QStringLiteral("Άννα Παππά"));
        // Άννα: 3 begun, 33 % right the first time, a median of 50 s, all numbers to Calc.
        QCOMPARE(tableSheet[1][1].type, QStringLiteral("float"));
        QCOMPARE(tableSheet[1][1].value, QStringLiteral("3"));
        QCOMPARE(tableSheet[1][4].value, QStringLiteral("33"));
        QCOMPARE(tableSheet[1].last().value, QStringLiteral("50"));

        const Sheet recordSheet = openInCalc(records, separator);
        const QList<QStringList> written = PupilRecordsSheet::greek(store->pupilRecords(anna));
        QCOMPARE(recordSheet.size(), written.size());
        for (int r = 0; r < recordSheet.size(); ++r)
            QVERIFY2(recordSheet[r].size() <= written[r].size() &&
                         recordSheet[r][1].text == written[r][1],
                     qPrintable(QStringLiteral("row %1").arg(r)));
        const int started = written[0].indexOf(QStringLiteral("Άρχισε"));
        const int seconds = written[0].indexOf(QStringLiteral("Χρόνος (δευτ.)"));
        // A date and time to Calc, at the local time; whole seconds, never thousands.
        QCOMPARE(recordSheet[1][started].type, QStringLiteral("date"));
        QCOMPARE(recordSheet[1][started].value, QStringLiteral("2026-12-01T11:00:00"));
        QCOMPARE(recordSheet[1][seconds].type, QStringLiteral("float"));
        QCOMPARE(recordSheet[1][seconds].value, written[1][seconds]);
        QVERIFY(recordSheet[1][seconds].value.toInt() < 1000);
    }
};

int main(int argc, char* argv[]) {
    // The teacher's settings in a folder of this test's own, and the machine in Athens.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("TZ", "Europe/Athens");
    tzset();
    QApplication app(argc, argv);
    TestSpreadsheetCsv test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_spreadsheet_csv.moc"
