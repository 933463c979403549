// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreOpening.h"

#include "RecordSettings.h"
#include "RecordStore.h"

#include <QFileInfo>

std::unique_ptr<RecordStore> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                              QString* pupilClass) {
    RecordOptions options;
    options.recordFile = choices.recordFile;
    options.recordService = choices.recordService;
    options.className = choices.pupilClass;
    const RecordSettings settings = readRecordSettings(options);
    *pupilClass = settings.pupilClass;
    if (!settings.on()) {
        *error = settings.messages.isEmpty()
                     ? QStringLiteral("Δεν ορίστηκε αρχείο της τάξης: δώστε --record ΑΡΧΕΙΟ ή "
                                      "--record-service ΟΝΟΜΑ, ή γράψτε το στο velmora.conf.")
                     : settings.messages.join(QLatin1Char(' '));
        return nullptr;
    }
    if (settings.store == RecordSettings::Store::Sqlite &&
        !QFileInfo(settings.sqliteFile).isFile()) {
        *error = QStringLiteral("Το αρχείο της τάξης «%1» δεν υπάρχει.").arg(settings.sqliteFile);
        return nullptr;
    }
    auto store = std::make_unique<RecordStore>(QStringLiteral("velmora-teacher"));
    if (!store->open(settings)) {
        // The store's reasons end by saying the tutor goes on without the record,
        // which is not this program's case.
        *error = store->errorMessage()
                     .remove(QStringLiteral(" Το πρόγραμμα διδάσκει χωρίς να κρατά το αρχείο "
                                            "της τάξης."))
                     .trimmed();
        return nullptr;
    }
    return store;
}
