// SPDX-License-Identifier: GPL-3.0-or-later
// A label that fills its own background and repaints from its kept picture
// shows on the screen exactly what a plain label of the same look, filled by Qt,
// shows; and a change of look is never hidden by an old picture. Pictures are
// kept only where device pixels fall on whole logical ones: at a scale factor
// of 1.25 or 1.5 the label draws afresh each time, and still shows the same.
#include "CachedLabel.h"

#include <QBackingStore>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

class CachedLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atScaleFactor_data();
    void atScaleFactor();
    void sameAsPlainLabel_data();
    void sameAsPlainLabel();
};

namespace {

using Change = std::function<void(QLabel&)>;

QFont boardFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setColours(QLabel& label, QColor text, QColor background) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    label.setPalette(palette);
}

// The looks the board gives its labels.
void digit(QLabel& label) {
    label.setGeometry(0, 0, 17, 17);
    label.setText(QStringLiteral("8"));
    label.setFont(boardFont(16, true));
    label.setAlignment(Qt::AlignRight | Qt::AlignTop);
    setColours(label, QColor(0, 0, 255), QColor(212, 208, 200));
}

void mark(QLabel& label) {
    label.setGeometry(0, 0, 9, 17);
    label.setText(QStringLiteral("'"));
    label.setFont(boardFont(16, false));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setFrameShape(QFrame::Box);
    label.setLineWidth(1);
    setColours(label, QColor(0, 0, 0), QColor(255, 0, 0));
}

void step(QLabel& label) {
    label.setGeometry(0, 0, 233, 25);
    label.setText(QStringLiteral("2. Ρωτώ πόσες φορές χωράει"));
    QFont font = boardFont(16, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1875);
    label.setFont(font);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(label, QColor(0, 0, 0), QColor(212, 208, 200));
}

void highlight(QLabel& label) {
    label.setFrameShape(QFrame::Box);
    label.setLineWidth(1);
    setColours(label, QColor(0, 0, 0), QColor(255, 255, 255));
}

QImage screenOf(QWidget& host, QWidget& part) {
    part.repaint();
    const qreal ratio = host.devicePixelRatioF();
    QImage screen = host.screen()->grabWindow(host.winId()).toImage();
    // The offscreen platform grabs a scaled window at its size in logical pixels;
    // there its backing store, which is what it shows, stands in.
    if (screen.size() != host.size() * ratio)
        screen = *static_cast<QImage*>(host.backingStore()->paintDevice());
    const QRect r = part.geometry();
    return screen.copy(QRect(r.topLeft() * ratio, r.size() * ratio))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The scale factor is the process's own, so each row runs the comparison below
// in a process of its own at that factor, saying whether a look must be kept.
void CachedLabelTest::atScaleFactor_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<bool>("kept");
    QTest::newRow("1: kept") << "1" << true;
    QTest::newRow("1.25: drawn afresh") << "1.25" << false;
    QTest::newRow("1.5: drawn afresh") << "1.5" << false;
    QTest::newRow("2: kept") << "2" << true;
}

void CachedLabelTest::atScaleFactor() {
    QFETCH(QString, factor);
    QFETCH(bool, kept);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    environment.insert(QStringLiteral("CACHED_LABEL_KEPT"), kept ? "1" : "0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sameAsPlainLabel")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray said = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, said.constData());
    QVERIFY2(said.contains(", 0 failed, 0 skipped"), said.constData());
}

void CachedLabelTest::sameAsPlainLabel_data() {
    QTest::addColumn<Change>("look");
    QTest::addColumn<Change>("change");
    // clang-format off
    QTest::newRow("digit, another digit") << Change(digit) << Change([](QLabel& l) { l.setText(QStringLiteral("3")); });
    QTest::newRow("digit, another colour") << Change(digit) << Change([](QLabel& l) { setColours(l, QColor(255, 0, 0), QColor(212, 208, 200)); });
    QTest::newRow("mark, no text") << Change(mark) << Change([](QLabel& l) { l.setText(QString()); });
    QTest::newRow("step, highlighted") << Change(step) << Change(highlight);
    QTest::newRow("step, wider") << Change(step) << Change([](QLabel& l) { l.resize(240, 25); });
    QTest::newRow("digit, disabled") << Change(digit) << Change([](QLabel& l) { l.setEnabled(false); });
    // clang-format on
}

void CachedLabelTest::sameAsPlainLabel() {
    QFETCH(Change, look);
    QFETCH(Change, change);
    const QByteArray keptHere = qgetenv("CACHED_LABEL_KEPT");
    if (keptHere.isEmpty())
        QSKIP("run at each scale factor by atScaleFactor");
    const bool kept = keptHere == "1";
    QWidget host;
    host.resize(300, 100);
    auto* cached = new CachedLabel(QString(), &host);
    auto* plain = new QLabel(&host);
    // The plain label is filled by Qt, as the board's labels once were.
    plain->setAutoFillBackground(true);
    for (QLabel* label : {static_cast<QLabel*>(cached), plain})
        look(*label);
    // Where every scale factor puts it on a whole device pixel, as the first.
    plain->move(0, 48);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Kept from its first whole repaint, copied at the next.
    QCOMPARE(host.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    QCOMPARE(screenOf(host, *cached), screenOf(host, *plain));
    QCOMPARE(cached->lookKept(), kept);
    QCOMPARE(screenOf(host, *cached), screenOf(host, *plain));

    change(*cached);
    change(*plain);
    QCOMPARE(screenOf(host, *cached), screenOf(host, *plain));
    QCOMPARE(cached->lookKept(), kept);
    QCOMPARE(screenOf(host, *cached), screenOf(host, *plain));
}

QTEST_MAIN(CachedLabelTest)
#include "test_cached_label.moc"
