// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Cue files written byte by byte, for tests that need files libsndfile would
// never write: headers that lie, files with no sound after the header.
namespace wav {

constexpr int pcm = 1;

inline QByteArray littleEndian(quint64 value, int bytes) {
    QByteArray out(bytes, 0);
    for (int i = 0; i < bytes; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

// A canonical RIFF/WAVE header; every field is taken as given, however wrong.
inline QByteArray header(int formatTag, quint32 channels, quint32 rate, int bits,
                         quint64 dataBytes) {
    const quint64 blockAlign = channels * quint64(bits) / 8;
    return "RIFF" + littleEndian(qMin<quint64>(36 + dataBytes, 0xffffffff), 4) + "WAVE" + "fmt " +
           littleEndian(16, 4) + littleEndian(formatTag, 2) + littleEndian(channels, 2) +
           littleEndian(rate, 4) + littleEndian(rate * blockAlign, 4) +
           littleEndian(blockAlign, 2) + littleEndian(bits, 2) + "data" +
           littleEndian(qMin<quint64>(dataBytes, 0xffffffff), 4);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace wav
