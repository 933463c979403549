// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostgresLibrary.h"

#include <dlfcn.h>

#include <cstring>

const PostgresCalls* PostgresCalls::get() {
    static const PostgresCalls* const calls = []() -> const PostgresCalls* {
        // Kept open for good: the driver's connections and our table outlive any caller.
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static PostgresCalls table{};
        bool complete = true;
        // libpq's names carry no symbol version.
        const auto resolve = [&](auto& slot, const char* name) {
            void* symbol = dlsym(library, name);
            static_assert(sizeof(slot) == sizeof(symbol));
            std::memcpy(&slot, &symbol, sizeof(slot));
            complete = complete && symbol != nullptr;
        };
        resolve(table.PQconninfoParse, "PQconninfoParse");
        resolve(table.PQconninfoFree, "PQconninfoFree");
        resolve(table.PQfreemem, "PQfreemem");
        resolve(table.PQstatus, "PQstatus");
        return complete ? &table : nullptr;
    }();
    return calls;
}
