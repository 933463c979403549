// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostgresLibrary.h"

#include "LibraryCalls.h"

// The static is initialised once, even when threads call together, so its result, nullptr
// included, stands for the rest of the run and callers test it first.
const PostgresCalls* PostgresCalls::get() {
    // libpq's names carry no symbol version.
    static const PostgresCalls* const calls = LoadLibraryCalls<PostgresCalls>(
        "libpq.so.5", nullptr, [](PostgresCalls& c, const auto& resolve) {
            resolve(c.PQconninfoParse, "PQconninfoParse");
            resolve(c.PQconninfoFree, "PQconninfoFree");
            resolve(c.PQfreemem, "PQfreemem");
            resolve(c.PQstatus, "PQstatus");
        });
    return calls;
}
