// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <libpq-fe.h>

// libpq, opened when a PostgreSQL store is configured instead of at program start: it brings
// TLS, Kerberos and LDAP libraries with it, which cost start-up time and several mebibytes that
// a tutor with the record off, or on a SQLite file, never needs. Qt's PostgreSQL driver loads
// the same library when it connects. The table is loaded once and kept; nullptr where libpq
// or one of its functions cannot be found. The types come from the header, so a call through
// the table is checked as a direct call would be.
struct PostgresCalls {
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQstatus) PQstatus;

    static const PostgresCalls* get();
};
