/*
 * Builds fake sysfs trees for tests. FakeEdid produces a checksummed EDID block. FakeSysfsTree
 * creates a temporary folder, points LUMARET_SYSFS_ROOT at it and offers helpers that write
 * attribute files and relative symbolic links in the layouts the sysfs readers walk. The
 * constructor saves any earlier value of the variable, and the destructor restores or removes it
 * before deleting the folder, so nested trees hand the root back as they unwind. The environment
 * is process-wide, so readers see whichever live tree was made last.
 */
#pragma once

// Test double: a throw-away sysfs tree in a temporary folder, installed as
// LUMARET_SYSFS_ROOT for the object's life.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// A 128-byte EDID base block with a correct checksum.
struct FakeEdid {
    std::uint16_t vendor = 0x10AC; // packed maker code, big-endian in the block
    std::uint16_t product = 0xA04B;
    std::uint32_t serial = 0;
    std::uint8_t week = 30;
    int year = 2018;
    std::uint8_t widthCM = 60;
    std::uint8_t heightCM = 34;
    std::string name = "DELL U2718Q";

    // Fills only the fields the parser reads, a fixed run of bytes 18 to 23, and the name
    // descriptor; everything else stays zero.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b(128, 0);
        const std::uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        std::copy(header, header + 8, b.begin());
        // The maker code goes in high byte first and the product low byte first, the order
        // Edid::parse reads them back in.
        b[8] = static_cast<std::uint8_t>(vendor >> 8);
        b[9] = static_cast<std::uint8_t>(vendor & 0xFF);
        b[10] = static_cast<std::uint8_t>(product & 0xFF);
        b[11] = static_cast<std::uint8_t>(product >> 8);
        for (int i = 0; i < 4; ++i)
            b[12 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
        b[16] = week;
        // 2018 is stored as 28; a year before 1990 or after 2245 wraps in the byte.
        b[17] = static_cast<std::uint8_t>(year - 1990);
        b[18] = 0x01;
        b[19] = 0x04;
        b[20] = 0xB5;
        // Stored in centimetres; Edid::parse multiplies by ten, giving 600 by 340 mm for the
        // defaults.
        b[21] = widthCM;
        b[22] = heightCM;
        b[23] = 0x78;
        // Monitor name descriptor in the second slot.
        b[72 + 3] = 0xFC;
        std::size_t i = 0;
        for (; i < 13 && i < name.size(); ++i)
            b[72 + 5 + i] = static_cast<std::uint8_t>(name[i]);
        // A 13-character name fills the slot with no 0x0A; an 11-character one gets 0x0A at
        // position 11 and one space after it.
        if (i < 13)
            b[72 + 5 + i++] = 0x0A;
        for (; i < 13; ++i)
            b[72 + 5 + i] = 0x20;
        unsigned sum = 0;
        for (std::size_t j = 0; j < 127; ++j)
            sum += b[j];
        // Makes the 128 bytes sum to a multiple of 256: a sum of 300 leaves 44 and a last byte of
        // 212; the outer % 256 turns a remainder of 0 into 0 rather than 256.
        b[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
        return b;
    }
};

class FakeSysfsTree {
public:
    // mkdtemp replaces the six X characters in place, hence the writable nul-terminated copy;
    // TMPDIR is used only when set and not empty.
    FakeSysfsTree() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lumaret-sysfs-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr)
            root_ = buffer.data();
        // Kept so the destructor can put back a root that an enclosing tree had installed.
        if (const char* previous = std::getenv("LUMARET_SYSFS_ROOT"))
            previous_ = previous;
        ::setenv("LUMARET_SYSFS_ROOT", root_.c_str(), 1);
    }
    ~FakeSysfsTree() {
        if (previous_)
            ::setenv("LUMARET_SYSFS_ROOT", previous_->c_str(), 1);
        else
            ::unsetenv("LUMARET_SYSFS_ROOT");
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    // Two copies would delete the same folder and restore the variable twice.
    FakeSysfsTree(const FakeSysfsTree&) = delete;
    FakeSysfsTree& operator=(const FakeSysfsTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(std::string_view relative) const {
        return root_ + "/" + std::string(relative);
    }

    void write(std::string_view relative, std::string_view content) const {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        // Truncates, so rewriting an attribute replaces its whole content; the parent folders are
        // created first.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
    void writeBytes(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void makeFolder(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }
    // A symbolic link at `relative` pointing to `target` (as given, usually relative).
    void link(std::string_view relative, std::string_view target) const {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::error_code ignored;
        // create_symlink fails when the path already exists, so any earlier file or link there is
        // removed first; the error when there was none is ignored.
        std::filesystem::remove(file, ignored);
        std::filesystem::create_symlink(std::string(target), file);
    }
    void remove(std::string_view relative) const {
        std::error_code ignored;
        std::filesystem::remove_all(path(relative), ignored);
    }

    // class/backlight/<name>, under `connector` when given (as native panel
    // drivers do).
    void addBacklight(const std::string& name, const std::string& type, int brightness, int max,
                      const std::optional<std::string>& connector = std::nullopt) const {
        const std::string folder = "class/backlight/" + name;
        write(folder + "/type", type + "\n");
        write(folder + "/brightness", std::to_string(brightness) + "\n");
        write(folder + "/actual_brightness", std::to_string(brightness) + "\n");
        write(folder + "/max_brightness", std::to_string(max) + "\n");
        // The target is relative to class/backlight/<name>, so it leads to class/drm/<connector>.
        if (connector)
            link(folder + "/device", "../../drm/" + *connector);
    }

    // class/leds/<name> as a link into the device tree, through a USB host
    // when `usb`.
    void addKeyboardLed(const std::string& name, int brightness, int max, bool usb) const {
        const std::string device = usb ? "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/leds/"
                                       : "devices/platform/laptop/leds/";
        write(device + name + "/brightness", std::to_string(brightness) + "\n");
        write(device + name + "/max_brightness", std::to_string(max) + "\n");
        // Resolves from class/leds up to the root and then into the device folder, so resolvedPath
        // sees a usb1 component only when usb is set.
        link("class/leds/" + name, "../../" + device + name);
    }

    // class/drm/<name> with its status, EDID, "ddc" link and adapters below it.
    void addConnector(const std::string& name, const std::vector<std::uint8_t>& edid = {},
                      const std::optional<std::string>& ddc = std::nullopt,
                      const std::vector<std::string>& children = {},
                      const std::string& status = "connected",
                      const std::string& enabled = "enabled") const {
        const std::string folder = "class/drm/" + name;
        write(folder + "/status", status + "\n");
        write(folder + "/enabled", enabled + "\n");
        writeBytes(folder + "/edid", edid);
        // Three levels up from class/drm/<name> reach the root; the link's last component is the
        // ddc name that linkName reports.
        if (ddc)
            link(folder + "/ddc", "../../../devices/pci0000:00/0000:00:02.0/" + *ddc);
        // Each child becomes a folder holding a name file, so entries() lists it beside the
        // attributes.
        for (const auto& child : children)
            write(folder + "/" + child + "/name", "DPDDC-A\n");
    }

private:
    std::string root_;
    std::optional<std::string> previous_;
};

} // namespace lumaret
