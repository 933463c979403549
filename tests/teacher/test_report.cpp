// SPDX-License-Identifier: GPL-3.0-or-later
// The report's pages as a larger class fills them, to a PDF file and through
// the printer's own engine, read back with pdftotext.
#include "ClassReport.h"
#include "CsvFile.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes a class in which rows and weeks stay parallel: entry i of each list belongs to the same
// pupil. With 0 pupils both lists stay empty, which gives pages() its smallest report.
ClassReport classOf(int pupils) {
    ClassReport report;
    report.pupilClass = QStringLiteral("Ε2");
    report.period = {QDate(2026, 9, 11), QDate(2026, 12, 23)};
    for (int i = 1; i <= pupils; ++i) {
        PupilSummary row;
        row.id = QString::number(i);
        // The number is padded to two digits, so 1 gives "Μαθητής 01". Unpadded, "Μαθητής 1" would
        // also be found inside "Μαθητής 10" and the counts in pages() would go wrong.
        row.name = QStringLiteral("Μαθητής %1").arg(i, 2, 10, QLatin1Char('0'));
        row.begun = i;
        report.rows << row;
        WeekSummary week;
        week.monday = QDate(2026, 9, 14);
        week.exercises = i;
        report.weeks << QList<WeekSummary>{week};
    }
    return report;
}

// The final "-" makes pdftotext write to standard output, and -layout keeps a table row's cells on
// one line, which the footer check in pages() needs. If the program cannot start, the result is
// empty and the caller's comparisons fail.
QString text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Two slots send classOf()'s report to a PDF, one by writePdf() and one by paint() on a QPrinter,
// and read it back through text(). The CSV slot needs no PDF and compares bytes. Qt Test runs a
// slot once for each row of its _data function.
class TestReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages_data() {
        QTest::addColumn<int>("pupils");
        QTest::addColumn<int>("pages");
        QTest::newRow("no pupil: one table page") << 0 << 1;
        QTest::newRow("3 pupils: a table page, two chart pages") << 3 << 3;
        // Two charts share a page, so 21 pupils need (21 + 1) / 2 = 11 chart pages. 22 pupils need
        // 11 as well, so the extra page in the next row comes from the table alone.
        QTest::newRow("21 pupils fill the first table page") << 21 << 1 + 11;
        QTest::newRow("22 pupils need a second table page") << 22 << 2 + 11;
    }
    void pages() {
        QFETCH(int, pupils);
        QFETCH(int, pages);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (tools/install-deps.sh --tests installs it)");
        const ClassReport report = classOf(pupils);
        QCOMPARE(report.pageCount(), pages);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
        QString error;
        QVERIFY2(report.writePdf(pdf, &error), qPrintable(error));
        // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after
        // the last one, which would otherwise count as a page.
        const QStringList read = text(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(read.size(), pages);
        for (int page = 1; page <= pages; ++page)
            QVERIFY2(
                read[page - 1].contains(QStringLiteral("Σελίδα %1 από %2").arg(page).arg(pages)),
                qPrintable(QStringLiteral("page %1").arg(page)));
        // Each pupil once in the table and once over a chart.
        for (int i = 1; i <= pupils; ++i) {
            const QString name = QStringLiteral("Μαθητής %1").arg(i, 2, 10, QLatin1Char('0'));
            QCOMPARE(read.join(QString()).count(QStringLiteral("Πρόοδος: ") + name), 1);
        }
        if (pupils == 22) {
            QVERIFY(read[1].contains(QStringLiteral("Μαθητής 22")));
            QVERIFY(!read[0].contains(QStringLiteral("Μαθητής 22")));
        }
        // The first page's last row stands clear above its footer, on a line of its own.
        const QStringList lines = read[0].split(QLatin1Char('\n'));
        // Gives the first line holding the text, or -1. A missing footer therefore fails the check
        // below too, since no line number is less than -1.
        const auto lineOf = [&](const QString& text) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(text))
                    return i;
            return -1;
        };
        // The first table page holds 21 rows, so with 22 pupils its last row is still pupil 21.
        const QString last =
            QStringLiteral("Μαθητής %1").arg(std::min(pupils, 21), 2, 10, QLatin1Char('0'));
        if (pupils > 0)
            QVERIFY2(lineOf(last) >= 0 && lineOf(last) < lineOf(QStringLiteral("Σελίδα 1 από")),
                     qPrintable(read[0]));
    }

    void csvFields_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("Greek, plain") << QStringList{"Άννα", "3"} << QByteArray("Άννα,3");
        QTest::newRow("a comma and a quote") << QStringList{"Παππά, Άννα", "\"Ντίνα\""}
                                             << QByteArray("\"Παππά, Άννα\",\"\"\"Ντίνα\"\"\"");
        QTest::newRow("a line break") << QStringList{"α\nβ"} << QByteArray("\"α\nβ\"");
        // The leading "=" gets an apostrophe, and the quotes inside then force quoting and
        // doubling. -5 is a plain number and stays bare.
        QTest::newRow("a formula is kept as text") << QStringList{"=HYPERLINK(\"x\")", "-5"}
                                                   << QByteArray("\"'=HYPERLINK(\"\"x\"\")\",-5");
        // A pupil's name may begin as a formula whose second character is a
        // digit; only the program's own plain numbers go as they are.
        QTest::newRow("=2+3") << QStringList{"=2+3"} << QByteArray("'=2+3");
        QTest::newRow("=1+HYPERLINK")
            << QStringList{"=1+HYPERLINK(\"http://x\",\"Άννα\")"}
            << QByteArray("\"'=1+HYPERLINK(\"\"http://x\"\",\"\"Άννα\"\")\"");
        // A leading plus gets the apostrophe even before a lone digit, while a plain negative
        // number such as -3 does not.
        QTest::newRow("+5") << QStringList{"+5"} << QByteArray("'+5");
        QTest::newRow("-1+2") << QStringList{"-1+2"} << QByteArray("'-1+2");
        QTest::newRow("@SUM") << QStringList{"@SUM(A1)"} << QByteArray("'@SUM(A1)");
        QTest::newRow("a tab first") << QStringList{"\t=1"} << QByteArray("'\t=1");
        QTest::newRow("a carriage return first") << QStringList{"\r=1"} << QByteArray("\"'\r=1\"");
        QTest::newRow("plain numbers stay numbers")
            << QStringList{"-3", "15", "2.5", "-0.5"} << QByteArray("-3,15,2.5,-0.5");
    }
    void csvFields() {
        QFETCH(QStringList, row);
        QFETCH(QByteArray, line);
        // The expected bytes are the UTF-8 byte order mark, the row with the default comma, and a
        // CRLF after the last row too.
        QCOMPARE(CsvFile::text({row}), QByteArray("\xEF\xBB\xBF") + line + "\r\n");
    }

    // What the print dialog's printer gets is the same report.
    void printer() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (tools/install-deps.sh --tests installs it)");
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        // Output to PDF lets the printer's path run with no printer installed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        // The file is read while the printer object still exists, so paint() must have finished
        // its painting before it returns.
        QVERIFY(classOf(3).paint(printer));
        const QString read = text(folder.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(read.contains(QStringLiteral("Η τάξη Ε2")));
        QVERIFY(read.contains(QStringLiteral("από 11/09/2026 έως 23/12/2026")));
        QVERIFY(read.contains(QStringLiteral("Σελίδα 3 από 3")));
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
