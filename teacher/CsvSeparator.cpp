// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvSeparator.h"

#include <QSettings>
#include <QStandardPaths>

namespace CsvSeparator {

namespace {

QString path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/velmora-teacher.conf");
}

QSettings teacherSettings() {
    return {path(), QSettings::IniFormat};
}

// Null until remember() runs in this process. From then on it wins over the file, so a choice that
// could not be written still holds until the program ends.
QChar thisRun;

} // namespace

QChar fromName(const QString& name) {
    if (name == QLatin1String("comma"))
        return QLatin1Char(',');
    if (name == QLatin1String("semicolon"))
        return QLatin1Char(';');
    return {};
}

QChar remembered() {
    if (!thisRun.isNull())
        return thisRun;
    // A missing key reads as an empty string and fromName() answers null for it, as it does for an
    // unknown word, so both end as the comma.
    const QChar kept =
        fromName(teacherSettings().value(QStringLiteral("csv/separator")).toString());
    return kept.isNull() ? QLatin1Char(',') : kept;
}

bool remember(QChar separator) {
    thisRun = separator;
    QSettings settings = teacherSettings();
    settings.setValue(QStringLiteral("csv/separator"), separator == QLatin1Char(';')
                                                           ? QStringLiteral("semicolon")
                                                           : QStringLiteral("comma"));
    // Writes at once, so that status() below tells of this write; otherwise it would wait and a
    // failure would pass unseen.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString settingsPath() {
    return path();
}

} // namespace CsvSeparator
