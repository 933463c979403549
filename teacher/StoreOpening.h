// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherCommandLine.h"

#include <QString>
#include <memory>

class RecordStore;

// The store the tutor writes, opened for the teacher through the record's own
// settings: the one the command line names, else the configuration's. The
// teacher's program reads a store and never makes one: a SQLite file that is
// not there is an error, not a new store. The class the command line or the
// configuration names, if any, comes back in *pupilClass. On failure, a Greek
// reason in *error.
std::unique_ptr<RecordStore> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                              QString* pupilClass);
