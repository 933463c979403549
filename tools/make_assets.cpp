// SPDX-License-Identifier: GPL-3.0-or-later
// Makes Velmora's sound cues, button pictures and application icon, so they can be remade
// from code at any time.
// Usage: make_assets <output-assets-folder>
//   (writes <out>/sound/*.wav, <out>/pictures/*.png with their @2x twins and the icon under
//   <out>/icons/hicolor)

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// ---------------------------------------------------------------- sound

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// This works out at about 0.501, so after Finish the loudest sample of a cue sits at roughly half
// of full scale, well inside the clamp in WriteWav.
const double kPeak = std::pow(10.0, -6.0 / 20.0);

using Buffer = std::vector<double>;

// The rounded length here fixes the length of the cue: 0.2 s gives 4410 samples. AddNote and
// AddNoise mix into the buffer but never grow it, so whatever runs past its end is cut off.
Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

// Raised cosine from 0 to 1: smooth edges so notes neither click in nor out.
double Ramp(double x) {
    // Arguments outside 0 to 1 are normal. Callers pass elapsed time over attack time, which keeps
    // growing long after the attack, and these clamps then hold the envelope at 1.
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(kPi * x);
}

// The ratio multiplies the note's own frequency, so whole numbers give harmonics, and values such
// as 2.76 in kBell give the clashing overtones of metal.
struct Partial {
    double ratio;
    double amp;
    double decayScale; // < 1 makes this partial die sooner, as in struck bells
};

// Times are in seconds and frequencies in Hz. The cues below fill this struct by position, so
// moving a field changes every sound without a compile error. The attack, release and duration
// must be above zero because AddNote divides by them; an attack of 0 would give 0/0 on the first
// sample.
struct Note {
    double start;
    double duration;
    double freq;
    double amp;
    double attack;
    double release;
    double tau; // exponential decay time constant; 0 keeps the note sustained
    std::vector<Partial> partials;
    double glideTo = 0.0; // end frequency of a pitch bend; 0 for none
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0; // fraction of the frequency
};

// Builds the note by adding sine waves, one for each partial, onto what the buffer already holds.
// Overlapping notes therefore mix, and levels above 1 do no harm here since Finish rescales the
// whole cue.
void AddNote(Buffer& b, const Note& n) {
    const auto first = static_cast<std::size_t>(std::lround(n.start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(n.duration * kRate));
    // Each partial keeps a running phase. With a glide or vibrato the frequency changes from
    // sample to sample, and computing the sine from t and the current frequency alone would give
    // the wrong pitch.
    std::vector<double> phase(n.partials.size(), 0.0);
    for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = n.freq;
        if (n.glideTo > 0.0) {
            // The bend moves by equal pitch ratios in equal times, as the ear expects. From 480 to
            // 1440 Hz it passes about 831 Hz at half time, not 960.
            f = n.freq * std::pow(n.glideTo / n.freq, t / n.duration);
        }
        if (n.vibratoDepth > 0.0) {
            // Vibrato fades in so the held note starts steady.
            f *= 1.0 + n.vibratoDepth * Ramp(t / 0.25) * std::sin(2.0 * kPi * n.vibratoHz * t);
        }
        // The release is measured backwards from the end of the note, so the level reaches zero
        // just as the duration runs out. If attack and release overlap, the two ramps multiply.
        const double env = Ramp(t / n.attack) * Ramp((n.duration - t) / n.release);
        double s = 0.0;
        for (std::size_t k = 0; k < n.partials.size(); ++k) {
            const Partial& p = n.partials[k];
            // The phase advances before the cutoff test, so a partial that drops back under the
            // limit during a glide goes on from the right place.
            phase[k] += 2.0 * kPi * f * p.ratio / kRate;
            // The limit is 9922.5 Hz, a little under the 11025 Hz that this sample rate can carry.
            // Anything above that would fold back as a false lower tone.
            if (f * p.ratio > 0.45 * kRate) {
                continue; // keep clear of aliasing
            }
            // The time constants multiply: in Tonos, tau 0.035 with the top kBell partial's scale
            // 0.2 fades that partial with a constant of 0.007 s, while the fundamental rings five
            // times longer.
            const double decay = n.tau > 0.0 ? std::exp(-t / (n.tau * p.decayScale)) : 1.0;
            s += p.amp * decay * std::sin(phase[k]);
        }
        b[first + i] += n.amp * env * s;
    }
}

// Fixed-seed generator: the same noise on every run.
class Noise {
public:
    // A 32-bit xorshift step. The state never becomes zero when it starts non-zero, so dividing by
    // 2 to the 31st and subtracting 1 gives values strictly between -1 and 1.
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    // This must not be zero: shifting and xoring zero yields zero again, and the noise would be a
    // constant -1.
    std::uint32_t state_ = 0x9E3779B9u;
};

// Band-passed noise; the centre may glide. Zero-delay-feedback state-variable filter: stable
// at any centre frequency.
struct NoiseBurst {
    double start;
    double duration;
    // Both centres are in Hz and must lie above zero, for the ratio in the glide, and below half
    // the sample rate, where the tangent in AddNoise runs off to infinity.
    double centreFrom;
    double centreTo;
    // A higher value narrows the band and sounds more like a pitch; a lower one sounds more like
    // plain hiss. It is used as 1/q, so it cannot be zero.
    double q;
    double amp;
    double attack;
    double release;
    double tau; // 0 = no exponential decay
};

// Shapes white noise with a band-pass filter and adds it to the buffer. The generator is passed by
// reference and keeps its state, so two bursts sharing one generator get different noise.
void AddNoise(Buffer& b, const NoiseBurst& n, Noise& noise) {
    const auto first = static_cast<std::size_t>(std::lround(n.start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(n.duration * kRate));
    // These two values are the filter's memory from sample to sample. They start at rest for each
    // burst, so nothing carries over from an earlier one.
    double ic1 = 0.0;
    double ic2 = 0.0;
    const double k = 1.0 / n.q;
    for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fc = n.centreFrom * std::pow(n.centreTo / n.centreFrom, t / n.duration);
        // The tangent makes up for the frequency warping of the digital filter, so the peak falls
        // exactly on fc. For 3500 Hz, g is about 0.54. It is worked out for every sample because
        // the centre may be moving.
        const double g = std::tan(kPi * fc / kRate);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = noise.Next() - ic2;
        // v1 is the band-pass output and v2 the low-pass one. Both need the old ic1 and ic2, so
        // the memory is updated only after the two are known.
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        const double decay = n.tau > 0.0 ? std::exp(-t / n.tau) : 1.0;
        const double env = Ramp(t / n.attack) * Ramp((n.duration - t) / n.release) * decay;
        b[first + i] += n.amp * env * v1 * k; // k*v1 has unit gain at the centre
    }
}

// Fades the very ends to exact silence, then scales the peak to about -6 dBFS.
void Finish(Buffer& b) {
    // Integer division gives 44 samples for the 2 ms fade in and 132 for the 6 ms fade out. These
    // fades lie on top of each note's own envelope.
    const std::size_t in = kRate * 2 / 1000;
    const std::size_t out = kRate * 6 / 1000;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double head = static_cast<double>(i) / in;
        // Counting from size - 1 makes this exactly 0 on the last sample, so playback stops on
        // silence without a click.
        const double tail = static_cast<double>(b.size() - 1 - i) / out;
        b[i] *= Ramp(head) * Ramp(tail);
    }
    // The peak is taken after the fades, so it describes the samples that are really written.
    double peak = 0.0;
    for (double s : b) {
        peak = std::max(peak, std::abs(s));
    }
    // An all-silent buffer is left alone, which avoids dividing by zero. Since any other cue is
    // scaled to the same peak, the amp values in a recipe only set the balance within it; doubling
    // them all changes nothing in the file.
    if (peak > 0.0) {
        for (double& s : b) {
            s *= kPeak / peak;
        }
    }
}

// Writes the low byte first whatever the byte order of the machine, as WAV requires. 22050 is
// 0x5622, so in four bytes it becomes 22 56 00 00.
void PutLE(std::ofstream& f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// The buffer comes by value because Finish changes it in place; the caller's samples stay as they
// were.
bool WriteWav(const QString& path, Buffer b) {
    Finish(b);
    std::ofstream f(path.toStdString(), std::ios::binary);
    if (!f) {
        return false;
    }
    // Each sample takes two bytes, so a 0.2 s cue of 4410 samples has 8820 data bytes.
    const auto dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: of the 44-byte header 36 remain, so 8820
    // data bytes give 8856.
    PutLE(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    PutLE(f, 16, 4);        // fmt chunk size
    PutLE(f, 1, 2);         // PCM
    PutLE(f, 1, 2);         // mono
    PutLE(f, kRate, 4);     // sample rate
    // Byte rate and block align follow from one channel of two bytes. Changing the channels or the
    // sample width means changing these, dataBytes and the sample loop together.
    PutLE(f, kRate * 2, 4); // byte rate
    PutLE(f, 2, 2);         // block align
    PutLE(f, 16, 2);        // bits per sample
    f.write("data", 4);
    PutLE(f, dataBytes, 4);
    for (double s : b) {
        // The result lies within -32767 to 32767 and so fits 16 bits. The casts below pass through
        // the unsigned 16-bit type to keep the two's-complement pattern without sign extension: -1
        // is written as FF FF.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutLE(f,
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))),
              2);
    }
    return static_cast<bool>(f);
}

// Each entry is ratio, amplitude and decay scale. The upper partials die sooner than the
// fundamental, so a struck note starts bright and ends mellow.
const std::vector<Partial> kChime = {{1.0, 1.0, 1.0}, {2.0, 0.30, 0.6}, {3.0, 0.10, 0.4}};
const std::vector<Partial> kBell = {{1.0, 1.0, 1.0}, {2.76, 0.22, 0.35}, {5.40, 0.06, 0.2}};
const std::vector<Partial> kMarimba = {{1.0, 1.0, 1.0}, {4.0, 0.18, 0.3}, {2.0, 0.12, 0.6}};
// All the decay scales are 1, so the partials fade together and the tone colour stays the same for
// the whole note.
const std::vector<Partial> kSoftVoice = {{1.0, 1.0, 1.0}, {2.0, 0.28, 1.0}, {3.0, 0.10, 1.0}};
// Odd harmonics rolled off steeply: square-like but without the rasp.
const std::vector<Partial> kSoftSquare = {
    {1.0, 1.0, 1.0}, {3.0, 0.26, 1.0}, {5.0, 0.10, 1.0}, {7.0, 0.04, 1.0}, {2.0, 0.12, 1.0}};
const std::vector<Partial> kBrass = {
    {1.0, 1.0, 1.0}, {2.0, 0.50, 1.0}, {3.0, 0.30, 0.8}, {4.0, 0.16, 0.7}, {5.0, 0.08, 0.6}};

// A new step: two rising chime notes, the first still ringing under the second.
Buffer Allagi() {
    // The buffer ends with the second note, at 0.11 + 0.24 = 0.35 s. A later or longer note needs
    // a longer buffer too.
    Buffer b = Silence(0.35);
    AddNote(b, {0.00, 0.35, 783.99, 0.8, 0.006, 0.08, 0.14, kChime});
    AddNote(b, {0.11, 0.24, 1046.50, 0.8, 0.006, 0.08, 0.12, kChime});
    return b;
}

// An accent mark: one short soft bell tick.
Buffer Tonos() {
    Buffer b = Silence(0.15);
    AddNote(b, {0.0, 0.15, 1318.51, 1.0, 0.002, 0.05, 0.035, kBell});
    // Half the frequency of the note above, so it sits an octave lower and blends in, not standing
    // out as a second note.
    AddNote(b, {0.0, 0.15, 659.25, 0.35, 0.002, 0.05, 0.03, kBell}); // body of the "tock"
    return b;
}

// A quotient digit written: two bright blips with a touch of pencil scratch.
Buffer Tografo() {
    Buffer b = Silence(0.2);
    // One generator serves both scratches, so the second continues the noise sequence and does not
    // repeat the first.
    Noise noise;
    AddNote(b, {0.000, 0.10, 1567.98, 1.0, 0.002, 0.03, 0.025, kMarimba});
    AddNoise(b, {0.000, 0.03, 3500, 3500, 2.0, 0.35, 0.002, 0.01, 0.006}, noise);
    AddNote(b, {0.085, 0.115, 2093.00, 0.9, 0.002, 0.04, 0.028, kMarimba});
    AddNoise(b, {0.085, 0.03, 4000, 4000, 2.0, 0.30, 0.002, 0.01, 0.006}, noise);
    return b;
}

// A typed digit accepted: a short key click.
Buffer Type() {
    Buffer b = Silence(0.06);
    Noise noise;
    // The 0.8 ms attack is only about 18 samples long. The 2 ms fade in Finish covers it, so the
    // click starts a little softer than this value suggests.
    AddNoise(b, {0.0, 0.06, 2600, 2600, 1.5, 0.7, 0.0008, 0.02, 0.006}, noise);
    // A single partial of ratio 1 is a plain sine wave.
    AddNote(b, {0.0, 0.06, 1900, 0.5, 0.0008, 0.02, 0.010, {{1.0, 1.0, 1.0}}});
    AddNote(b, {0.0, 0.06, 320, 0.35, 0.0010, 0.02, 0.012, {{1.0, 1.0, 1.0}}});
    return b;
}

// A refused digit: two low soft buzzes, the second a little lower ("uh-uh").
Buffer Lathos() {
    Buffer b = Silence(0.3);
    AddNote(b, {0.00, 0.135, 164.81, 1.0, 0.012, 0.035, 0.15, kSoftSquare});
    // Starts 20 ms after the first buzz has ended at 0.135 s; the short silence keeps the two
    // apart.
    AddNote(b, {0.155, 0.145, 146.83, 1.0, 0.012, 0.045, 0.15, kSoftSquare});
    return b;
}

// A subtraction line drawn: a rising swish with a faint tone under it.
Buffer Line() {
    Buffer b = Silence(0.25);
    Noise noise;
    // With tau 0 there is no decay, so only the attack and release shape the swish. The centre
    // rises by equal ratios and passes about 1715 Hz at half time.
    AddNoise(b, {0.0, 0.25, 700, 4200, 3.0, 1.0, 0.07, 0.11, 0.0}, noise);
    AddNote(b, {0.0, 0.25, 480, 0.22, 0.07, 0.11, 0.0, {{1.0, 1.0, 1.0}}, 1440});
    return b;
}

// A mistake shown: a gentle descending "uh-oh".
Buffer Global() {
    Buffer b = Silence(0.5);
    AddNote(b, {0.00, 0.20, 392.00, 1.0, 0.018, 0.05, 0.5, kSoftVoice});
    // The last value bends the note from 329.63 down to 318 Hz, which gives the drooping end.
    AddNote(b, {0.21, 0.29, 329.63, 1.0, 0.018, 0.14, 0.35, kSoftVoice, 318.0});
    return b;
}

// A checked digit found right: a happy rising arpeggio.
Buffer Fora() {
    Buffer b = Silence(0.4);
    AddNote(b, {0.00, 0.16, 659.25, 0.8, 0.004, 0.05, 0.12, kMarimba});
    AddNote(b, {0.09, 0.16, 783.99, 0.8, 0.004, 0.05, 0.12, kMarimba});
    AddNote(b, {0.18, 0.22, 1046.50, 0.9, 0.004, 0.10, 0.16, kMarimba});
    return b;
}

// The exercise finished: a small fanfare up a major arpeggio to a held top note.
Buffer Telos() {
    Buffer b = Silence(1.2);
    // Notes start every 0.12 s but last 0.15 s, so each runs 0.03 s into the next and the run
    // sounds joined up.
    const double step = 0.12;
    const double notes[] = {392.00, 523.25, 659.25};
    for (int i = 0; i < 3; ++i) {
        AddNote(b, {i * step, 0.15, notes[i], 0.8, 0.015, 0.05, 0.5, kBrass});
    }
    const double held = 3 * step;
    // The held note starts at 0.36 s and fills the 0.84 s left in the buffer. The 0.0 only means
    // no bend and is there to reach the vibrato fields: 5 Hz, swinging about 3 Hz either way.
    AddNote(b, {held, 1.2 - held, 783.99, 1.0, 0.02, 0.35, 1.4, kBrass, 0.0, 5.0, 0.004});
    // A soft chord under the held note rounds off the ending.
    AddNote(b, {held, 1.2 - held, 523.25, 0.30, 0.04, 0.35, 1.0, kSoftVoice});
    AddNote(b, {held, 1.2 - held, 659.25, 0.25, 0.04, 0.35, 1.0, kSoftVoice});
    return b;
}

// ---------------------------------------------------------------- pictures

// Pictures are drawn in their 1x pixels; `scale` 2 draws the same picture with twice the
// pixels for screens of device-pixel ratio 2 (name@2x.png, which Qt picks itself).
QImage Canvas(int w, int h, int scale = 1) {
    QImage img(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn with
    // transparency around it.
    img.fill(Qt::transparent);
    return img;
}

bool SavePng(const QImage& img, const QString& path) {
    return img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG");
}

QImage Inverted(const QImage& img) {
    // In premultiplied form no colour value may exceed the alpha. Inverting half-transparent black
    // there would give 255 with alpha 128, which is not a valid pixel.
    QImage out = img.convertToFormat(QImage::Format_ARGB32); // straight alpha: invert colour only
    out.invertPixels(QImage::InvertRgb);
    return out;
}

// Scaling only where asked, so the 1x pictures stay exactly as they were drawn.
void ScaleFor(QPainter& p, int scale) {
    if (scale != 1) {
        p.scale(scale, scale);
    }
}

QFont Sans(double pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels, not points, so the screen resolution has no effect on the layout. The
    // cast drops any fraction.
    f.setPixelSize(static_cast<int>(pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Fills `area` with diagonal black stripes over white, as on a clapperboard.
void Stripes(QPainter& p, const QRectF& area) {
    // The saved state limits the clip to the stripes; the border drawn after the restore would
    // otherwise lose the outer half of its pen. The black pen and empty brush set at the end
    // remain, so callers must choose their own again.
    p.save();
    p.setClipRect(area);
    p.fillRect(area, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    const double band = 3.6;
    const double slant = area.height() * 0.8;
    // Starts one slant to the left of the area, so a stripe that only leans into the bottom corner
    // is drawn too. Each step is 7.2: 3.6 of black, then 3.6 of white left showing.
    for (double x = area.left() - slant; x < area.right() + band; x += 2 * band) {
        QPolygonF stripe;
        stripe << QPointF(x + slant, area.top()) << QPointF(x + slant + band, area.top())
               << QPointF(x + band, area.bottom()) << QPointF(x, area.bottom());
        p.drawPolygon(stripe);
    }
    p.restore();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
}

QImage Clapperboard(int scale) {
    QImage img = Canvas(34, 33, scale);
    QPainter p(&img);
    ScaleFor(p, scale);
    p.setRenderHint(QPainter::Antialiasing);

    // The half-pixel positions let a pen of width 1 cover whole pixels at 1x: an edge at 2.5 fills
    // the column from 2 to 3, with no blur.
    const QRectF body(2.5, 13.5, 29.0, 18.0);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(QColor(52, 64, 76));
    p.drawRect(body);
    Stripes(p, QRectF(2.5, 13.5, 29.0, 5.0));
    // Chalk fields on the slate.
    p.setPen(QPen(QColor(200, 208, 216), 1.0));
    p.drawLine(QPointF(6, 23.5), QPointF(28, 23.5));
    p.drawLine(QPointF(6, 27.5), QPointF(28, 27.5));
    p.drawLine(QPointF(17.5, 23.5), QPointF(17.5, 27.5));

    // The hinged arm, lifted open about its left end.
    p.save();
    // Moving the origin to the hinge first makes the rotation turn about the arm's left end. As y
    // points down, the negative angle lifts the free end, by about 8 pixels over the length of 29.
    p.translate(2.5, 12.5);
    p.rotate(-16.0);
    Stripes(p, QRectF(0.0, -5.0, 29.0, 5.0));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QPointF(3.5, 12.8), 1.4, 1.4);
    return img;
}

QImage RacingFlag(int scale) {
    QImage img = Canvas(31, 32, scale);
    QPainter p(&img);
    ScaleFor(p, scale);
    p.setRenderHint(QPainter::Antialiasing);

    // Pole with a knob.
    p.setPen(QPen(QColor(60, 40, 20), 1.0));
    p.setBrush(QColor(140, 95, 50));
    p.drawRect(QRectF(2.5, 3.5, 2.0, 28.0));
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QPointF(3.5, 2.8), 2.2, 2.2);

    // Waving chequered cloth: 6 x 4 cells, each edge bent by a sine wave.
    const double x0 = 4.5;
    const double x1 = 29.5;
    const double y0 = 5.0;
    const double cell = 4.0;
    const int cols = 6;
    const int rows = 4;
    // Maps cell coordinates to the canvas, with one full sine wave across the cloth. The outline
    // and the squares both go through it, so their edges agree; fractions of a cell are allowed.
    auto at = [&](double col, double row) {
        const double x = x0 + (x1 - x0) * col / cols;
        const double u = col / cols;
        return QPointF(x, y0 + row * cell + 1.8 * std::sin(u * 2.0 * kPi));
    };
    QPolygonF outline;
    // Quarter-cell steps give 25 points along the top edge, and the next loop adds 25 back along
    // the bottom, which makes one closed shape.
    for (int c = 0; c <= cols * 4; ++c) {
        outline << at(c / 4.0, 0);
    }
    for (int c = cols * 4; c >= 0; --c) {
        outline << at(c / 4.0, rows);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.setBrush(QColor(15, 15, 15));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Only cells with an even sum are painted dark, starting at the top corner by the
            // pole. The light cells are the white cloth showing through.
            if ((r + c) % 2 != 0) {
                continue;
            }
            QPolygonF sq;
            for (int s = 0; s <= 4; ++s) {
                sq << at(c + s / 4.0, r);
            }
            for (int s = 4; s >= 0; --s) {
                sq << at(c + s / 4.0, r + 1);
            }
            p.drawPolygon(sq);
        }
    }
    // The outline comes last, because the dark squares would cover its inner half.
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline);
    return img;
}

QImage PointingHand(int scale) {
    QImage img = Canvas(35, 19, scale);
    QPainter p(&img);
    ScaleFor(p, scale);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skin(250, 214, 170);
    const QColor line(90, 55, 25);
    const QPen pen(line, 1.0);

    // Cuff at the wrist.
    p.setPen(pen);
    p.setBrush(QColor(90, 140, 210));
    p.drawRoundedRect(QRectF(29.5, 3.5, 4.5, 13.0), 1.0, 1.0);

    // Index finger and the back of the hand as one outline.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(0.5, 2.5, 20.0, 5.5), 2.75, 2.75);
    QPainterPath palm;
    palm.addRoundedRect(QRectF(14.5, 1.5, 16.0, 16.0), 4.0, 4.0);
    // Joining the two shapes leaves only the outer contour, so no line is drawn across the place
    // where the finger meets the hand.
    hand = hand.united(palm);
    p.setBrush(skin);
    p.drawPath(hand);

    // Three curled fingers folded under the index finger.
    for (int i = 0; i < 3; ++i) {
        p.drawRoundedRect(QRectF(11.5 + i * 0.8, 7.5 + i * 3.2, 8.0, 3.4), 1.7, 1.7);
    }
    // Thumb lying along the top, and the fingernail.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 55, 25, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17.0, 5.0), QPointF(23.5, 5.0));
    p.drawLine(QPointF(2.5, 4.0), QPointF(2.5, 6.5));
    return img;
}

QImage StopSign(int scale) {
    QImage img = Canvas(34, 35, scale);
    QPainter p(&img);
    ScaleFor(p, scale);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(17.0, 17.5);
    auto octagon = [&](double radius) {
        QPolygonF poly;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right. The
            // radius reaches to the corners, so the flat sides are nearer the centre, at radius
            // times cos 22.5 degrees.
            const double a = (22.5 + 45.0 * i) * kPi / 180.0;
            poly << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
        }
        return poly;
    };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 20, 20));
    p.drawPolygon(octagon(17.6));
    p.setBrush(Qt::white);
    p.drawPolygon(octagon(16.6));
    p.setBrush(QColor(210, 25, 30));
    p.drawPolygon(octagon(14.6));

    // The word, shrunk until it fits inside the red face.
    const QString word = QStringLiteral("STOP");
    // The red face is about 27 wide between its flat sides; taking off 5 leaves about 22 for the
    // word.
    const double room = 2.0 * 14.6 * std::cos(22.5 * kPi / 180.0) - 5.0;
    QFont f = Sans(10, true);
    f.setStretch(QFont::SemiCondensed);
    // Tries 10 down to 6 pixels. If even 6 is too wide, the loop ends and the word is drawn at 6.
    for (int size = 10; size > 5; --size) {
        f.setPixelSize(size);
        if (QFontMetricsF(f).horizontalAdvance(word) <= room) {
            break;
        }
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 34, 35), Qt::AlignCenter, word);
    return img;
}

struct TextLine {
    QString text;
    QColor colour;
    double size;
    bool bold;
    double gapBefore;
};

// Lays out the text in 1x units and lets the painter scale it, so both sizes break and shrink
// alike. It returns false if the text is too tall or the file cannot be saved. The background is
// opaque, so no alpha channel is needed.
bool About(const QString& path, int scale) {
    const int w = 327;
    const int h = 195;
    const double margin = 12.0;
    QImage img(w * scale, h * scale, QImage::Format_RGB32);
    img.fill(Qt::black);
    const QColor red(230, 40, 45);
    const QColor white(255, 255, 255);
    std::vector<TextLine> lines = {
        {QStringLiteral("Velmora"), red, 34, true, 0},
        {QStringLiteral("Δημιουργία: Ομάδα Velmora"), white, 15, false, 8},
        {QStringLiteral("Αφιερώνεται στους μαθητές"), white, 15, false, 10},
        {QStringLiteral("του Δημοτικού"), white, 15, false, 2},
        {QStringLiteral("Για παρατηρήσεις και προτάσεις:"), white, 14, false, 10},
        {QStringLiteral("velmora@example.org"), red, 15, true, 2},
    };
    // Shrink any line too wide for the margins.
    for (TextLine& l : lines) {
        // The room is 327 - 24 = 303 pixels. A line loses one pixel of size at a time and stops at
        // 8, even if it is still too wide.
        while (l.size > 8 &&
               QFontMetricsF(Sans(l.size, l.bold)).horizontalAdvance(l.text) > w - 2 * margin) {
            l.size -= 1;
        }
    }
    double total = 0.0;
    for (const TextLine& l : lines) {
        total += l.gapBefore + QFontMetricsF(Sans(l.size, l.bold)).height();
    }
    // At most 171 pixels of height are free. Refusing here makes a changed text or font show up as
    // an error and not as clipped lines.
    if (total > h - 2 * margin) {
        std::fprintf(stderr, "about.png: text is %.0f px tall, more than fits\n", total);
        return false;
    }
    QPainter p(&img);
    ScaleFor(p, scale);
    p.setRenderHint(QPainter::TextAntialiasing);
    double y = (h - total) / 2.0;
    for (const TextLine& l : lines) {
        const QFont f = Sans(l.size, l.bold);
        const QFontMetricsF fm(f);
        y += l.gapBefore;
        p.setFont(f);
        p.setPen(l.colour);
        // drawText takes the baseline, while y is the top of the line, hence the added ascent.
        p.drawText(QPointF((w - fm.horizontalAdvance(l.text)) / 2.0, y + fm.ascent()), l.text);
        y += fm.height();
    }
    // The painter must let go of the image before it is saved.
    p.end();
    return img.save(path, "PNG");
}

// ---------------------------------------------------------------- application icon

// One drawing, written both as SVG and as PNGs, so the sizes never drift apart.
struct IconShape {
    QPainterPath path;
    // An invalid colour means no fill, as for the cloth's outline in IconShapes.
    QColor fill;
    QColor stroke; // invalid for none
    double strokeWidth = 0.0;
};

// The icon shapes are drawn in a square of this side. WriteIconSvg has the same 256 in its header
// text, so the two must change together.
constexpr double kIconSide = 256.0;

// The order of the list is the painting order: later shapes cover earlier ones, both in the SVG
// and in the PNGs.
std::vector<IconShape> IconShapes() {
    std::vector<IconShape> shapes;
    auto add = [&](const QPainterPath& path, QColor fill, QColor stroke = QColor(),
                   double width = 0.0) {
        shapes.push_back({path, fill, stroke, width});
    };

    QPainterPath tile;
    tile.addRoundedRect(QRectF(12, 12, 232, 232), 44, 44);
    // The stroke lies half outside the path, so the tile from 12 to 244 paints from 9 to 247 and
    // stays within the 256 square.
    add(tile, QColor(58, 124, 200), QColor(32, 84, 150), 6.0);

    // Pole and knob.
    QPainterPath pole;
    pole.addRoundedRect(QRectF(50, 42, 14, 178), 5, 5);
    add(pole, QColor(140, 95, 50), QColor(70, 45, 20), 3.0);
    QPainterPath knob;
    knob.addEllipse(QPointF(57, 40), 12, 12);
    add(knob, QColor(236, 186, 44), QColor(120, 85, 15), 3.0);

    // Waving chequered cloth, 5 x 3 cells, each edge bent by the same sine wave.
    const double x0 = 64;
    const double x1 = 214;
    const double y0 = 54;
    const double cell = 30;
    const int cols = 5;
    const int rows = 3;
    auto at = [&](double col, double row) {
        const double u = col / cols;
        return QPointF(x0 + (x1 - x0) * u, y0 + row * cell + 10.0 * std::sin(u * 2.0 * kPi));
    };
    // Builds a piece of cloth between two cell corners, going along the upper edge and back along
    // the lower one.
    auto patch = [&](double c0, double r0, double c1, double r1) {
        QPolygonF poly;
        // Six steps a cell: 30 for the whole cloth and 6 for one square, so the squares share
        // their points with the cloth and no gaps appear along the waves.
        const int steps = static_cast<int>(std::lround((c1 - c0) * 6));
        for (int s = 0; s <= steps; ++s)
            poly << at(c0 + (c1 - c0) * s / steps, r0);
        for (int s = steps; s >= 0; --s)
            poly << at(c0 + (c1 - c0) * s / steps, r1);
        // addPolygon does not close the path by itself. Without the repeated point, the painted
        // outline would lack its left side.
        poly << poly.first();
        QPainterPath path;
        path.addPolygon(poly);
        return path;
    };
    add(patch(0, 0, cols, rows), Qt::white);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r + c) % 2 == 0)
                add(patch(c, r, c + 1, r + 1), QColor(20, 20, 20));
    add(patch(0, 0, cols, rows), QColor(), QColor(20, 20, 20), 4.0);

    // The division sign on a round badge.
    const QPointF centre(170, 176);
    QPainterPath badge;
    badge.addEllipse(centre, 56, 56);
    add(badge, QColor(214, 40, 46), Qt::white, 8.0);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(centre.x() - 34, centre.y() - 7, 68, 14), 7, 7);
    add(bar, Qt::white);
    for (double dy : {-25.0, 25.0}) {
        QPainterPath dot;
        dot.addEllipse(centre + QPointF(0, dy), 10, 10);
        add(dot, Qt::white);
    }
    return shapes;
}

// The teacher's program: a green board with the class's bars rising, a line
// over them, and the same division badge as the tutor's.
std::vector<IconShape> TeacherIconShapes() {
    std::vector<IconShape> shapes;
    auto add = [&](const QPainterPath& path, QColor fill, QColor stroke = QColor(),
                   double width = 0.0) {
        shapes.push_back({path, fill, stroke, width});
    };
    QPainterPath tile;
    tile.addRoundedRect(QRectF(12, 12, 232, 232), 44, 44);
    add(tile, QColor(38, 110, 72), QColor(20, 70, 44), 6.0);
    QPainterPath axis;
    axis.addRoundedRect(QRectF(44, 44, 8, 160), 4, 4);
    axis.addRoundedRect(QRectF(44, 196, 168, 8), 4, 4);
    add(axis, QColor(240, 240, 230));
    const double heights[] = {40, 72, 58, 104};
    const QColor colours[] = {QColor(236, 186, 44), QColor(240, 240, 230), QColor(236, 186, 44),
                              QColor(240, 240, 230)};
    for (int i = 0; i < 4; ++i) {
        QPainterPath bar;
        // Each bar grows upwards from y 192, just above the axis at 196. The last has height 104,
        // so its top is at 88. A step of 30 with a width of 22 leaves gaps of 8.
        bar.addRoundedRect(QRectF(66 + i * 30, 192 - heights[i], 22, heights[i]), 4, 4);
        add(bar, colours[i]);
    }
    QPainterPath line;
    line.moveTo(62, 120);
    line.lineTo(104, 96);
    line.lineTo(134, 104);
    line.lineTo(176, 62);
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroker turns the open line into the outline of a band 9 wide, which can then be filled
    // like the other shapes.
    add(stroker.createStroke(line), QColor(120, 200, 250));
    const QPointF centre(186, 186);
    QPainterPath badge;
    badge.addEllipse(centre, 46, 46);
    add(badge, QColor(214, 40, 46), Qt::white, 7.0);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(centre.x() - 28, centre.y() - 6, 56, 12), 6, 6);
    add(bar, Qt::white);
    for (double dy : {-21.0, 21.0}) {
        QPainterPath dot;
        dot.addEllipse(centre + QPointF(0, dy), 8.5, 8.5);
        add(dot, Qt::white);
    }
    return shapes;
}

// The name holds red, green and blue only, such as #3a7cc8 for 58, 124, 200. Transparency would be
// lost, so icon colours have to be opaque.
QString SvgColour(const QColor& c) {
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

QString SvgPathData(const QPainterPath& path) {
    QString d;
    // QString::number writes a decimal point in every locale, as SVG needs.
    auto num = [](double v) { return QString::number(v, 'f', 2); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements: the first control point in e, then the
            // second one and the end point. The loop skips those two after writing them.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
            i += 2;
        }
    }
    return d + QStringLiteral("Z");
}

bool WriteIconSvg(const std::vector<IconShape>& shapes, const QString& path) {
    QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                       "viewBox=\"0 0 256 256\">\n");
    for (const IconShape& s : shapes) {
        svg += QStringLiteral("  <path d=\"%1\" fill=\"%2\"")
                   .arg(SvgPathData(s.path), SvgColour(s.fill));
        if (s.stroke.isValid())
            svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\"")
                       .arg(SvgColour(s.stroke))
                       .arg(s.strokeWidth);
        svg += QStringLiteral("/>\n");
    }
    svg += QStringLiteral("</svg>\n");
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    const QByteArray bytes = svg.toUtf8();
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
}

QImage IconImage(const std::vector<IconShape>& shapes, int size) {
    QImage img = Canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing from the shapes at each size keeps the edges sharp. At 16 pixels the factor is
    // 0.0625, so the tile's stroke of 6 becomes 0.375 pixel.
    p.scale(size / kIconSide, size / kIconSide);
    for (const IconShape& s : shapes) {
        // The painter keeps its last brush and pen, so each shape sets both, even when it has
        // none.
        p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
        p.setPen(s.stroke.isValid()
                     ? QPen(s.stroke, s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                     : QPen(Qt::NoPen));
        p.drawPath(s.path);
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Pictures need fonts but no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // This has to happen before QGuiApplication is created, since that is when the platform
        // plugin is chosen. A value set by the user is respected.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication, which removes the arguments it knows from argc and argv.
    // Wrong usage exits with 2, and other failures with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets <output-assets-folder>\n");
        return 2;
    }
    // Qt replaces a missing font without a word. Asking for the family really found stops the run
    // before the words are drawn with other shapes and widths.
    const QString family = QFontInfo(Sans(12, false)).family();
    if (!family.startsWith(QStringLiteral("DejaVu Sans"))) {
        std::fprintf(stderr, "DejaVu Sans is missing (got %s)\n", qPrintable(family));
        return 1;
    }

    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString soundDir = out.filePath(QStringLiteral("sound"));
    const QString pictureDir = out.filePath(QStringLiteral("pictures"));
    // mkpath creates missing parents and also succeeds when the folder exists, so the program can
    // run again over its earlier output.
    if (!QDir().mkpath(soundDir) || !QDir().mkpath(pictureDir)) {
        std::fprintf(stderr, "cannot create folders under %s\n", argv[1]);
        return 1;
    }

    // A failed file only clears this flag. The rest are still attempted, and the exit code reports
    // the failure at the end.
    bool ok = true;
    auto sound = [&](const char* name, const Buffer& b) {
        const QString path = QDir(soundDir).filePath(QString::fromLatin1(name));
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok = false;
        }
    };
    sound("allagi.wav", Allagi());
    sound("tonos.wav", Tonos());
    sound("tografo.wav", Tografo());
    sound("type.wav", Type());
    sound("lathos.wav", Lathos());
    sound("Line.wav", Line());
    sound("global.wav", Global());
    sound("fora.wav", Fora());
    sound("telos.wav", Telos());

    auto picture = [&](const QString& name, const QImage& img) {
        const QString path = QDir(pictureDir).filePath(name);
        if (!SavePng(img, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok = false;
        }
    };
    // Each picture at 1x and at 2x.
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        auto named = [&](const char* stem) {
            return QString::fromLatin1(stem) + suffix + QStringLiteral(".png");
        };
        // Drawn once and used twice, so the inverted picture matches the plain one pixel for
        // pixel.
        const QImage start = Clapperboard(scale);
        picture(named("start"), start);
        picture(named("start_inverted"), Inverted(start));
        const QImage flag = RacingFlag(scale);
        picture(named("flag"), flag);
        picture(named("flag_inverted"), Inverted(flag));
        picture(named("back"), PointingHand(scale));
        picture(named("stop"), StopSign(scale));
        if (!About(QDir(pictureDir).filePath(named("about")), scale)) {
            ok = false;
        }
    }
    // The two programs' icons, laid out as the hicolor theme wants them.
    const QDir icons(out.filePath(QStringLiteral("icons/hicolor")));
    const std::pair<QString, std::vector<IconShape>> programs[] = {
        {QStringLiteral("org.example.velmora"), IconShapes()},
        {QStringLiteral("org.example.velmora.teacher"), TeacherIconShapes()}};
    for (const auto& [iconName, shapes] : programs) {
        const QString scalable = icons.filePath(QStringLiteral("scalable/apps"));
        // If the folder cannot be made, the write is not tried.
        if (!QDir().mkpath(scalable) ||
            !WriteIconSvg(shapes, QDir(scalable).filePath(iconName + QStringLiteral(".svg")))) {
            std::fprintf(stderr, "cannot write the scalable icon\n");
            ok = false;
        }
        // Each size at 1x, and at 2x in the theme's "@2" folder beside it.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            for (int scale : {1, 2}) {
                // The first arg fills both %1 marks and the second fills %2, giving 16x16/apps or
                // 16x16@2/apps. The latter holds a picture of 32 by 32 pixels.
                const QString folder =
                    icons.filePath(QStringLiteral("%1x%1%2/apps")
                                       .arg(size)
                                       .arg(scale == 1 ? QString() : QStringLiteral("@2")));
                if (!QDir().mkpath(folder) ||
                    !SavePng(IconImage(shapes, size * scale),
                             QDir(folder).filePath(iconName + QStringLiteral(".png")))) {
                    std::fprintf(stderr, "cannot write the %d px icon at %dx\n", size, scale);
                    ok = false;
                }
            }
        }
    }
    return ok ? 0 : 1;
}
