/*
 * Exercises a single DDC/CI port against scripted fake adapters and a fake sleeper that records
 * each pause instead of waiting. A write goes out in two passes, and each pass tries the port's
 * buses in order, passing over those that fail to open or to write. A read sends a request,
 * pauses, reads the reply, and tries again up to three attempts, moving to the next bus only when
 * an exchange fails. The match and info tests build ports from the connectors' own adapters in a
 * fake sysfs tree and parse each display's EDID.
 */
#include "App/System/DDCPort.h"
#include "DDCReplies.h"

#include "Platform/EventLog/EventLog.h"
#include "Platform/I2C/FakeI2CAdapters.h"
#include "Platform/I2C/FakeSleeper.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using Kind = FakeI2CAdapters::Kind;

// The exact bytes expected on the bus for a write of 50 and for a read request, as issued by the
// tests with code 0x10.
const std::vector<std::uint8_t> set50{0x51, 0x84, 0x03, 0x10, 0x00, 0x32, 0x9A};
const std::vector<std::uint8_t> getBrightness{0x51, 0x82, 0x01, 0x10, 0xAC};

class DDCPortTest : public ::testing::Test {
protected:
    DDCPort port(std::vector<std::string> buses) {
        // Display id 1 on card0-DP-1 with the given bus names, sharing the fixture's fake adapters
        // and sleeper.
        return DDCPort(1, "card0-DP-1", std::move(buses), adapters, sleeper);
    }
    std::vector<std::string> adaptersTouched() const {
        std::vector<std::string> names;
        // Every transfer in order, reads and writes alike, so a test can see which buses were
        // used.
        for (const auto& t : adapters->transfers())
            names.push_back(t.adapter);
        return names;
    }

    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>();
    std::shared_ptr<FakeI2CAdapters> adapters = std::make_shared<FakeI2CAdapters>(sleeper);
};

TEST_F(DDCPortTest, WriteTriesEachBusInBothPassesAndSendsTwice) {
    // i2c-3 fails to open and so records no transfer; i2c-4 opens but rejects writes.
    adapters->script("i2c-3", {.opens = false});
    adapters->script("i2c-4", {.writes = false});
    adapters->script("i2c-5", {});
    auto p = port({"i2c-3", "i2c-4", "i2c-5"});
    EXPECT_TRUE(p.write(0x10, 50));
    const auto writes = adapters->writes();
    ASSERT_EQ(writes.size(), 4u);
    for (const auto& w : writes)
        EXPECT_EQ(w.bytes, set50);
    // Each pass tries i2c-4 and then i2c-5: four writes, from two passes over the two buses that
    // opened.
    EXPECT_EQ(adaptersTouched(), (std::vector<std::string>{"i2c-4", "i2c-5", "i2c-4", "i2c-5"}));
    for (const auto& [name, address] : adapters->opens())
        EXPECT_EQ(address, 0x37);
    // No bus is left open after the write.
    EXPECT_EQ(adapters->openBuses(), 0);
}

TEST_F(DDCPortTest, WriteFailsOnlyWhenNoPassGetsThrough) {
    adapters->script("i2c-4", {.writes = false});
    auto p = port({"i2c-4"});
    // Both passes fail on the only bus, giving two attempted writes and a false result.
    EXPECT_FALSE(p.write(0x10, 50));
    EXPECT_EQ(adapters->writes().size(), 2u);
    // Without any bus the passes still pause, and fail.
    sleeper->clearSleeps();
    EXPECT_FALSE(port({}).write(0x10, 50));
    // Each pass pauses 10 ms and then 2 ms even when there is no bus to send on.
    EXPECT_EQ(sleeper->sleeps(), (std::vector<Sleeper::Clock::duration>{10ms, 2ms, 10ms, 2ms}));
}

TEST_F(DDCPortTest, ReadWaitsForTheReplyAndParsesIt) {
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", test::brightnessReply(50, 100));
    auto p = port({"i2c-7"});
    // A reply of 50 of 100 comes back as the reading.
    EXPECT_EQ(p.read(0x10), (DDC::Reading{50, 100}));
    const auto transfers = adapters->transfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].bytes, getBrightness);
    EXPECT_EQ(transfers[1].kind, Kind::read);
    // DDC/CI's own minimum between request and reply.
    EXPECT_GE(transfers[1].at - transfers[0].at, 40ms);
}

TEST_F(DDCPortTest, AnInvalidReplyEndsTheAttemptWithoutTryingTheNextBus) {
    auto bad = test::brightnessReply(50, 100);
    // Flipping every bit of one reply byte makes the reply fail to parse.
    bad[10] ^= 0xFF;
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", bad);
    adapters->script("i2c-8", {});
    adapters->addReply("i2c-8", test::brightnessReply(20, 100));
    auto p = port({"i2c-7", "i2c-8"});
    EXPECT_EQ(p.read(0x10), std::nullopt);
    // Three attempts on i2c-7, each a request and a reply, make six transfers, and i2c-8 is never
    // tried.
    EXPECT_EQ(adaptersTouched(), (std::vector<std::string>(6, "i2c-7")));
    // Each attempt starts with its own pause.
    const auto sleeps = sleeper->sleeps();
    // One 10 ms pause per attempt makes three.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), Sleeper::Clock::duration(10ms)), 3);
}

TEST_F(DDCPortTest, AFailedExchangeMovesOnToTheNextBus) {
    adapters->script("i2c-7", {.reads = false});
    adapters->script("i2c-8", {});
    adapters->addReply("i2c-8", test::brightnessReply(20, 100));
    auto p = port({"i2c-6", "i2c-7", "i2c-8"});
    // The first two buses give no reading, so the answer comes from i2c-8.
    EXPECT_EQ(p.read(0x10), (DDC::Reading{20, 100}));
}

TEST_F(DDCPortTest, ReadGivesUpAfterThreeAttempts) {
    adapters->script("i2c-7", {.reads = false});
    auto p = port({"i2c-7"});
    EXPECT_EQ(p.read(0x10), std::nullopt);
    // Each of the three attempts sends its request once before the failing read.
    EXPECT_EQ(adapters->writes().size(), 3u);
}

TEST_F(DDCPortTest, MessagesOnOneBusAreAtLeastFiftyMillisecondsApart) {
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", test::brightnessReply(50, 100));
    auto p = port({"i2c-7"});
    p.write(0x10, 10);
    p.write(0x10, 20);
    p.read(0x10);
    const auto transfers = adapters->writes();
    // Two values written in two passes each, plus one read request, make five messages.
    ASSERT_EQ(transfers.size(), 5u);
    for (std::size_t i = 1; i < transfers.size(); ++i)
        EXPECT_GE(transfers[i].at - transfers[i - 1].at, 50ms) << i;
}

TEST_F(DDCPortTest, EveryWriteGoesToTheEventLog) {
    FakeSysfsTree scratch;
    const std::string path = scratch.path("events.jsonl");
    EventLog::setShared(std::make_shared<EventLog>(path));
    adapters->script("i2c-7", {});
    adapters->script("i2c-9", {.opens = false});
    // i2c-9 does not open, so both passes log i2c-7 only.
    port({"i2c-9", "i2c-7"}).write(0x10, 50);
    EventLog::setShared(nullptr);

    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // The logged bytes are set50 written as spaced upper-case hex.
    const std::string expected = R"({"bus":"i2c-7","bytes":"51 84 03 10 00 32 9A","type":"ddc"})";
    EXPECT_EQ(lines, (std::vector<std::string>{expected, expected}));
}

class DDCPortMatchTest : public DDCPortTest {
protected:
    void SetUp() override {
        tree.addConnector("card0-eDP-1", FakeEdid{.name = "Panel"}.bytes(), std::nullopt,
                          {"i2c-2"});
        tree.addConnector("card0-DP-1", FakeEdid{.serial = 1234}.bytes(), "i2c-7", {"i2c-9"});
        tree.addConnector("card0-HDMI-A-1", FakeEdid{}.bytes(), "i2c-4");
        DisplayDirectory::setShared(directory);
        I2CAdapters::setShared(adapters);
        Sleeper::setShared(sleeper);
        dp = directory->idFor("card0-DP-1");
        hdmi = directory->idFor("card0-HDMI-A-1");
    }
    void TearDown() override {
        DisplayDirectory::setShared(nullptr);
        I2CAdapters::setShared(nullptr);
        Sleeper::setShared(nullptr);
    }

    FakeSysfsTree tree;
    std::shared_ptr<DisplayDirectory> directory = std::make_shared<DisplayDirectory>();
    std::uint32_t dp = 0;
    std::uint32_t hdmi = 0;
};

TEST_F(DDCPortMatchTest, MakesPortsOnlyFromTheConnectorsOwnAdapters) {
    adapters->script("i2c-7", {.opens = false});
    adapters->script("i2c-9", {});
    adapters->script("i2c-4", {.opens = false});
    adapters->script("i2c-1", {}); // an adapter no connector names
    // 4242 is an id that no connector has.
    const auto ports = DDCPort::match({{.id = dp}, {.id = hdmi}, {.id = 4242}});
    // Only dp gets a port: its i2c-7 fails to open but i2c-9 opens. hdmi's only adapter, i2c-4,
    // fails to open, and i2c-1, which no connector names, is never opened.
    ASSERT_EQ(ports.size(), 1u);
    const auto& port = ports.at(dp);
    EXPECT_EQ(port->display(), dp);
    EXPECT_EQ(port->connector(), "card0-DP-1");
    EXPECT_EQ(port->buses(), (std::vector<std::string>{"i2c-9"}));
    std::vector<std::string> opened;
    for (const auto& [name, address] : adapters->opens())
        opened.push_back(name);
    EXPECT_EQ(opened, (std::vector<std::string>{"i2c-7", "i2c-9", "i2c-4"}));
}

TEST_F(DDCPortMatchTest, OneDisplayTwiceGivesOnePort) {
    adapters->script("i2c-7", {});
    // A display listed twice gives one port, and an empty list gives none.
    const auto twice = DDCPort::match({{.id = dp}, {.id = dp}});
    EXPECT_EQ(twice.size(), 1u);
    EXPECT_TRUE(DDCPort::match({}).empty());
}

TEST_F(DDCPortMatchTest, InfoReadsTheDisplaysEdid) {
    const auto record = DDCPort::info(dp);
    ASSERT_TRUE(record);
    // The fields come from the fake EDID and the serial it was given, and the location is the
    // connector name without its card prefix.
    EXPECT_EQ(*record, (DDCMatch::Display{.id = dp,
                                          .vendorID = 0x10AC,
                                          .productID = 0xA04B,
                                          .weekOfManufacture = 30,
                                          .yearOfManufacture = 2018,
                                          .horizontalImageSize = 600,
                                          .verticalImageSize = 340,
                                          .ioDisplayLocation = "DP-1",
                                          .productName = "DELL U2718Q",
                                          .serialNumber = 1234}));
    // A three-byte EDID is not parsed, leaving only the id and the location.
    tree.writeBytes("class/drm/card0-HDMI-A-1/edid", {1, 2, 3});
    EXPECT_EQ(DDCPort::info(hdmi),
              (DDCMatch::Display{.id = hdmi, .ioDisplayLocation = "HDMI-A-1"}));
    // An id with no connector yields a record holding just the id.
    EXPECT_EQ(DDCPort::info(4242), (DDCMatch::Display{.id = 4242}));
}

} // namespace
} // namespace lumaret
