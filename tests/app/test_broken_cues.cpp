// SPDX-License-Identifier: GPL-3.0-or-later
// Cue files as a school machine may hold them: blocking, lying about their
// length or rate, swollen, or not sound at all. With the real sound feedback
// and no sound device, each kind is worked through one exercise: the exercise
// ends, no cue outlasts the bound, and memory stays small.
#include "Tutor.h"

#include "SoundFeedback.h"
#include "WavBytes.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <sndfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

using MakeCue = std::function<bool(const QString& path)>;

// Small enough to keep the table quick; the production bound is checked apart.
constexpr std::chrono::milliseconds kBound = 250ms;
// Room for the scheduler on a loaded machine, far below any unbounded cue.
constexpr std::chrono::milliseconds kMargin = 500ms;
constexpr qint64 kMemoryMargin = 64 << 20;
constexpr qint64 kGiB = qint64(1) << 30;

// Times every cue through the real feedback. Pauses are only counted: they are
// not what is looked at here, and waiting them out would only slow the table.
class TimedFeedback : public Feedback {
public:
    explicit TimedFeedback(SoundFeedback& sound) : sound(sound) {}

    void PlayCue(const QString& soundPath) override {
        QElapsedTimer clock;
        clock.start();
        sound.PlayCue(soundPath);
        cues.push_back(std::chrono::nanoseconds(clock.nsecsElapsed()));
    }
    void Pause(double) override {}

    SoundFeedback& sound;
    std::vector<std::chrono::nanoseconds> cues;
};

MakeCue bytes(const QByteArray& content) {
    return [content](const QString& path) { return wav::writeBytes(path, content); };
}

// The header, then zeros (silence) up to the given size without using the disk.
MakeCue sparse(const QByteArray& header, qint64 size) {
    return [header, size](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
               file.resize(size);
    };
}

// 20 ms of a soft tone, encoded by libsndfile.
MakeCue encoded(int format) {
    return [format](const QString& path) {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 22050;
        info.format = format;
        SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!file)
            return false;
        std::vector<short> samples(441);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = short((i % 50) * 200 - 5000);
        const bool ok = sf_writef_short(file, samples.data(), sf_count_t(samples.size())) ==
                        sf_count_t(samples.size());
        sf_close(file);
        return ok;
    };
}

bool makeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays, with nobody listening
    return ok;
}

// Resident memory now, and at most since the last reset, in bytes.
qint64 statusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool resetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

const char* const kCueFiles[] = {"allagi.wav", "tonos.wav",  "tografo.wav",
                                 "type.wav",   "lathos.wav", "Line.wav",
                                 "global.wav", "fora.wav",   "telos.wav"};

} // namespace

Q_DECLARE_METATYPE(MakeCue)

class BrokenCuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exerciseGoesOn_data();
    void exerciseGoesOn();
};

void BrokenCuesTest::exerciseGoesOn_data() {
    QTest::addColumn<MakeCue>("make");
    QTest::addColumn<bool>("alert"); // every cue gives the alert instead of playing

    const QByteArray shortSound(320, 0); // 20 ms at 8 kHz, mono, 16-bit
    const QByteArray valid = wav::header(wav::pcm, 1, 8000, 16, 320) + shortSound;

    QTest::newRow("FIFO") << MakeCue([](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }) << true;
    QTest::newRow("directory") << MakeCue([](const QString& path) { return QDir().mkdir(path); })
                               << true;
    QTest::newRow("socket") << MakeCue(makeSocket) << true;
    QTest::newRow("symlink loop") << MakeCue([](const QString& path) {
        return QFile::link(path + ".loop", path) && QFile::link(path, path + ".loop");
    }) << true;
    QTest::newRow("dangling symlink")
        << MakeCue([](const QString& path) { return QFile::link(path + ".gone", path); }) << true;
    QTest::newRow("/dev/zero") << MakeCue([](const QString& path) {
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }) << true;
    QTest::newRow("empty file") << bytes({}) << true;
    QTest::newRow("truncated header") << bytes(valid.left(22)) << true;
    QTest::newRow("truncated data chunk")
        << bytes(wav::header(wav::pcm, 1, 8000, 16, 16000) + shortSound) << false;
    QTest::newRow("header claiming 4 GiB")
        << bytes(wav::header(wav::pcm, 1, 8000, 16, 4 * quint64(kGiB)) + shortSound) << false;
    // 160 frames at 1 Hz: over two and a half minutes.
    QTest::newRow("1 Hz rate") << bytes(wav::header(wav::pcm, 1, 1, 16, 320) + shortSound) << false;
    // Half a second of frames at this rate, but a gigabyte to decode.
    QTest::newRow("2^31-1 Hz rate")
        << sparse(wav::header(wav::pcm, 1, 0x7fffffff, 16, kGiB - 44), kGiB) << false;
    QTest::newRow("0 channels") << bytes(wav::header(wav::pcm, 0, 8000, 16, 320) + shortSound)
                                << true;
    QTest::newRow("65535 channels")
        << bytes(wav::header(wav::pcm, 65535, 8000, 16, 320) + shortSound) << true;
    // 18 hours at 8 kHz.
    QTest::newRow("1 GiB of silence, sparse")
        << sparse(wav::header(wav::pcm, 1, 8000, 16, kGiB - 44), kGiB) << false;
    QTest::newRow("MP3 named .wav") << encoded(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << false;
    QTest::newRow("OGG named .wav") << encoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS) << false;
    QTest::newRow("8-bit") << encoded(SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << false;
    QTest::newRow("24-bit") << encoded(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << false;
    QTest::newRow("float") << encoded(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << false;
}

void BrokenCuesTest::exerciseGoesOn() {
    QFETCH(MakeCue, make);
    QFETCH(bool, alert);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sound")));
    for (const char* name : kCueFiles)
        QVERIFY2(make(dir.filePath(QStringLiteral("sound/") + QLatin1String(name))), name);

    const QString original = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SoundFeedback sound(kBound);
    TimedFeedback timed(sound);
    MainWindow window(timed);
    QDir::setCurrent(original);
    window.show();
    const qint64 residentBefore = statusBytes("VmRSS:");
    QVERIFY(residentBefore > 0);
    QVERIFY(resetPeakMemory());

    // 7 / 7 with one wrong product digit on the way: nine cues of eight kinds.
    window.elements().Txt_deos->setText("7");
    window.elements().Txt_dhs->setText("7");
    QTest::mouseClick(window.elements().Cmd_start, Qt::LeftButton);
    QTest::mouseClick(window.elements().Cmd_flag, Qt::LeftButton);
    for (Qt::Key key : {Qt::Key_1, Qt::Key_5, Qt::Key_7, Qt::Key_0})
        QTest::keyClick(&window, key, Qt::KeypadModifier);

    QVERIFY(Tutor::shown(*window.elements().Cmd_start));
    QCOMPARE(window.board().Lbl_phl(1).text(), "1");
    QVERIFY(Tutor::shown(window.board().Lbl_diafora(7)));
    QCOMPARE(timed.cues.size(), std::size_t(9));
    QCOMPARE(sound.alerts(), alert ? 9 : 0);
    for (std::chrono::nanoseconds cue : timed.cues)
        QVERIFY2(cue <= kBound + kMargin,
                 qPrintable(QStringLiteral("a cue lasted %1 ms")
                                .arg(std::chrono::duration<double, std::milli>(cue).count())));
    const qint64 peak = statusBytes("VmHWM:");
    QVERIFY2(peak - residentBefore < kMemoryMargin,
             qPrintable(QStringLiteral("resident memory rose by %1 MiB")
                            .arg(double(peak - residentBefore) / (1 << 20))));
    qInfo("longest cue %.0f ms, peak resident memory %+.1f MiB",
          std::chrono::duration<double, std::milli>(
              *std::max_element(timed.cues.begin(), timed.cues.end()))
              .count(),
          double(peak - residentBefore) / (1 << 20));
}

QTEST_MAIN(BrokenCuesTest)
#include "test_broken_cues.moc"
