// Every recording of the manifest, played through the input path, gives what a
// correct edge-and-corner recogniser gives with the default settings.

#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include "Kit/Gesture/Actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace lumaret::recordings {
namespace {

using multitouch::ContactFrame;

// The folder comes from a macro set by the build.
const std::string recordingsDir = LUMARET_RECORDINGS_DIR;

// One row of manifest.tsv.
struct ManifestRow {
    std::string name;
    // The events and description file names are relative to recordingsDir.
    std::string events;
    std::string description; // "-": the events file has its own
    std::string id;          // bus:vendor:product in hex, "-": in the file or unknown
    // Either "nothing", or a comma list of not:EDGE, max:EDGE:N and slide:EDGE:+ or slide:EDGE:-.
    std::string expect;
};

// Test names and failures show the recording's name.
void PrintTo(const ManifestRow& row, std::ostream* out) {
    *out << row.name;
}

// Empty fields between two tabs are kept, so "a\t\tb" gives "a", "" and "b". A tab at the end adds
// no field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// When the file cannot be opened the loop never runs and the list is empty; ListsRecordings
// reports that.
std::vector<ManifestRow> readManifest() {
    std::vector<ManifestRow> rows;
    std::ifstream in(recordingsDir + "/manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        // A trailing CR is removed so that files with CRLF line ends split the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const auto fields = fieldsOf(line);
        // A row with fewer than five fields is skipped without a word; fields after the fifth are
        // ignored.
        if (fields.size() < 5)
            continue;
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

// The whole text must be hex digits: "1b1" gives 433. "", "0x11" and "10000" (too big for 16 bits)
// all give nothing.
std::optional<std::uint16_t> hexOf(const std::string& text) {
    std::uint16_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A slide as recognition reported it: its edge and its summed movement.
struct Slide {
    Edge edge;
    double movement = 0;
};

// A slideMoved that comes before any slideBegan is ignored; each later one adds to the newest
// slide.
std::vector<Slide> slidesOf(const std::vector<GestureEvent>& events) {
    std::vector<Slide> slides;
    for (const GestureEvent& event : events) {
        if (event.kind == GestureEvent::Kind::slideBegan)
            slides.push_back({event.edge, 0});
        else if (event.kind == GestureEvent::Kind::slideMoved && !slides.empty())
            slides.back().movement += event.delta;
    }
    return slides;
}

// Each slide is written as its edge name and its movement with six decimals, and slides are
// separated by ", ".
std::string describe(const std::vector<Slide>& slides) {
    std::string text;
    for (const Slide& slide : slides)
        text += std::string(text.empty() ? "" : ", ") + std::string(toString(slide.edge)) + " " +
                std::to_string(slide.movement);
    return text.empty() ? "no slide" : text;
}

// Items are split on commas with no trimming, so a space after a comma becomes part of the next
// item.
std::vector<std::string> itemsOf(const std::string& expect) {
    std::vector<std::string> items;
    std::stringstream in(expect);
    std::string item;
    while (std::getline(in, item, ','))
        items.push_back(item);
    return items;
}

// Checks the recognised gestures against the manifest's expectation.
void expectResult(const std::string& expect, const std::vector<GestureEvent>& events) {
    const auto slides = slidesOf(events);
    const bool doubleTap = std::any_of(events.begin(), events.end(), [](const GestureEvent& e) {
        return e.kind == GestureEvent::Kind::cornerDoubleTap;
    });
    // Only "nothing" checks corner double taps; the other items look at slides alone.
    if (expect == "nothing") {
        EXPECT_TRUE(slides.empty()) << describe(slides);
        EXPECT_FALSE(doubleTap) << "a corner action fired";
        return;
    }
    std::vector<std::pair<Edge, int>> wanted;
    for (const std::string& item : itemsOf(expect)) {
        const auto colon = item.find(':');
        ASSERT_NE(colon, std::string::npos) << "bad expectation " << item;
        const std::string kind = item.substr(0, colon);
        const std::string rest = item.substr(colon + 1);
        // "not" forbids the edge for every slide, wherever it falls in the list.
        if (kind == "not") {
            const auto edge = fromString<Edge>(rest);
            ASSERT_TRUE(edge) << "bad edge in " << item;
            for (const Slide& slide : slides)
                EXPECT_NE(slide.edge, *edge) << describe(slides);
        } else if (kind == "max") {
            const auto second = rest.find(':');
            ASSERT_NE(second, std::string::npos) << "bad expectation " << item;
            const auto edge = fromString<Edge>(rest.substr(0, second));
            const std::string count = rest.substr(second + 1);
            std::size_t most = 0;
            // The count is read as decimal, and any trailing text fails the check below.
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), most);
            ASSERT_TRUE(edge && ec == std::errc() && end == count.data() + count.size())
                << "bad expectation " << item;
            const auto on = std::count_if(slides.begin(), slides.end(),
                                          [&](const Slide& slide) { return slide.edge == *edge; });
            EXPECT_LE(static_cast<std::size_t>(on), most) << describe(slides);
        } else if (kind == "slide") {
            const auto second = rest.find(':');
            ASSERT_NE(second, std::string::npos) << "bad expectation " << item;
            const auto edge = fromString<Edge>(rest.substr(0, second));
            const std::string sign = rest.substr(second + 1);
            ASSERT_TRUE(edge && (sign == "+" || sign == "-")) << "bad expectation " << item;
            wanted.emplace_back(*edge, sign == "+" ? 1 : -1);
        } else {
            // FAIL returns at once, so the items after a bad one are not checked.
            FAIL() << "bad expectation " << item;
        }
    }
    // When there are only "not" and "max" items, the number of slides is free.
    if (wanted.empty())
        return;
    // "slide" items must match the slides exactly, in order and in number.
    ASSERT_EQ(slides.size(), wanted.size()) << describe(slides);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(slides[i].edge, wanted[i].first) << describe(slides);
        // The movement times the wanted sign must be above zero, so a slide with zero movement
        // fails either sign.
        EXPECT_GT(slides[i].movement * wanted[i].second, 0) << describe(slides);
    }
}

// A description of "-" means the events file describes the device itself.
std::optional<EvdevRecording> load(const ManifestRow& row, std::string& error) {
    const auto description = row.description == "-"
                                 ? std::nullopt
                                 : std::optional(recordingsDir + "/" + row.description);
    auto recording = EvdevRecording::read(recordingsDir + "/" + row.events, description, error);
    // The manifest id is used only when the file gives no bus, vendor or product, so an identity
    // in the file wins.
    if (recording && row.id != "-" && !recording->device.hasIdentity()) {
        const auto fields = [&] {
            std::vector<std::string> parts;
            std::stringstream in(row.id);
            std::string part;
            while (std::getline(in, part, ':'))
                parts.push_back(part);
            return parts;
        }();
        // Example: "0011:0002:0007" gives bus 0x11, vendor 2 and product 7. Any count of parts
        // other than three is an error.
        const auto bus = fields.size() == 3 ? hexOf(fields[0]) : std::nullopt;
        const auto vendor = fields.size() == 3 ? hexOf(fields[1]) : std::nullopt;
        const auto product = fields.size() == 3 ? hexOf(fields[2]) : std::nullopt;
        if (!bus || !vendor || !product) {
            error = "bad device id " + row.id;
            return std::nullopt;
        }
        recording->device.bus = *bus;
        recording->device.vendor = *vendor;
        recording->device.product = *product;
    }
    return recording;
}

// The smallest and largest size of the contacts while down, for the record.
std::string sizeRange(const std::vector<ContactFrame>& frames) {
    // The range starts empty (low at +∞, high at −∞), so with no contact down low stays above high
    // and "-" is returned.
    double low = INFINITY;
    double high = -INFINITY;
    for (const ContactFrame& frame : frames)
        for (const auto& record : frame.records)
            if (record.isDown()) {
                low = std::min<double>(low, record.size);
                high = std::max<double>(high, record.size);
            }
    if (low > high)
        return "-";
    return std::to_string(low) + " - " + std::to_string(high);
}

class Recording : public testing::TestWithParam<ManifestRow> {};

// Each manifest row runs as its own test.
TEST_P(Recording, GivesItsExpectedResult) {
    const ManifestRow& row = GetParam();
    std::string error;
    const auto recording = load(row, error);
    ASSERT_TRUE(recording) << row.events << ": " << error;

    // As the application reads the pad on a desktop: with the quirks the
    // desktop's input stack installs.
    ASSERT_GT(systemQuirks().sectionCount(), 0u)
        << "no quirks in " << multitouch::QuirksDatabase::systemDirectory;
    const PlayedRecording played = play(*recording, systemQuirks());
    // A refused pad passes only when the row expects nothing.
    if (played.refusal) {
        // A refused pad does nothing; its log line says why.
        RecordProperty("refused", *played.refusal);
        EXPECT_EQ(row.expect, "nothing") << "refused: " << *played.refusal;
        return;
    }
    // The size range is recorded in the test output, not checked.
    RecordProperty("contactSizes", sizeRange(played.frames));
    ASSERT_FALSE(played.frames.empty());

    // One clock, never backwards.
    for (std::size_t i = 1; i < played.frames.size(); ++i)
        ASSERT_GE(played.frames[i].timestamp, played.frames[i - 1].timestamp) << "frame " << i;
    expectResult(row.expect, played.events);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "a-b.c" gives "a_b_c".
std::string testNameOf(const testing::TestParamInfo<ManifestRow>& info) {
    std::string name;
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The manifest is read once, when the tests are registered.
INSTANTIATE_TEST_SUITE_P(Manifest, Recording, testing::ValuesIn(readManifest()), testNameOf);

// With no rows, the parameterised suite would run no tests and so could not fail; this test fails
// instead.
TEST(RecordingManifest, ListsRecordings) {
    EXPECT_FALSE(readManifest().empty()) << "no manifest.tsv rows in " << recordingsDir;
}

} // namespace
} // namespace lumaret::recordings
