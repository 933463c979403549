// SPDX-License-Identifier: GPL-3.0-or-later
// The tutor's own voice as a choice: off at start and costing nothing, greyed
// while a screen reader runs, and once speaking, told the screen reader's
// sentences though no assistive technology runs. What it says aloud, through
// speech-dispatcher, is tests/a11y/test_speak.sh's.
#include "BoardNarrator.h"
#include "Tutor.h"

#include <QSignalSpy>

#include <dlfcn.h>

class TutorVoiceChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offAndUnloadedAtStart();
    void greyedWhileAReaderRuns();
    void speakingTellsTheNotices_data();
    void speakingTellsTheNotices();
};

namespace {
bool mapped(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
} // namespace

void TutorVoiceChoice::offAndUnloadedAtStart() {
    Tutor t;
    t.begin(QStringLiteral("84"), QStringLiteral("7"));
    t.type(QStringLiteral("1"));
    QVERIFY(!t.ui().MnuSpeakItem->isChecked());
    QVERIFY(t.ui().MnuSpeechNormalItem->isChecked());
    QVERIFY(!t.ui().MnuSpeechSlowItem->isChecked());
    QVERIFY(!t.window.speaks());
    QVERIFY(!mapped("libQt6TextToSpeech.so.6"));
    QVERIFY(!mapped("velmora-voice.so"));
}

void TutorVoiceChoice::greyedWhileAReaderRuns() {
    Tutor t;
    for (QAction* item :
         {t.ui().MnuSpeakItem, t.ui().MnuSpeechSlowItem, t.ui().MnuSpeechNormalItem})
        QVERIFY(item->isEnabled());
    t.window.screenReaderRunning(true);
    for (QAction* item :
         {t.ui().MnuSpeakItem, t.ui().MnuSpeechSlowItem, t.ui().MnuSpeechNormalItem})
        QVERIFY(!item->isEnabled());
    t.window.screenReaderRunning(false);
    QVERIFY(t.ui().MnuSpeakItem->isEnabled());
}

void TutorVoiceChoice::speakingTellsTheNotices_data() {
    QTest::addColumn<bool>("speaking");
    QTest::newRow("speaking") << true;
    QTest::newRow("silent") << false;
}

// With no assistive technology here, the narrator tells only for the voice.
void TutorVoiceChoice::speakingTellsTheNotices() {
    QFETCH(bool, speaking);
    Tutor t;
    QVERIFY(!QAccessible::isActive());
    t.board().narrator().setSpeaking(speaking);
    QSignalSpy told(&t.board().narrator(), &BoardNarrator::told);
    t.begin(QStringLiteral("84"), QStringLiteral("7"));
    t.type(QStringLiteral("1"));
    const QString all = [&told] {
        QStringList texts;
        for (const QList<QVariant>& args : std::as_const(told))
            texts << args.at(0).toString();
        return texts.join(QLatin1Char('|'));
    }();
    if (!speaking) {
        QCOMPARE(all, QString());
        return;
    }
    QVERIFY2(all.contains(QStringLiteral("Πόσες φορές χωράει το 7 στο 8;")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("γράψε τις μονάδες του 7 επί 1")), qPrintable(all));
}

QTEST_MAIN(TutorVoiceChoice)
#include "test_tutor_voice.moc"
