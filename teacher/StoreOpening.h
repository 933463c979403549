// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherCommandLine.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The store the tutor writes, opened for the teacher: the one the command line
// names, else the configuration's. The class of the configuration, if any,
// comes back in *configuredClass. On failure, a Greek reason in *error.
std::optional<QSqlDatabase> OpenTeacherStore(const TeacherChoices& choices, QString* error,
                                             QString* configuredClass);
