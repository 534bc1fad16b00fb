// Preloaded into a test process: reads of one file go wrong once that file has been opened a
// chosen number of times. They fail with EIO from a chosen byte offset on, as on a failing USB
// stick; or each takes a while, as on a slow share; or they block, as on a share that has
// gone, until the test lets them go.
//   SORIMBEL_FAULT_FILE         the path, exactly as the program opens it
//   SORIMBEL_FAULT_FROM_OPEN    the first open whose reads go wrong, counting from 1 (default
//                               1); every later open too: a dying stick stays dead
//   SORIMBEL_FAULT_OFFSET       the first byte that cannot be read (default 0, and no EIO at
//                               all when only SLEEP_MS or BLOCK is set)
//   SORIMBEL_FAULT_SLEEP_MS     every read sleeps this long first
//   SORIMBEL_FAULT_BLOCK        when set, every read waits first while the gate is shut; it
//                               starts shut, and the test opens and shuts it with
//                               sorimbel_fault_gate()
// The variables are read at each open, so a test may set them while it runs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFd = 4096 };

// Per descriptor: the first failing offset plus one, or 0 when its reads are left alone.
static _Atomic long long failing_from[kMaxFd];
// Per descriptor: how long each read sleeps, and whether it waits at the gate.
static atomic_int sleep_ms[kMaxFd];
static atomic_int gated[kMaxFd];
static atomic_int gate_open;
static atomic_int opens;

static void* Next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

static void Track(int fd, const char* path) {
    if (fd < 0 || fd >= kMaxFd) {
        return;
    }
    atomic_store(&failing_from[fd], 0);
    atomic_store(&sleep_ms[fd], 0);
    atomic_store(&gated[fd], 0);
    const char* target = getenv("SORIMBEL_FAULT_FILE");
    if (target == NULL || path == NULL || strcmp(path, target) != 0) {
        return;
    }
    const int number = atomic_fetch_add(&opens, 1) + 1;
    const char* from_open = getenv("SORIMBEL_FAULT_FROM_OPEN");
    const char* offset = getenv("SORIMBEL_FAULT_OFFSET");
    const char* sleep = getenv("SORIMBEL_FAULT_SLEEP_MS");
    const char* block = getenv("SORIMBEL_FAULT_BLOCK");
    if (number < (from_open ? atoi(from_open) : 1)) {
        return;
    }
    if (offset != NULL || (sleep == NULL && block == NULL)) {
        atomic_store(&failing_from[fd], (offset ? atoll(offset) : 0) + 1);
    }
    atomic_store(&sleep_ms[fd], sleep ? atoi(sleep) : 0);
    atomic_store(&gated[fd], block != NULL);
}

static void Pause(int ms) {
    const struct timespec pause = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

/// What a read of `fd` goes through before it is made: its sleep, then the gate.
static void Delay(int fd) {
    if (fd < 0 || fd >= kMaxFd) {
        return;
    }
    const int ms = atomic_load(&sleep_ms[fd]);
    if (ms > 0) {
        Pause(ms);
    }
    while (atomic_load(&gated[fd]) && !atomic_load(&gate_open)) {
        Pause(1);
    }
}

/// Opens (1) or shuts (0) the gate at which the reads of SORIMBEL_FAULT_BLOCK wait.
void sorimbel_fault_gate(int open) {
    atomic_store(&gate_open, open);
}

// How many of `count` bytes at `offset` can be read; -1 (errno EIO) when none can.
static ssize_t Allowed(int fd, off_t offset, size_t count) {
    if (fd < 0 || fd >= kMaxFd) {
        return (ssize_t)count;
    }
    const long long from = atomic_load(&failing_from[fd]) - 1;
    if (from < 0) {
        return (ssize_t)count;
    }
    if (offset >= from) {
        errno = EIO;
        return -1;
    }
    // A read across the bad spot comes back short, as the kernel's does.
    return (ssize_t)((long long)count < from - offset ? (long long)count : from - offset);
}

/// How many times the file has been opened; also tells a test that the shim is loaded.
int sorimbel_fault_opens(void) {
    return atomic_load(&opens);
}

static mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static int (*next)(const char*, int, ...);
    if (!next) next = Next("open");
    const int fd = next(path, flags, mode);
    Track(fd, path);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static int (*next)(const char*, int, ...);
    if (!next) next = Next("open64");
    const int fd = next(path, flags, mode);
    Track(fd, path);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static int (*next)(int, const char*, int, ...);
    if (!next) next = Next("openat");
    const int fd = next(dir, path, flags, mode);
    Track(fd, path);
    return fd;
}

int close(int fd) {
    static int (*next)(int);
    if (!next) next = Next("close");
    // The number may come back as a pipe or a socket, whose reads are left alone.
    if (fd >= 0 && fd < kMaxFd) {
        atomic_store(&failing_from[fd], 0);
        atomic_store(&sleep_ms[fd], 0);
        atomic_store(&gated[fd], 0);
    }
    return next(fd);
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*next)(int, void*, size_t);
    if (!next) next = Next("read");
    Delay(fd);
    off_t offset = 0;
    if (fd >= 0 && fd < kMaxFd && atomic_load(&failing_from[fd]) != 0) {
        offset = lseek(fd, 0, SEEK_CUR);
    }
    const ssize_t allowed = Allowed(fd, offset, count);
    if (allowed < 0) {
        return -1;
    }
    return next(fd, buffer, (size_t)allowed);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void*, size_t, off_t);
    if (!next) next = Next("pread");
    Delay(fd);
    const ssize_t allowed = Allowed(fd, offset, count);
    if (allowed < 0) {
        return -1;
    }
    return next(fd, buffer, (size_t)allowed, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void*, size_t, off_t);
    if (!next) next = Next("pread64");
    Delay(fd);
    const ssize_t allowed = Allowed(fd, offset, count);
    if (allowed < 0) {
        return -1;
    }
    return next(fd, buffer, (size_t)allowed, offset);
}

ssize_t readv(int fd, const struct iovec* parts, int count) {
    static ssize_t (*next)(int, const struct iovec*, int);
    if (!next) next = Next("readv");
    if (fd >= 0 && fd < kMaxFd &&
        (atomic_load(&failing_from[fd]) != 0 || atomic_load(&sleep_ms[fd]) != 0 || atomic_load(&gated[fd]))) {
        // Not used by the program for pictures; refused outright rather than half-simulated.
        errno = EIO;
        return -1;
    }
    return next(fd, parts, count);
}
