// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

#include <cstring>

// A library opened when it is first needed instead of linked at program start (libsndfile and
// ALSA at the first cue, libpq for a PostgreSQL store), and a table of its functions filled from
// it. The table's members are typed from the library's header (decltype(&::name)), so a call
// through the table is checked as a direct call would be.
//
// Opens soname for good (the library's objects outlive any caller) and fills a table of Calls
// through fill(table, resolve), where resolve(slot, "name") looks one name up: at the symbol
// version given, which a link against the same headers would bind, or at the default one where
// version is nullptr. Answers the table, or nullptr where the library or any one name is
// missing. Each Calls type is loaded once: callers keep the answer in a function's static.
template <typename Calls, typename Fill>
const Calls* LoadLibraryCalls(const char* soname, const char* version, Fill fill) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Calls calls{};
    bool complete = true;
    const auto resolve = [&](auto& slot, const char* name) {
        void* symbol = version ? dlvsym(library, name, version) : dlsym(library, name);
        static_assert(sizeof(slot) == sizeof(symbol));
        std::memcpy(&slot, &symbol, sizeof(slot));
        complete = complete && symbol != nullptr;
    };
    fill(calls, resolve);
    return complete ? &calls : nullptr;
}
