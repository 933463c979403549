// SPDX-License-Identifier: GPL-3.0-or-later
// An automated pupil: it reads the two numbers off the board and decides every
// key from school arithmetic alone, working each quotient digit, product and
// difference itself; it types what a good pupil types (with slips on purpose
// now and then), and in the end the board is held against integer division.
#include "Tutor.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtGlobal>
#include <algorithm>
#include <random>

namespace {

const QString impossibleTitle = QStringLiteral("Η αφαίρεση δε γίνεται");
const QString tooLargeTitle = QStringLiteral("Πολύ μεγάλο υπόλοιπο");

using reading::rowText;

// How often the pupil slips, each a chance between 0 and 1.
struct Slips {
    double wrongDigit = 0; // a wrong key before a product or difference digit
    double wrongZero = 0;  // a 0 where the quotient digit is not 0
    double tooLarge = 0;   // a quotient digit above the right one
    double tooSmall = 0;   // a quotient digit below the right one
    double back = 0.5;     // Back after a too-small digit, rather than typing on
    double help = 0.3;     // a look at the help while a mistake is shown
};

// What one written row should read when the division is done.
struct Row {
    QString product;
    QString difference;  // the difference, then every digit brought down beside it
    int productUnits;    // the dividend digit (1 = leftmost) the product's units stand under
    int differenceRight; // the dividend digit the row ends under
};

QString reversed(const QString& s) {
    QString r;
    for (auto c = s.crbegin(); c != s.crend(); ++c)
        r += *c;
    return r;
}

QStringList shownCells(Board& b) {
    QStringList cells;
    for (int i = b.Lbl_meriko.first; i <= b.Lbl_meriko.last; ++i) {
        if (Tutor::shown(b.Lbl_meriko(i)))
            cells << QStringLiteral("product %1: %2").arg(i).arg(b.Lbl_meriko(i).text());
        if (Tutor::shown(b.Lbl_diafora(i)))
            cells << QStringLiteral("difference %1: %2").arg(i).arg(b.Lbl_diafora(i).text());
    }
    for (int p = b.Lbl_phl.first; p <= b.Lbl_phl.last; ++p) {
        if (Tutor::shown(b.Lbl_phl(p)))
            cells << QStringLiteral("quotient %1: %2").arg(p).arg(b.Lbl_phl(p).text());
        if (Tutor::shown(b.Lbl_tonos(p)))
            cells << QStringLiteral("mark %1").arg(p);
    }
    return cells;
}

QString lastCue(const Tutor& t) {
    const QStringList cues = t.cues();
    return cues.isEmpty() ? QString() : cues.last();
}

int shownTonos(Board& b) {
    int n = 0;
    for (int k = b.Lbl_tonos.first; k <= b.Lbl_tonos.last; ++k)
        n += Tutor::shown(b.Lbl_tonos(k));
    return n;
}

class Pupil {
public:
    Pupil(Tutor& t, std::mt19937& rng, Slips slips) : t(t), rng(rng), slips(slips) {}

    // Reads the pair off the board, clicks the flag and works the division to
    // its end, then checks the finished board.
    void work();

    QString exercise; // "dividend / divisor", for failure messages

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void typeDigit(int d) { t.type(QString::number(d)); }
    void refusedKey(int d, const char* what);
    void typeNumber(qint64 value);
    void quotientDigit(int pos, int d);
    void zeroDigit(int pos, bool last);
    void firstZero();
    void tooLargeDigit(int pos, int row, int big);
    void tooSmallDigit(int pos, int row, qint64 group, int small);
    void lookAtHelp(const QString& title);
    void back(int pos, int row);
    void position(int pos, int row, qint64 group, int q);
    void finish();

    Tutor& t;
    std::mt19937& rng;
    Slips slips;
    QString dividend;
    qint64 divisor = 0;
    QList<Row> rows;
};

#define GO_ON(call)                                                                                \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// A key the pupil should not have pressed: refused, and nothing moves.
void Pupil::refusedKey(int d, const char* what) {
    const QStringList before = shownCells(t.board());
    const qint16 typed = t.state().Typed;
    const StateCode state = t.state().State;
    t.feedback.clear();
    typeDigit(d);
    QVERIFY2(t.cues() == QStringList{"lathos.wav"}, qPrintable(exercise + ": " + what));
    QCOMPARE(shownCells(t.board()), before);
    QCOMPARE(t.state().Typed, typed);
    QCOMPARE(t.state().State, state);
}

// Units first, now and then a wrong key before the right one.
void Pupil::typeNumber(qint64 value) {
    for (QChar c : reversed(QString::number(value))) {
        const int right = c.digitValue();
        if (chance(slips.wrongDigit)) {
            int wrong = between(0, 8);
            if (wrong >= right)
                ++wrong;
            GO_ON(refusedKey(wrong, "a wrong product or difference digit"));
        }
        t.feedback.clear();
        typeDigit(right);
        QVERIFY2(!t.cues().contains("lathos.wav"),
                 qPrintable(exercise + ": a right digit refused"));
    }
}

void Pupil::quotientDigit(int pos, int d) {
    typeDigit(d);
    QVERIFY(Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(t.board().Lbl_phl(pos).text(), QString::number(d));
    QCOMPARE(t.state().State, StateMultiply);
}

// A true 0 past the first position: written, and the next digit comes down.
void Pupil::zeroDigit(int pos, bool last) {
    const int marks = shownTonos(t.board());
    t.feedback.clear();
    typeDigit(0);
    QVERIFY2(!t.cues().contains("lathos.wav"), qPrintable(exercise));
    QVERIFY(Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(t.board().Lbl_phl(pos).text(), QStringLiteral("0"));
    if (!last) {
        QCOMPARE(shownTonos(t.board()), marks + 1);
        QCOMPARE(t.state().State, StateAsk);
    }
}

// The first group is smaller than the divisor: 0 marks one digit more.
void Pupil::firstZero() {
    const int marks = shownTonos(t.board());
    t.feedback.clear();
    typeDigit(0);
    QVERIFY2(!t.cues().contains("lathos.wav"), qPrintable(exercise));
    QCOMPARE(shownTonos(t.board()), marks + 1);
    QVERIFY(!Tutor::shown(t.board().Lbl_phl(1)));
    QCOMPARE(t.state().State, StateAsk);
}

void Pupil::lookAtHelp(const QString& title) {
    t.click(t.board().Cmd_Help);
    QVERIFY(Tutor::shown(*t.board().Fra_sos));
    QCOMPARE(t.board().Fra_sos->title(), title);
}

// Its product cannot be taken from the group; only Back goes on.
void Pupil::tooLargeDigit(int pos, int row, int big) {
    GO_ON(quotientDigit(pos, big));
    GO_ON(typeNumber(big * divisor));
    QCOMPARE(lastCue(t), QStringLiteral("global.wav"));
    QVERIFY(Tutor::shown(*t.board().Cmd_back));
    QCOMPARE(QApplication::focusWidget(), t.board().Cmd_back);
    QCOMPARE(t.board().Fra_sos->title(), impossibleTitle);
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString::number(big * divisor));
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString());
    if (chance(slips.help))
        GO_ON(lookAtHelp(impossibleTitle));

    // Keys now change nothing, whatever holds the focus.
    const QStringList before = shownCells(t.board());
    const StateCode state = t.state().State;
    typeDigit(between(0, 9));
    QCOMPARE(shownCells(t.board()), before);
    QCOMPARE(t.state().State, state);

    GO_ON(back(pos, row));
}

// The difference is not below the divisor; the check says so.
void Pupil::tooSmallDigit(int pos, int row, qint64 group, int small) {
    QWidget* focus = QApplication::focusWidget();
    GO_ON(quotientDigit(pos, small));
    GO_ON(typeNumber(small * divisor));
    GO_ON(typeNumber(group - small * divisor));
    QCOMPARE(lastCue(t), QStringLiteral("global.wav"));
    QCOMPARE(t.state().State, StateAsk);
    QVERIFY(Tutor::shown(*t.board().Cmd_back));
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(t.board().Fra_sos->title(), tooLargeTitle);
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString::number(small * divisor));
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString::number(group - small * divisor));
    if (chance(slips.help))
        GO_ON(lookAtHelp(tooLargeTitle));
}

// The wrong digit and its row go; the position is asked again.
void Pupil::back(int pos, int row) {
    t.click(t.board().Cmd_back);
    QVERIFY(!Tutor::shown(*t.board().Cmd_back));
    QVERIFY(!Tutor::shown(*t.board().Fra_sos));
    QVERIFY(!Tutor::shown(t.board().Lbl_phl(pos)));
    QCOMPARE(rowText(t.board().Lbl_meriko, row), QString());
    QCOMPARE(rowText(t.board().Lbl_diafora, row), QString());
    QCOMPARE(t.state().State, StateAsk);
}

// One quotient digit from 1 to 9, with whatever mistakes come first.
void Pupil::position(int pos, int row, qint64 group, int q) {
    bool tooSmallShown = false;
    // Over a too-small display the next digit may be typed straight away, which
    // clears the display first; but when a control holds the focus (the help
    // hands it to Back) typed keys do not reach the lesson, and only Back goes on.
    const auto maybeBack = [&] {
        if (tooSmallShown && (QApplication::focusWidget() || chance(slips.back))) {
            back(pos, row);
            tooSmallShown = false;
        }
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        GO_ON(maybeBack());
        if (chance(slips.wrongZero))
            GO_ON(refusedKey(0, "a 0 where the quotient digit is not 0"));
        if (q < 9 && chance(slips.tooLarge)) {
            GO_ON(tooLargeDigit(pos, row, between(q + 1, 9)));
            tooSmallShown = false;
        } else if (q > 1 && chance(slips.tooSmall)) {
            GO_ON(tooSmallDigit(pos, row, group, between(1, q - 1)));
            tooSmallShown = true;
        }
    }
    GO_ON(maybeBack());
    GO_ON(quotientDigit(pos, q));
    GO_ON(typeNumber(q * divisor));
    GO_ON(typeNumber(group - q * divisor));
}

void Pupil::work() {
    dividend = t.shownDividend();
    const QString divisorText = t.shownDivisor();
    divisor = divisorText.toLongLong();
    exercise = dividend + " / " + divisorText;
    QVERIFY2(divisor > 0 && dividend.toLongLong() >= divisor, qPrintable(exercise));
    QVERIFY(Tutor::shown(*t.ui().Cmd_flag));
    t.click(t.ui().Cmd_flag);
    QCOMPARE(t.state().State, StateAsk);

    const int n = dividend.size();
    const int len = divisorText.size();
    int used = len;
    qint64 group = dividend.left(len).toLongLong();
    if (group < divisor) {
        // Any digit but 0 here is too large: its product is above the group.
        if (chance(slips.tooLarge))
            GO_ON(tooLargeDigit(1, 1, between(1, 9)));
        GO_ON(firstZero());
        group = group * 10 + dividend.at(used++).digitValue();
    }

    rows.clear();
    for (int pos = 1;; ++pos) {
        const int q = int(group / divisor);
        const qint64 remainder = group % divisor;
        const bool last = used == n;
        if (q == 0) {
            GO_ON(zeroDigit(pos, last));
        } else {
            GO_ON(position(pos, int(rows.size()) + 1, group, q));
            rows.append({QString::number(q * divisor), QString::number(remainder), used, used});
        }
        if (last)
            break;
        const QChar down = dividend.at(used++);
        rows.last().difference += down;
        rows.last().differenceRight = used;
        group = remainder * 10 + down.digitValue();
    }
    GO_ON(finish());
}

void Pupil::finish() {
    Board& b = t.board();
    QCOMPARE(lastCue(t), QStringLiteral("telos.wav"));
    QVERIFY(Tutor::shown(*t.ui().Cmd_start));

    const qint64 a = dividend.toLongLong();
    const QString quotient = QString::number(a / divisor);
    const qint64 remainder = a % divisor;
    for (int p = b.Lbl_phl.first; p <= b.Lbl_phl.last; ++p) {
        const bool written = p <= quotient.size();
        QCOMPARE(Tutor::shown(b.Lbl_phl(p)), written);
        if (written)
            QCOMPARE(b.Lbl_phl(p).text(), QString(quotient.at(p - 1)));
    }

    const qsizetype nonZero = quotient.size() - quotient.count(QLatin1Char('0'));
    QCOMPARE(rows.size(), nonZero);
    const int offset = 6 - int(dividend.size());
    int lowest = 0;
    for (int r = 1; r <= Board::rows; ++r) {
        int productRight = 0;
        int differenceRight = 0;
        bool productGap = false;
        bool differenceGap = false;
        const QString product = rowText(b.Lbl_meriko, r, &productRight, &productGap);
        const QString difference = rowText(b.Lbl_diafora, r, &differenceRight, &differenceGap);
        if (!difference.isEmpty())
            lowest = r;
        const bool written = r <= nonZero;
        QCOMPARE(Tutor::shown(b.Lin_afairo(r)), written);
        QCOMPARE(Tutor::shown(b.Lin_plhn(r)), written);
        if (!written) {
            QCOMPARE(product, QString());
            QCOMPARE(difference, QString());
            continue;
        }
        const Row& want = rows.at(r - 1);
        QCOMPARE(product, want.product);
        QCOMPARE(difference, want.difference);
        QVERIFY(!productGap && !differenceGap);
        // Units under units: each row ends under the dividend digit it belongs to.
        QCOMPARE(b.Lbl_meriko(Board::cellIndex(r, productRight)).x(),
                 b.Lbl_D(offset + want.productUnits).x());
        QCOMPARE(b.Lbl_diafora(Board::cellIndex(r, differenceRight)).x(),
                 b.Lbl_D(offset + want.differenceRight).x());
    }
    QVERIFY(lowest >= 1);
    QCOMPARE(reading::remainder(b).toLongLong(), remainder);
}

qint64 seedFromEnvironment() {
    bool ok = false;
    const qint64 fixed = qEnvironmentVariable("VELMORA_PUPIL_SEED").toLongLong(&ok);
    return ok ? fixed : qint64(std::random_device{}());
}

// The random panel: the dividend's option first, since its rule may move the divisor's.
void chooseDigitCounts(Tutor& t, QRadioButton* dividendOption, QRadioButton* divisorOption) {
    t.ui().MnuRandomItem->trigger();
    QVERIFY(Tutor::shown(*t.ui().Fra_pshfia));
    for (QRadioButton* option : {dividendOption, divisorOption}) {
        QVERIFY(option->isEnabled());
        t.click(option);
        QVERIFY(option->isChecked());
    }
}

} // namespace

class AutomatedPupil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void randomPairs_data();
    void randomPairs();
    void typedPairs_data();
    void typedPairs();
    void everyMistakeEverywhere_data();
    void everyMistakeEverywhere();

private:
    std::mt19937 rng;
};

void AutomatedPupil::initTestCase() {
    const qint64 seed = seedFromEnvironment();
    qInfo("pupil seed %lld (set VELMORA_PUPIL_SEED to repeat)", seed);
    rng.seed(std::mt19937::result_type(seed));
}

// clang-format off
void AutomatedPupil::randomPairs_data() {
    QTest::addColumn<int>("dividendDigits");
    QTest::addColumn<int>("divisorDigits");
    for (int dividendDigits = 2; dividendDigits <= 6; ++dividendDigits)
        for (int divisorDigits = 1; divisorDigits <= std::min(3, dividendDigits - 1);
             ++divisorDigits)
            QTest::addRow("%d by %d", dividendDigits, divisorDigits) << dividendDigits << divisorDigits;
}
// clang-format on

void AutomatedPupil::randomPairs() {
    QFETCH(int, dividendDigits);
    QFETCH(int, divisorDigits);
    Tutor t;
    chooseDigitCounts(t, t.dividendOption(dividendDigits), t.divisorOption(divisorDigits));
    if (QTest::currentTestFailed())
        return;

    const Slips slips{0.1, 0.1, 0.15, 0.15};
    for (int i = 0; i < 6; ++i) {
        t.click(t.ui().Cmd_start);
        QCOMPARE(t.shownDividend().size(), dividendDigits);
        QCOMPARE(t.shownDivisor().size(), divisorDigits);
        Pupil pupil(t, rng, slips);
        pupil.work();
        if (QTest::currentTestFailed()) {
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

void AutomatedPupil::typedPairs_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    const char* pairs[][2] = {
        // zeros in the quotient
        {"636", "6"},
        {"120", "12"},
        {"100", "7"},
        {"200000", "4"},
        {"10101", "1"},
        {"1005", "10"},
        {"90009", "9"},
        {"40803", "4"},
        // a first group smaller than the divisor
        {"108", "12"},
        {"1881", "209"},
        {"1234", "7"},
        {"10", "9"},
        // a one-digit quotient
        {"36", "12"},
        {"7", "7"},
        {"99", "12"},
        {"999", "998"},
        // nothing left over
        {"144", "12"},
        {"5535", "45"},
        // six digits
        {"987654", "3"},
        {"999999", "999"},
        {"100000", "999"},
        {"999999", "1"},
        {"123456", "789"},
    };
    for (const auto& pair : pairs)
        QTest::addRow("%s / %s", pair[0], pair[1]) << QString(pair[0]) << QString(pair[1]);
}

// Each pair three times in one window: cleanly, with some slips, with many.
void AutomatedPupil::typedPairs() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    Tutor t;
    const Slips rounds[] = {{}, {0.1, 0.1, 0.2, 0.2}, {0.4, 0.3, 0.4, 0.4}};
    for (const Slips& slips : rounds) {
        MessageBoxAnswer refusal(QStringLiteral("OK")); // a refused pair fails below, not hangs
        t.start(dividend, divisor);
        Pupil pupil(t, rng, slips);
        pupil.work();
        if (QTest::currentTestFailed()) {
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

// clang-format off
void AutomatedPupil::everyMistakeEverywhere_data() {
    QTest::addColumn<double>("wrongDigit");
    QTest::addColumn<double>("wrongZero");
    QTest::addColumn<double>("tooLarge");
    QTest::addColumn<double>("tooSmall");
    QTest::addColumn<double>("back");
    QTest::addColumn<double>("help");
    QTest::newRow("wrong product and difference digits") << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("zeros where none belong") << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("too large, then Back") << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 0.5;
    QTest::newRow("too small, then Back") << 0.0 << 0.0 << 0.0 << 1.0 << 1.0 << 0.5;
    QTest::newRow("too small, then the next digit straight away") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
}
// clang-format on

// Every possible slip of one kind at every position it fits.
void AutomatedPupil::everyMistakeEverywhere() {
    QFETCH(double, wrongDigit);
    QFETCH(double, wrongZero);
    QFETCH(double, tooLarge);
    QFETCH(double, tooSmall);
    QFETCH(double, back);
    QFETCH(double, help);
    Tutor t;
    const Slips slips{wrongDigit, wrongZero, tooLarge, tooSmall, back, help};
    const char* pairs[][2] = {{"987654", "3"}, {"1234", "7"},   {"40803", "4"},
                              {"98765", "43"}, {"1881", "209"}, {"876543", "987"}};
    for (const auto& pair : pairs) {
        MessageBoxAnswer refusal(QStringLiteral("OK"));
        t.start(pair[0], pair[1]);
        Pupil pupil(t, rng, slips);
        pupil.work();
        if (QTest::currentTestFailed()) {
            qWarning("while working %s", qPrintable(pupil.exercise));
            return;
        }
    }
}

QTEST_MAIN(AutomatedPupil)
#include "test_automated_pupil.moc"
