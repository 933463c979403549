// SPDX-License-Identifier: GPL-3.0-or-later
// Where the board's elements stand, how they look, which lies above which, and
// that their arrays refuse an index outside their bounds.
#include "Board.h"
#include "Look.h"
#include "Tutor.h"

#include <QLabel>
#include <QProcess>
#include <sys/resource.h>

// Compares the places, line widths, colours, alignment and stacking of the board's elements with
// fixed values, mostly in twips, on the board of a running Tutor. Index checks need a different
// path: a bad index ends the process, so refusesIndex starts this same program again with
// "--touch", and main then builds a bare Board, reaches for one element and exits. Both paths find
// labels through the label helper, so its array names are shared by the data rows and the command
// line.
class BoardLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data();
    void places();
    void lines_data();
    void lines();
    void outlines();
    void divisorAlignment_data();
    void divisorAlignment();
    void stacking();
    void refusesIndex_data();
    void refusesIndex();
};

namespace {

// The board's labels by array name and index.
QLabel* label(Board& b, const QString& name, int i) {
    // The index goes to the board's accessor unchecked, so an index out of bounds is refused there
    // and not here. Only an unknown array name gives a null pointer.
    if (name == "Lbl_meriko")
        return &b.Lbl_meriko(i);
    if (name == "Lbl_diafora")
        return &b.Lbl_diafora(i);
    if (name == "Lbl_D")
        return &b.Lbl_D(i);
    if (name == "Lbl_tonos")
        return &b.Lbl_tonos(i);
    if (name == "Lbl_phl")
        return &b.Lbl_phl(i);
    if (name == "Lbl_di")
        return &b.Lbl_di(i);
    if (name == "Label1")
        return &b.Label1(i);
    return nullptr;
}

// Collects 106 labels: 84 from the two 42-element arrays, 18 from the three arrays of six, three
// divisor labels and Lbl_krat.
QList<QLabel*> digitLabels(Board& b) {
    QList<QLabel*> labels;
    for (int i = 1; i <= 42; ++i)
        labels << &b.Lbl_meriko(i) << &b.Lbl_diafora(i);
    for (int i = 1; i <= 6; ++i)
        labels << &b.Lbl_D(i) << &b.Lbl_phl(i) << &b.Lbl_tonos(i);
    for (int i = 1; i <= 3; ++i)
        labels << &b.Lbl_di(i);
    labels << b.Lbl_krat;
    return labels;
}

} // namespace

void BoardLayout::places_data() {
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size"); // checked when given
    // The 42 elements form six rows of seven: 1 and 7 are the ends of the first row, 8 begins the
    // second and 36 the sixth. From 4200 to 6360 is six column steps, 360 twips on average. A
    // default QSize is invalid, which leaves the size unchecked.
    QTest::newRow("Lbl_meriko(1)") << "Lbl_meriko" << 1 << QPoint(4200, 960) << QSize();
    QTest::newRow("Lbl_meriko(7)") << "Lbl_meriko" << 7 << QPoint(6360, 960) << QSize();
    QTest::newRow("Lbl_meriko(8)") << "Lbl_meriko" << 8 << QPoint(4200, 1800) << QSize();
    QTest::newRow("Lbl_meriko(36)") << "Lbl_meriko" << 36 << QPoint(4200, 5280) << QSize();
    QTest::newRow("Lbl_meriko(42)") << "Lbl_meriko" << 42 << QPoint(6360, 5280) << QSize();
    QTest::newRow("Lbl_diafora(14)") << "Lbl_diafora" << 14 << QPoint(6360, 2280) << QSize();
    QTest::newRow("Lbl_diafora(36)") << "Lbl_diafora" << 36 << QPoint(4200, 5640) << QSize();
    // Lbl_D has six elements for the seven columns below: its first stands 360 twips right of
    // Lbl_meriko(1), and its last shares x 6360 with Lbl_meriko(7).
    QTest::newRow("Lbl_D(1)") << "Lbl_D" << 1 << QPoint(4560, 600) << QSize();
    QTest::newRow("Lbl_D(6)") << "Lbl_D" << 6 << QPoint(6360, 600) << QSize();
    QTest::newRow("Lbl_tonos(6)") << "Lbl_tonos" << 6 << QPoint(6360, 240) << QSize(135, 255);
    QTest::newRow("Lbl_phl(3)") << "Lbl_phl" << 3 << QPoint(7560, 1200) << QSize();
    QTest::newRow("Lbl_di(3)") << "Lbl_di" << 3 << QPoint(7560, 600) << QSize();
}

void BoardLayout::places() {
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    Tutor t;
    QLabel* l = label(t.board(), array, index);
    QVERIFY(l);
    const QRect twips = twipsGeometry(*l);
    QCOMPARE(twips.topLeft(), at);
    if (size.isValid())
        QCOMPARE(twips.size(), size);
    // The twips are checked above; this checks the widget's real pixel position, with x and y each
    // converted on its own.
    QCOMPARE(l->pos(), QPoint(toPixels(at.x()), toPixels(at.y())));
}

void BoardLayout::lines_data() {
    QTest::addColumn<bool>("minusSign"); // Lin_plhn, else Lin_afairo
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("y");
    QTest::newRow("Lin_afairo(5)") << false << 5 << 4680;
    QTest::newRow("Lin_afairo(6)") << false << 6 << 5640;
    QTest::newRow("Lin_plhn(1)") << true << 1 << 1080;
    QTest::newRow("Lin_plhn(6)") << true << 6 << 5400;
}

void BoardLayout::lines() {
    QFETCH(bool, minusSign);
    QFETCH(int, row);
    QFETCH(int, y);
    Tutor t;
    // Binds to the board's own line without copying it; the two arrays share a type, so the checks
    // below serve both.
    const LineShape& line = minusSign ? t.board().Lin_plhn(row) : t.board().Lin_afairo(row);
    // Equal y at both ends makes the line horizontal.
    QCOMPARE(line.y1(), y);
    QCOMPARE(line.y2(), y);
    QCOMPARE(line.lineWidth(), minusSign ? 3 : 2);
    QCOMPARE(line.colour(), colour(minusSign ? 0x00000080 : 0x000000FF));
}

void BoardLayout::outlines() {
    Tutor t;
    const OutlineShape& box = *t.board().Tetr_af;
    QCOMPARE(twipsGeometry(box), QRect(9960, 2040, 375, 1215));
    QCOMPARE(box.borderWidth(), 3);
    QCOMPARE(box.borderColour(), colour(0x00FF0000));
    QCOMPARE(box.kind(), OutlineShape::Rectangle);
    QCOMPARE(t.board().Shp_kyklos->kind(), OutlineShape::Circle);
}

void BoardLayout::divisorAlignment_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("alignment");
    QTest::newRow("Lbl_di(1)") << 1 << int(Qt::AlignRight);
    QTest::newRow("Lbl_di(2)") << 2 << int(Qt::AlignRight);
    QTest::newRow("Lbl_di(3)") << 3 << int(Qt::AlignHCenter);
}

void BoardLayout::divisorAlignment() {
    QFETCH(int, index);
    QFETCH(int, alignment);
    Tutor t;
    // alignment() also carries the vertical flags; the mask drops them so that only left, right or
    // centre is compared.
    QCOMPARE(int(t.board().Lbl_di(index).alignment() & Qt::AlignHorizontal_Mask), alignment);
}

// Later siblings are drawn over earlier ones.
void BoardLayout::stacking() {
    Tutor t;
    Board& b = t.board();
    const QList<QLabel*> digits = digitLabels(b); // makes those made at first use
    // This list is a snapshot, so it has to be taken after digitLabels has made its labels; one
    // made later would be missing and get index -1.
    const QObjectList order = t.window.centralWidget()->children();
    int topLabel = -1;
    for (QLabel* l : digits) {
        // Positions in the list tell the stacking order only among children of the same parent.
        QCOMPARE(l->parent(), t.window.centralWidget());
        topLabel = std::max(topLabel, int(order.indexOf(l)));
    }
    // Each shape has to come after the highest label found above, which puts it on top of every
    // collected label.
    for (QWidget* over :
         std::initializer_list<QWidget*>{&b.tetr_phl(1), &b.tetr_dhs(1), b.Tetr_af, b.Sha_elegxo1,
                                         b.Sha_elegxo2, b.Shp_kyklos, &b.Lin_afairo(6)})
        QVERIFY(order.indexOf(over) > topLabel);

    // Begins one past the end and falls to the lowest position of any QLabel on the form, not just
    // the digit labels, so both lines have to lie beneath them all.
    int bottomLabel = int(order.size());
    for (QObject* child : order)
        if (qobject_cast<QLabel*>(child))
            bottomLabel = std::min(bottomLabel, int(order.indexOf(child)));
    QVERIFY(order.indexOf(b.Line1) < bottomLabel);
    QVERIFY(order.indexOf(b.Line2) < bottomLabel);
}

void BoardLayout::refusesIndex_data() {
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("refused");
    // The lower bound depends on the array: index 0 is refused for Lbl_meriko, which runs from 1
    // to 42, but accepted for Label1, which refuses -1 and 6.
    QTest::newRow("Lbl_meriko(42)") << "Lbl_meriko" << 42 << false;
    QTest::newRow("Lbl_meriko(0)") << "Lbl_meriko" << 0 << true;
    QTest::newRow("Lbl_meriko(43)") << "Lbl_meriko" << 43 << true;
    QTest::newRow("Label1(0)") << "Label1" << 0 << false;
    QTest::newRow("Label1(-1)") << "Label1" << -1 << true;
    QTest::newRow("Label1(6)") << "Label1" << 6 << true;
}

// A wrong index stops the program, so it is tried in a child process.
void BoardLayout::refusesIndex() {
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(bool, refused);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--touch", array, QString::number(index)});
    QVERIFY(child.waitForFinished(10000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    if (refused) {
        // A process ended by a signal is reported as CrashExit. The message is checked too, so a
        // crash for some other reason does not pass as a refusal.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(QStringLiteral("element index %1 outside").arg(index)),
                 qPrintable(errors));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // The child returns 2 for an array name it does not know, so a misspelt row fails here
        // instead of passing as accepted.
        QCOMPARE(child.exitCode(), 0);
    }
}

// "--touch ARRAY INDEX" reaches one element of a real board and exits.
int main(int argc, char* argv[]) {
    // Widgets need an application object, so it is made before the branch, for the child and the
    // test run alike.
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--touch") {
        // The child is expected to die for a refused index; a core size limit of zero keeps it
        // from leaving a dump file each time.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // Declared before the board, so the form outlives it when both are destroyed on return.
        QWidget form;
        Board board(form);
        // A refused index ends the process inside this call, so the return below is reached only
        // for an accepted index or an unknown name.
        QLabel* l = label(board, QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());
        return l ? 0 : 2;
    }
    BoardLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_board_layout.moc"
