// Counts the heap allocations of a running program, per thread, for the
// benchmarks: loaded with LD_PRELOAD, it stands in front of the C library's
// allocator (operator new, Qt and GLib all end in malloc) and counts every
// malloc, calloc, realloc and aligned allocation of each thread into a file
// that the bench script maps and reads while the program runs.
//
//   LUMARET_ALLOC_COUNTS=FILE  the counters (created; see the layout below)
//   LUMARET_ALLOC_TRACE=FILE   where backtraces go while the header's `trace`
//                              word is non-zero (the reader sets it)
//
// Written in C, with nothing that allocates on the counting path: the counters
// live in the mapped file and each thread finds its slot through an
// initial-exec thread-local pointer.
#define _GNU_SOURCE
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

// The file: a header, then one slot per thread in the order threads first
// allocated. All fields are native-endian; bench/allocations/read_counts.py
// reads the same layout.
enum { slotCount = 512, traceDepth = 24 };

struct Slot {
    int32_t tid;
    uint32_t reserved;
    uint64_t count;
    uint64_t bytes;
};

struct Counters {
    uint32_t magic; // 'LMAC'
    uint32_t slots;
    uint32_t used;  // slots claimed so far
    uint32_t trace; // non-zero: write a backtrace per allocation
    struct Slot slot[slotCount];
};

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static struct Counters* counters;
static int traceFd = -1;
// Held while one backtrace is written, so that threads' traces do not mix.
static char traceLock;

static _Thread_local struct Slot* threadSlot __attribute__((tls_model("initial-exec")));
static _Thread_local int inside __attribute__((tls_model("initial-exec")));

static void writeText(int fd, const char* text) {
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= (size_t)written;
    }
}

static void writeNumber(int fd, uint64_t value) {
    char digits[24];
    char* end = digits + sizeof digits - 1;
    *end = '\0';
    do {
        *--end = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    writeText(fd, end);
}

static void trace(size_t size) {
    void* frames[traceDepth];
    const int depth = backtrace(frames, traceDepth);
    writeText(traceFd, "== tid ");
    writeNumber(traceFd, (uint64_t)threadSlot->tid);
    writeText(traceFd, " size ");
    writeNumber(traceFd, size);
    writeText(traceFd, "\n");
    // The first two frames are this function and the counter.
    if (depth > 2)
        backtrace_symbols_fd(frames + 2, depth - 2, traceFd);
}

static void count(size_t size) {
    if (!counters || inside)
        return;
    if (!threadSlot) {
        const uint32_t index = __atomic_fetch_add(&counters->used, 1, __ATOMIC_RELAXED);
        if (index >= slotCount)
            return; // more threads than slots: the rest go uncounted
        threadSlot = &counters->slot[index];
        __atomic_store_n(&threadSlot->tid, (int32_t)syscall(SYS_gettid), __ATOMIC_RELEASE);
    }
    // Only this thread writes its slot; the reader takes relaxed snapshots.
    __atomic_store_n(&threadSlot->count, threadSlot->count + 1, __ATOMIC_RELAXED);
    __atomic_store_n(&threadSlot->bytes, threadSlot->bytes + size, __ATOMIC_RELAXED);
    if (traceFd >= 0 && __atomic_load_n(&counters->trace, __ATOMIC_RELAXED)) {
        inside = 1;
        while (__atomic_test_and_set(&traceLock, __ATOMIC_ACQUIRE)) {
        }
        trace(size);
        __atomic_clear(&traceLock, __ATOMIC_RELEASE);
        inside = 0;
    }
}

__attribute__((constructor(101))) static void start(void) {
    const char* path = getenv("LUMARET_ALLOC_COUNTS");
    if (!path || !*path)
        return;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (ftruncate(fd, sizeof(struct Counters)) != 0) {
        close(fd);
        return;
    }
    void* mapped = mmap(NULL, sizeof(struct Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return;
    struct Counters* fresh = mapped;
    fresh->slots = slotCount;
    fresh->magic = 0x43414d4c;
    const char* tracePath = getenv("LUMARET_ALLOC_TRACE");
    if (tracePath && *tracePath) {
        traceFd = open(tracePath, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        // backtrace() loads its unwinder on first use, which allocates: do it
        // now rather than from inside the allocator.
        void* frame[1];
        backtrace(frame, 1);
    }
    counters = fresh;
}

void* malloc(size_t size) {
    count(size);
    return __libc_malloc(size);
}

void* calloc(size_t elements, size_t size) {
    count(elements * size);
    return __libc_calloc(elements, size);
}

void* realloc(void* pointer, size_t size) {
    count(size);
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count(size);
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(size_t size) {
    count(size);
    return __libc_memalign((size_t)sysconf(_SC_PAGESIZE), size);
}
