// The words a user can meet are true on Linux: no text of the built programs
// or of the shipped data files names a Mac, its keys, its places or its
// features. Texts are read the way a user's eyes would find them in the files:
// runs of UTF-8 and of UTF-16 (Qt's string literals) text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t shortestText = 3;
// Machine code holds short letter runs by chance ("Mac" between two opcodes):
// a run without a space counts as text only from this length on.
constexpr std::size_t shortestWord = 8;

bool isTextByte(unsigned char byte) {
    return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
}

// Mostly letters, spaces and punctuation, with a few letters at least.
bool looksLikeText(const std::string& run) {
    std::size_t letters = 0;
    std::size_t plain = 0;
    for (const char c : run) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
            ++letters;
        if (byte >= 0x20 && byte < 0x7f)
            ++plain;
    }
    if (run.find(' ') == std::string::npos && run.size() < shortestWord)
        return false;
    return letters >= 3 && plain * 10 >= run.size() * 7;
}

// The runs of text in `bytes`: UTF-8 (any byte from space up, so that ⌘ and
// friends stay whole) and UTF-16 little-endian limited to the first plane.
std::vector<std::string> textRuns(const std::string& bytes) {
    std::vector<std::string> runs;
    std::string run;
    const auto flush = [&] {
        if (run.size() >= shortestText && looksLikeText(run))
            runs.push_back(run);
        run.clear();
    };
    for (const char c : bytes) {
        if (isTextByte(static_cast<unsigned char>(c)))
            run += c;
        else
            flush();
    }
    flush();
    // Machine code is full of byte pairs that read as symbols: only runs with
    // some words in them count as text.
    for (std::size_t offset = 0; offset < 2; ++offset) {
        for (std::size_t i = offset; i + 1 < bytes.size(); i += 2) {
            const unsigned unit = static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (unit >= 0x20 && unit < 0x7f) {
                run += static_cast<char>(unit);
            } else if (unit == 0x2318 || unit == 0x2325) {
                run += unit == 0x2318 ? "\u2318" : "\u2325";
            } else if (unit == 0x2026 || unit == 0x2019 || unit == 0x201c || unit == 0x201d) {
                run += '.'; // punctuation of our texts keeps a run whole
            } else {
                flush();
            }
        }
        flush();
    }
    return runs;
}

// What a text must not say. A word counts only between spaces or punctuation,
// so that identifiers (missionControl, AccessibilityHidden, 7Command) pass.
const std::vector<std::pair<std::string, std::regex>>& forbidden() {
    static const std::string before = "(^|[\\s\"'(“‘/])";
    // A dot then a letter is a file name (Accessibility.cpp), not a sentence's end.
    static const std::string after = "($|[\\s\"')”’,:;!?…/]|\\.(?![A-Za-z]))";
    static const std::vector<std::pair<std::string, std::regex>> words = [] {
        std::vector<std::pair<std::string, std::regex>> list;
        for (const char* word :
             {"Mac", "Macs", "macOS", "MacBook", "Touch ID", "Mission Control", "Magic Trackpad",
              "Magic Trackpads", "Option", "Command", "Accessibility", "System Settings",
              "System Preferences", "/Applications", "Taptic", "NSHapticFeedbackManager",
              "MultitouchSupport.framework"})
            list.emplace_back(word, std::regex(before + word + after));
        list.emplace_back("\u2318", std::regex("\u2318"));
        list.emplace_back("\u2325", std::regex("\u2325"));
        return list;
    }();
    return words;
}

// Every forbidden word of `runs`, as "word in: text".
std::vector<std::string> findings(const std::vector<std::string>& runs) {
    std::vector<std::string> found;
    for (const std::string& run : runs)
        for (const auto& [word, pattern] : forbidden())
            if (run.find(word) != std::string::npos && std::regex_search(run, pattern))
                found.push_back(word + " in: " + run.substr(0, 160));
    return found;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> scannedFiles() {
    std::vector<std::filesystem::path> files;
    std::stringstream programs(LUMARET_SCANNED_PROGRAMS);
    for (std::string path; std::getline(programs, path, ':');)
        files.emplace_back(path);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMARET_DATA_FOLDER))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

TEST(LinuxWords, ScannerFindsWordsInEitherEncodingAndPassesIdentifiers) {
    const struct {
        std::string bytes;
        bool flagged;
    } cases[] = {
        {"Start Lumaret when you log in to your Mac.", true},
        {std::string("m\0a\0c\0O\0S\0 \0n\0e\0e\0d\0s\0", 22), true},
        {std::string("y\0o\0u\0r\0 \0M\0a\0c\0.\0", 18), true},
        {"Hold \u2325 while sliding", true},
        {"Mission Control", true},
        {"Use Magic Trackpad edges", true},
        {"Hold Option while sliding", true},
        {"_ZN7lumaret19AccessibilityHidden7installEP7QWidgetb", false},
        {"missionControl", false},
        {"needsAccessibility", false},
        {"QStyleOptionComboBox", false},
        {"PanelKeyCommand", false},
        {"Allow input access", false},
        {"Macro", false},
        {std::string("\x01\x02Mac\x03", 6), false},
        {"../App/Accessibility.cpp", false},
        {"Allow Accessibility.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!findings(textRuns(c.bytes)).empty(), c.flagged) << c.bytes;
}

TEST(LinuxWords, NoShippedTextNamesTheMac) {
    const auto files = scannedFiles();
    ASSERT_GE(files.size(), 5u);
    std::vector<std::string> all;
    for (const auto& file : files) {
        const std::string bytes = contents(file);
        ASSERT_FALSE(bytes.empty()) << file;
        for (const std::string& finding : findings(textRuns(bytes)))
            all.push_back(file.filename().string() + ": " + finding);
    }
    std::string report;
    for (const std::string& line : all)
        report += line + "\n";
    EXPECT_TRUE(all.empty()) << report;
}

} // namespace
