// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioLibraries.h"
#include "SoundFeedback.h"
#include "WavBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the process has a library of that name mapped (the file behind it may carry a longer
// version).
bool Mapped(const char* fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray("/") + fileName;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains(wanted))
            return true;
    return false;
}

// What a call writes to stderr, taken from the descriptor itself, as a library writes it.
template <typename Call> QByteArray StderrOf(Call call) {
    QTemporaryFile capture;
    if (!capture.open())
        return "no file to capture stderr in";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

// Writes a sine tone; returns false if libsndfile refuses.
bool WriteTone(const QString& path, int format, int channels, int rate, sf_count_t frames) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<short>(8000 * std::sin(i / channels * 2 * std::numbers::pi * 440 / rate));
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    return ok;
}

// Reads what the device writes into the FIFO until the device is done with every cue and
// nothing more comes, or for five seconds at most; returns the bytes read.
qint64 Drain(int fifo, const SoundFeedback& fb) {
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    qint64 total = 0;
    while (Clock::now() < giveUp) {
        pollfd ready{fifo, POLLIN, 0};
        ::poll(&ready, 1, 50);
        char buffer[4096];
        const ssize_t got = ::read(fifo, buffer, sizeof buffer);
        if (got > 0)
            total += got;
        else if (fb.deviceIdle())
            break;
    }
    return total;
}

} // namespace

// The cues need a QApplication for QApplication::beep().
class SoundFeedbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void alsaIsOpenedByTheFirstCueThatPlays();
    void unplayableFileReturnsWithoutWaitingOutAnyLength();
    void validCueLastsAtLeastItsLength_data();
    void validCueLastsAtLeastItsLength();
    void productionBoundCutsNoRealCue();
    void pauseNeverEndsEarly();
    void deviceThatHangsHoldsTheLessonOnceAndIsUsedAgainWhenItAnswers();

private:
    bool alsaMappedAtStart = true;
};

// libsndfile is linked into this test for WriteTone; ALSA is not, so it shows the lazy open.
void SoundFeedbackTest::initTestCase() {
    alsaMappedAtStart = Mapped("libasound.so.2");
}

// Without ALSA, or with one of its functions not found, every cue would still last its length,
// only in silence (without libsndfile no cue can be read, and each gives the alert). Where the
// device cannot be opened (as on a machine without sound), ALSA would print its failures unless
// its error handler is set as it is loaded.
void SoundFeedbackTest::alsaIsOpenedByTheFirstCueThatPlays() {
    QVERIFY2(!alsaMappedAtStart, "ALSA was loaded before any cue");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("tone.wav");
    QVERIFY(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 400));
    SoundFeedback fb;
    QCOMPARE(StderrOf([&] { fb.PlayCue(path); }), QByteArray());
    QCOMPARE(fb.alerts(), 0);
    QVERIFY(Mapped("libasound.so.2"));
    QVERIFY(AlsaCalls::get());
    QVERIFY(SndfileCalls::get());
}

void SoundFeedbackTest::unplayableFileReturnsWithoutWaitingOutAnyLength() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) & 0xff));
    // A header announcing 60 s of 8 kHz mono 16-bit audio, with no audio after it.
    const QByteArray headerOnly = wav::header(wav::pcm, 1, 8000, 16, 60 * 8000 * 2);
    QVERIFY(wav::writeBytes(dir.filePath("garbage.wav"), garbage));
    QVERIFY(wav::writeBytes(dir.filePath("empty.wav"), QByteArray()));
    QVERIFY(wav::writeBytes(dir.filePath("headeronly.wav"), headerOnly));

    SoundFeedback fb;
    for (const char* name : {"missing.wav", "garbage.wav", "empty.wav", "headeronly.wav"}) {
        const Clock::time_point start = Clock::now();
        fb.PlayCue(dir.filePath(name));
        // Far below the 60 s the header-only file claims: a bad file beeps, it is not waited out.
        QVERIFY2(SecondsSince(start) < 10.0, name);
    }
    QCOMPARE(fb.alerts(), 4);
}

// The stereo rows would end early if the length were taken from samples, not frames.
// clang-format off
void SoundFeedbackTest::validCueLastsAtLeastItsLength_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("mono16.wav")   << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 1 << 8000  << 2400;
    QTest::newRow("stereo16.wav") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 2 << 44100 << 8820;
    QTest::newRow("stereoU8.wav") << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 2 << 22050 << 4410;
}
// clang-format on

void SoundFeedbackTest::validCueLastsAtLeastItsLength() {
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SoundFeedback fb;
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(WriteTone(path, format, channels, rate, frames));
    const double length = static_cast<double>(frames) / rate;
    const Clock::time_point start = Clock::now();
    fb.PlayCue(path);
    QVERIFY(SecondsSince(start) >= length);
    QCOMPARE(fb.alerts(), 0);
}

// Checked on the computed length rather than by waiting the bound out.
void SoundFeedbackTest::productionBoundCutsNoRealCue() {
    const SoundFeedback fb;
    const auto seconds = [](std::chrono::nanoseconds d) {
        return std::chrono::duration<double>(d).count();
    };
    const QDir sounds(QStringLiteral(VELMORA_SOUND_DIR));
    const QStringList cues = sounds.entryList({QStringLiteral("*.wav")}, QDir::Files);
    QCOMPARE(cues.size(), 9);
    for (const QString& name : cues) {
        SF_INFO info{};
        SNDFILE* file =
            sf_open(QFile::encodeName(sounds.filePath(name)).constData(), SFM_READ, &info);
        QVERIFY2(file, qPrintable(name));
        sf_close(file);
        QVERIFY2(std::abs(seconds(fb.playedLength(info.frames, info.samplerate)) -
                          static_cast<double>(info.frames) / info.samplerate) < 1e-6,
                 qPrintable(name));
    }
    // Two hours claimed at 1 Hz, and a terabyte of frames at the highest rate.
    QCOMPARE(fb.playedLength(7200, 1), SoundFeedback::defaultCueBound);
    QCOMPARE(fb.playedLength(1LL << 40, 0x7fffffff), SoundFeedback::defaultCueBound);
    QCOMPARE(SoundFeedback(std::chrono::milliseconds(250)).playedLength(7200, 1),
             std::chrono::milliseconds(250));
}

void SoundFeedbackTest::pauseNeverEndsEarly() {
    SoundFeedback fb;
    for (double days : {5e-07, 1e-05, 1e-07}) {
        const Clock::time_point start = Clock::now();
        fb.Pause(days);
        QVERIFY2(SecondsSince(start) >= days * 86400, qPrintable(QString::number(days)));
    }
}

// ALSA's file plugin into a FIFO opens it as the device opens, and blocks there until the FIFO
// has a reader: a device that hangs in a call no timeout reaches. Last, since the sound thread
// of its last cue stays in that call until the process ends.
void SoundFeedbackTest::deviceThatHangsHoldsTheLessonOnceAndIsUsedAgainWhenItAnswers() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath("device");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString config = dir.filePath("asound.conf");
    QVERIFY(wav::writeBytes(config, QStringLiteral("pcm.!default {\n"
                                                   "    type file\n"
                                                   "    slave.pcm { type null }\n"
                                                   "    file \"%1\"\n"
                                                   "    format raw\n"
                                                   "}\n")
                                        .arg(fifo)
                                        .toUtf8()));
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));
    const QString path = dir.filePath("tone.wav");
    constexpr int kFrames = 1600; // 0.2 s, 3200 bytes
    QVERIFY(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, kFrames));
    constexpr double kLength = 0.2;
    const double bound =
        kLength + std::chrono::duration<double>(SoundFeedback::deviceAllowance).count();

    auto fb = std::make_unique<SoundFeedback>();
    // Nobody reads: the first cue waits its length and the allowance, the next two only their
    // length, in silence.
    Clock::time_point start = Clock::now();
    for (int cue = 0; cue < 3; ++cue)
        fb->PlayCue(path);
    double took = SecondsSince(start);
    QVERIFY2(took >= 3 * kLength && took < 3 * bound + 0.5, qPrintable(QString::number(took)));
    QCOMPARE(fb->unanswered(), 1);
    QCOMPARE(fb->silent(), 2);
    QCOMPARE(fb->alerts(), 0);
    QVERIFY(!fb->deviceIdle());

    // A reader comes: the device takes the first cue whole, and the next cue is played again.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QCOMPARE(Drain(reader, *fb), qint64(2 * kFrames));
    QVERIFY(fb->deviceIdle());
    start = Clock::now();
    fb->PlayCue(path);
    took = SecondsSince(start);
    QVERIFY2(took >= kLength && took < bound + 0.5, qPrintable(QString::number(took)));
    QCOMPARE(Drain(reader, *fb), qint64(2 * kFrames));
    QCOMPARE(fb->unanswered(), 1);
    QCOMPARE(fb->silent(), 2);

    // The reader goes: the device hangs again, and the feedback still ends within a second.
    ::close(reader);
    fb->PlayCue(path);
    QCOMPARE(fb->unanswered(), 2);
    start = Clock::now();
    fb.reset();
    took = SecondsSince(start);
    QVERIFY2(took < 1.0, qPrintable(QString::number(took)));
    qunsetenv("ALSA_CONFIG_PATH");
}

QTEST_MAIN(SoundFeedbackTest)
#include "test_sound_feedback.moc"
