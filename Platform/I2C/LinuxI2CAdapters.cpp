/*
 * Opens i2c-dev nodes, checks that the adapter does full I2C transfers, and binds the descriptor
 * to one device address. The descriptor is then wrapped in a bus that owns and closes it. Failed
 * opens of the node are logged once per path, with advice for missing or forbidden nodes.
 */
#include "Platform/I2C/LinuxI2CAdapters.h"

#include "Kit/Log.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace lumaret {

namespace {

class DevBus final : public I2CBus {
public:
    explicit DevBus(int fd) : fd_(fd) {}
    ~DevBus() override { ::close(fd_); }
    // Copying is deleted so that only one object closes the descriptor.
    DevBus(const DevBus&) = delete;
    DevBus& operator=(const DevBus&) = delete;

    // i2c-dev turns one write() into one I2C message, so a short write is a
    // failed message, not something to continue.
    bool write(std::span<const std::uint8_t> bytes) override {
        ssize_t done;
        do {
            done = ::write(fd_, bytes.data(), bytes.size());
        } while (done < 0 && errno == EINTR);
        return done == static_cast<ssize_t>(bytes.size());
    }

    bool read(std::span<std::uint8_t> buffer) override {
        ssize_t done;
        do {
            done = ::read(fd_, buffer.data(), buffer.size());
        } while (done < 0 && errno == EINTR);
        // Reading fewer bytes than asked, or failing with any error other than EINTR, counts as
        // failure.
        return done == static_cast<ssize_t>(buffer.size());
    }

private:
    int fd_;
};

} // namespace

void LinuxI2CAdapters::logRefusal(const std::string& path, int error) {
    {
        std::lock_guard lock(loggedMutex_);
        // insert's second is false for a path already logged, so each path is reported at most
        // once, even across threads; the lock is dropped before logging.
        if (!logged_.insert(path).second)
            return;
    }
    // Other errors are still marked as logged but print nothing.
    if (error == ENOENT)
        Log::app().error("DDC: %{public}s does not exist: load the i2c-dev module (sudo modprobe "
                         "i2c-dev; a line i2c-dev in /etc/modules-load.d/i2c-dev.conf loads it "
                         "at every start)",
                         path);
    else if (error == EACCES || error == EPERM)
        Log::app().error("DDC: %{public}s cannot be opened: install 70-lumaret-i2c.rules into "
                         "/etc/udev/rules.d (see man lumaret)",
                         path);
}

LinuxI2CAdapters::LinuxI2CAdapters(std::string deviceFolder)
    : deviceFolder_(std::move(deviceFolder)) {}

std::unique_ptr<I2CBus> LinuxI2CAdapters::open(const std::string& adapter, std::uint8_t address) {
    // The name is checked before it is joined to the folder, so the path stays one node inside it;
    // 0x7F is the highest 7-bit address.
    if (!isAdapterName(adapter) || address > 0x7F)
        return nullptr;
    const std::string path = deviceFolder_ + "/" + adapter;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        logRefusal(path, errno);
        return nullptr;
    }
    unsigned long functions = 0;
    // Plain read() and write() need real I2C transfers; an SMBus-only adapter
    // cannot carry an 11-byte reply.
    if (::ioctl(fd, I2C_FUNCS, &functions) < 0 || (functions & I2C_FUNC_I2C) == 0 ||
        ::ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)) < 0) {
        ::close(fd);
        // Failures after the open close the descriptor and are not logged.
        return nullptr;
    }
    return std::make_unique<DevBus>(fd);
}

} // namespace lumaret
