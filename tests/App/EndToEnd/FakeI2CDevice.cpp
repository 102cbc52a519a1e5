// Preloaded into the application by the end-to-end tests: the i2c-dev node
// named by LUMARET_TEST_I2C_DEVICE (say /dev/i2c-7) becomes a display that
// answers DDC/CI at 0x37. Opening it gives an in-memory file; I2C_FUNCS and
// I2C_SLAVE succeed; a Set VCP Feature write of brightness is taken, and a read
// answers with the brightness last set (out of 100, 50 at first).
#include "tests/App/DDC/DDCReplies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Fds are tracked in a flat array indexed by number, so a fake fd at or above this limit is never
// recognised, and its calls go to the real functions.
constexpr int largestFd = 4096;
std::atomic<bool> fake[largestFd];
std::atomic<int> brightness{50};

// RTLD_NEXT looks the name up in the libraries after this preloaded one, which yields the C
// library's function that each wrapper falls back to.
template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isFake(int fd) {
    return fd >= 0 && fd < largestFd && fake[fd].load();
}

// Returns -2, which no open call returns, when the path is not the configured device, so the
// caller falls through to the real open; a failing memfd_create passes its -1 back as the open's
// failure.
int openFake(const char* path, int flags) {
    const char* device = std::getenv("LUMARET_TEST_I2C_DEVICE");
    if (device == nullptr || path == nullptr || std::strcmp(path, device) != 0)
        return -2;
    const int fd = ::memfd_create("fake-i2c", (flags & O_CLOEXEC) != 0 ? MFD_CLOEXEC : 0);
    if (fd >= 0 && fd < largestFd)
        fake[fd] = true;
    return fd;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    if (const int fd = openFake(path, flags); fd != -2)
        return fd;
    va_list args;
    va_start(args, flags);
    // The mode argument exists only when O_CREAT or O_TMPFILE is set; reading it otherwise would
    // take a variadic argument that was never passed.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    if (const int fd = openFake(path, flags); fd != -2)
        return fd;
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    va_end(args);
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

// glibc's fortified builds call these entry points in place of open, so they are wrapped too.
int __open_2(const char* path, int flags) {
    if (const int fd = openFake(path, flags); fd != -2)
        return fd;
    return next<int (*)(const char*, int)>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (const int fd = openFake(path, flags); fd != -2)
        return fd;
    return next<int (*)(const char*, int)>("__open64_2")(path, flags);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (!isFake(fd))
        return next<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, argument);
    if (request == I2C_FUNCS) {
        *static_cast<unsigned long*>(argument) = I2C_FUNC_I2C;
        return 0;
    }
    if (request == I2C_SLAVE)
        return 0;
    errno = ENOTTY;
    return -1;
}

ssize_t write(int fd, const void* buffer, size_t size) {
    if (!isFake(fd))
        return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buffer, size);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const std::vector<std::uint8_t> message(bytes, bytes + size);
    // Only a seven-byte write whose fourth byte is 0x10 is parsed, and a negative result from
    // setValue leaves the level unchanged; every write reports all its bytes as sent.
    if (message.size() == 7 && message[3] == 0x10) {
        const int value = lumaret::test::setValue(message);
        if (value >= 0)
            brightness = value;
    }
    return static_cast<ssize_t>(size);
}

ssize_t read(int fd, void* buffer, size_t size) {
    if (!isFake(fd))
        return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
    // Each read builds a fresh reply from the current level with a maximum of 100, and a short
    // buffer gets only the reply's first bytes.
    const auto reply =
        lumaret::test::brightnessReply(static_cast<std::uint16_t>(brightness.load()), 100);
    const size_t length = std::min(size, reply.size());
    std::memcpy(buffer, reply.data(), length);
    return static_cast<ssize_t>(length);
}

int close(int fd) {
    // Clearing the flag before the real close keeps a later fd that reuses this number from being
    // taken for the fake.
    if (isFake(fd))
        fake[fd] = false;
    return next<int (*)(int)>("close")(fd);
}

} // extern "C"
