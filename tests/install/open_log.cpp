// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program (LD_PRELOAD) to write down the WAV files it opens, one path a line,
// in the file named by OPEN_LOG. It shows where the cues really came from, whatever library
// opened them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wraps the C library's file-opening functions under their own names, so a preloaded copy is
// called first. Each wrapper hands the path to note(), which appends it to the log if isCue()
// accepts it, and then forwards the call to the real function found through next(). The caller
// gets the real function's result unchanged. A name needs at least one character before the
// extension: "a.wav" passes, ".wav" does not, and a null path counts as length 0.
bool isCue(const char* path) {
    const std::size_t n = path ? std::strlen(path) : 0;
    return n > 4 && strcasecmp(path + n - 4, ".wav") == 0;
}

// Returns quietly when OPEN_LOG is unset or the log cannot be opened, so the host program's own
// open still goes ahead.
void note(const char* path) {
    const char* log = std::getenv("OPEN_LOG");
    if (!log || !isCue(path))
        return;
    // The real open, so that writing the log is not logged.
    using Open = int (*)(const char*, int, ...);
    static const Open realOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    // O_APPEND puts each line at the current end of the file, so processes sharing one log do not
    // overwrite each other.
    const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[4096];
    // snprintf returns the length it needed, so a path too long for the buffer is dropped rather
    // than logged cut short.
    const int length = std::snprintf(line, sizeof line, "%s\n", path);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line)
        (void)!write(fd, line, static_cast<std::size_t>(length));
    close(fd);
}

// RTLD_NEXT searches the libraries after this one; a plain lookup could find the wrapper itself
// and recurse. F must match the real function's signature.
template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

// The path is noted before the real call, so an attempt that fails is logged too.
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    note(path);
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    note(path);
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

// The path is logged as given; a relative one is not joined to dir.
int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    note(path);
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    note(path);
    return next<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
}

// glibc's fortified headers can turn an open() without a mode into this call, which would
// otherwise pass by unlogged.
int __open_2(const char* path, int flags) {
    note(path);
    return next<int (*)(const char*, int)>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
    note(path);
    return next<int (*)(const char*, int)>("__open64_2")(path, flags);
}

FILE* fopen(const char* path, const char* mode) {
    note(path);
    return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    note(path);
    return next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}
}
