// SPDX-License-Identifier: GPL-3.0-or-later
// A class's list read from a file's bytes: which names are taken, which are
// left out and why, for text files and the CSVs spreadsheets write.
#include "ClassList.h"

#include <QTest>

// Feeds byte arrays to parseClassList and compares the names it takes, the lines it leaves out
// with their reasons, and its error text. Qt Test calls a test function once for every row its
// _data function added, and QFETCH reads that row's columns by name. One pair of functions covers
// bytes that can be read, the other bytes that must give an error and no names.
class TestClassList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("left"); // "line: reason's first words"
        const QStringList none;
        QTest::newRow("text, one a line, CR LF, blank lines")
            << QByteArray("Άννα\r\n\r\n  Βασίλης  \r\nΓιώργος") << false
            << QStringList{"Άννα", "Βασίλης", "Γιώργος"} << none;
        QTest::newRow("text: a comma belongs to the name")
            << QByteArray("Παππά, Άννα\n") << false << QStringList{"Παππά, Άννα"} << none;
        QTest::newRow("text: twice, in the class, refused")
            << QByteArray("Ζωή\nΖωή\nΔανάη\nΑ\x7f\n") << false << QStringList{"Ζωή"}
            << QStringList{"2: Το ίδιο όνομα είναι και στη γραμμή 1.", "3: Η τάξη έχει ήδη μαθητή",
                           "4: Το όνομα δεν μπορεί"};
        // The first line spells the accent as a separate combining mark, the second as part of the
        // letter. Only the first is kept, and it comes out in the composed form.
        QTest::newRow("decomposed and precomposed are one name")
            << QByteArray("\xce\x95\xcc\x81\xce\xbb\xce\xb5\xce\xbd\xce\xb1\n"
                          "\xce\x88\xce\xbb\xce\xb5\xce\xbd\xce\xb1\n")
            << false << QStringList{"Έλενα"}
            << QStringList{"2: Το ίδιο όνομα είναι και στη γραμμή 1."};
        QTest::newRow("CSV with comma, first column, no heading")
            << QByteArray("Άννα,Δ2\nΒασίλης,Δ2\n") << true << QStringList{"Άννα", "Βασίλης"}
            << none;
        // The heading makes the second column the one to read. A semicolon inside quotes stays in
        // the name and doubled quotes become one. The row numbered 3 has an empty name and yields
        // neither a name nor a line left out.
        QTest::newRow("CSV with semicolons, BOM, the heading's column, quotes")
            << QByteArray("\xef\xbb\xbf"
                          "Α/Α;Όνομα\n1;\"Ρένα; η μικρή\"\n2;\"Ο \"\"Τάκης\"\"\"\n3;\n")
            << true << QStringList{"Ρένα; η μικρή", "Ο \"Τάκης\""} << none;
    }
    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(QStringList, names);
        QFETCH(QStringList, left);
        const ClassList list = parseClassList(bytes, csv, {QStringLiteral("Δανάη")});
        QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
        QCOMPARE(list.names, names);
        for (const QString& name : list.names)
            QCOMPARE(name, name.normalized(QString::NormalizationForm_C));
        // Compared before the loop, which indexes list.left by the expected list's length.
        QCOMPARE(list.left.size(), left.size());
        for (qsizetype i = 0; i < left.size(); ++i) {
            const QString said =
                QStringLiteral("%1: %2").arg(list.left[i].line).arg(list.left[i].reason);
            // A prefix is enough, so the rows above can stop after a reason's first words.
            QVERIFY2(said.startsWith(left[i]), qPrintable(said));
        }
        // The summary names every name to add and every line left out.
        const QString summary = list.summary(QStringLiteral("Δ2"));
        for (const QString& name : names)
            QVERIFY2(summary.contains(QStringLiteral("  %1\n").arg(name)), qPrintable(summary));
        for (const ClassList::Left& l : list.left)
            QVERIFY(summary.contains(QStringLiteral("γραμμή %1: ").arg(l.line)));
    }

    void unreadable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("Latin-1") << QByteArray("Zo\xe9\n") << "δεν είναι κείμενο σε UTF-8";
        // The length is given because a QByteArray made from a plain C string would stop at the
        // NUL: six bytes of Ζωή, the NUL and the x make 8.
        QTest::newRow("a NUL") << QByteArray("Ζωή\0x", 8) << "δεν είναι κείμενο σε UTF-8";
        QTest::newRow("empty") << QByteArray("\n \n") << "δεν έχει κανένα όνομα";
    }
    void unreadable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const ClassList list = parseClassList(bytes, false, {});
        QVERIFY2(list.error.contains(error), qPrintable(list.error));
        QVERIFY(list.names.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestClassList)
#include "test_class_list.moc"
