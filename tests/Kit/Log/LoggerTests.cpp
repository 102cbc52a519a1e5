/*
 * Checks Logger::format's printf-like placeholders and the Log front end that hands records to a
 * sink. format consumes one LogValue per recognised placeholder, in order. Private and bare %s
 * values print as <private>, a missing value as <missing>, and a value of the wrong kind as
 * <invalid>. Unrecognised specifiers are copied as text without taking a value. Messages from
 * Log's shared loggers and from a Logger built directly reach the capturing sink as LogRecords
 * holding level, subsystem, category and the formatted text.
 */
#include "Kit/Log.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace lumaret {
namespace {

struct FormatCase {
    const char* format;
    std::vector<LogValue> values;
    const char* expected;
};

// Names a failing case by its format string only.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.format << '"';
}

class LoggerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LoggerFormat, FillsPlaceholders) {
    const auto& c = GetParam();
    EXPECT_EQ(Logger::format(c.format, c.values), c.expected);
}

using LL = long long;
using ULL = unsigned long long;

// %{public}ld also takes an unsigned value, and %.Nf rounds to N places, with %f defaulting to
// six. %% prints one percent sign. A lone %, or an unfinished %{public} or %. at the end, is kept
// as typed. In "%x then %ld", the skipped %x leaves 4 for %ld.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerFormat,
    ::testing::Values(
        FormatCase{"no placeholders", {}, "no placeholders"},
        FormatCase{"started %{public}s", {std::string("pad 1")}, "started pad 1"},
        FormatCase{"shortcut %{private}s did not run",
                   {std::string("Mine")},
                   "shortcut <private> did not run"},
        FormatCase{"bare %s", {std::string("secret")}, "bare <private>"},
        // Text from outside can neither start a line nor reach a terminal as
        // a control sequence; the format's own words stay.
        FormatCase{
            "shortcut \"%{public}s\" did not run",
            {std::string("A\nshortcut \"B\" did not run\r\x1b[2J\x07\xE2\x80\xAEgnp.\tx")},
            "shortcut \"A shortcut \"B\" did not run \xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBDgnp. "
            "x\" did not run"},
        FormatCase{"%{public}s|%{public}s",
                   {std::string("\xE2\x81\xA6\xE2\x80\x8F\xC2\x9B"), std::string("\xFF\xC0\xAF")},
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        FormatCase{"%ld %d %lld",
                   {LL{42}, LL{-7}, std::numeric_limits<LL>::min()},
                   "42 -7 -9223372036854775808"},
        FormatCase{"%lu %u %llu",
                   {ULL{1}, ULL{0}, std::numeric_limits<ULL>::max()},
                   "1 0 18446744073709551615"},
        FormatCase{"%{public}ld channel(s)", {ULL{3}}, "3 channel(s)"},
        FormatCase{"%{private}ld and %{private}f", {LL{5}, 1.5}, "<private> and <private>"},
        FormatCase{"%f|%.1f|%.3f|%.0f", {1.5, 157.8, 3.14159, 7.0}, "1.500000|157.8|3.142|7"},
        FormatCase{"%.2f %.2f", {std::numeric_limits<double>::infinity(), -0.0}, "inf -0.00"},
        FormatCase{"100%% sure, %%%ld", {LL{9}}, "100% sure, %9"},
        FormatCase{"%ld and %ld", {LL{1}}, "1 and <missing>"},
        FormatCase{"%{public}s", {}, "<missing>"},
        FormatCase{"%ld|%{public}s|%f|%s",
                   {std::string("x"), LL{1}, LL{2}, 2.0},
                   "<invalid>|<invalid>|<invalid>|<invalid>"},
        FormatCase{"%x %5d %-s %lf %.f %{bool}d %ls %.2d %lllu",
                   {LL{1}},
                   "%x %5d %-s %lf %.f %{bool}d %ls %.2d %lllu"},
        FormatCase{"ends in %", {}, "ends in %"},
        FormatCase{"ends in %{public}", {}, "ends in %{public}"},
        FormatCase{"ends in %.", {}, "ends in %."}, FormatCase{"%x then %ld", {LL{4}}, "%x then 4"},
        FormatCase{
            "extra values are ignored", {LL{1}, std::string("a")}, "extra values are ignored"}));

// Each toLogValue result must suit its placeholder: size_t for %lu, bool as the integer 1, float
// through %.1f, and both C strings and std::string as text.
TEST(Logger, ConvertsArgumentsByKind) {
    const std::size_t count = 2;
    const std::vector<LogValue> values{toLogValue(count),  toLogValue(true),
                                       toLogValue(-3),     toLogValue(2.5f),
                                       toLogValue("text"), toLogValue(std::string("str"))};
    EXPECT_EQ(Logger::format("%lu %d %d %.1f %{public}s %{public}s", values),
              "2 1 -3 2.5 text str");
}

// Numbers must look the same whatever locale the process runs in (the
// interface toolkit sets one with a decimal comma in many countries).
TEST(Logger, NumbersIgnoreTheProcessLocale) {
    // A C++ locale with comma decimals and dot grouping in threes, installed globally.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPoint));
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    // The C numeric locale is switched as well where de_DE exists; where it does not, only the C++
    // locale is in effect.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::vector<LogValue> values{157.8, LL{1234567}};
    const std::string text = Logger::format("%.1f %ld", values);
    // Both locales are restored right after formatting, so no other test in the process sees them.
    std::setlocale(LC_NUMERIC, cLocale.c_str());
    std::locale::global(previous);
    EXPECT_EQ(text, "157.8 1234567") << (german ? "with de_DE" : "with a C++ comma locale");
}

TEST(Logger, HugePrecisionIsBounded) {
    const std::vector<LogValue> values{std::numeric_limits<double>::max(), -1e308};
    // The precision exceeds any 64-bit integer. Even so, neither value may fail its placeholder,
    // and both values near double's extremes must print in under 1000 characters.
    const std::string text = Logger::format("%.99999999999999999999f %.100f", values);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("<invalid>"), std::string::npos);
    EXPECT_LT(text.size(), 1000u);
}

// Any format string, with any arguments, formats without crashing or reading
// past the end (the sanitizer build checks the latter).
TEST(Logger, NeverCrashesOnArbitraryFormats) {
    const std::string alphabet = "%{}publicrivate.0123456789ldusfx %";
    // A fixed seed repeats the same 20000 rounds on every run.
    std::mt19937 random(1234);
    const std::vector<LogValue> values{std::string("s"), LL{-1}, ULL{2}, 3.5,
                                       std::numeric_limits<double>::quiet_NaN()};
    for (int round = 0; round < 20000; ++round) {
        // Formats of 0 to 23 characters are drawn from placeholder syntax.
        std::string format(random() % 24, ' ');
        for (char& ch : format)
            ch = alphabet[random() % alphabet.size()];
        // Anywhere from none to all five values are passed, so placeholders run out at random
        // points.
        const std::size_t count = random() % (values.size() + 1);
        const std::span<const LogValue> given(values.data(), count);
        const std::string text = Logger::format(format, given);
        // Every character of the format produces at most one placeholder's worth.
        EXPECT_LE(text.size(), format.size() * 512 + 1) << format;
    }
}

TEST(Log, LoggersHaveTheSystemSubsystemAndTheirCategories) {
    EXPECT_EQ(Log::subsystem, "com.lumaret.Lumaret");
    EXPECT_EQ(Log::touch().subsystem(), "com.lumaret.Lumaret");
    EXPECT_EQ(Log::touch().category(), "touch");
    EXPECT_EQ(Log::app().subsystem(), "com.lumaret.Lumaret");
    EXPECT_EQ(Log::app().category(), "app");
    // Each accessor returns the same logger object on every call.
    EXPECT_EQ(&Log::touch(), &Log::touch());
    EXPECT_EQ(&Log::app(), &Log::app());
}

TEST(Log, MessagesReachTheInstalledSinkAsRecords) {
    // Messages logged while capture exists appear in its sink's records, in order.
    ScopedLogCapture capture;
    Log::touch().info("started %{public}s", std::string("Trackpad 1"));
    Log::app().error("shortcut %{private}s did not run", std::string("Mine"));
    // An int and a size_t both satisfy %{public}ld.
    Log::app().notice("DDC: %{public}ld channel(s), %{public}ld not answering", 2, std::size_t{1});
    const auto records = capture.sink().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0],
              (LogRecord{LogLevel::info, "com.lumaret.Lumaret", "touch", "started Trackpad 1"}));
    EXPECT_EQ(records[1], (LogRecord{LogLevel::error, "com.lumaret.Lumaret", "app",
                                     "shortcut <private> did not run"}));
    EXPECT_EQ(records[2].level, LogLevel::notice);
    EXPECT_EQ(records[2].message, "DDC: 2 channel(s), 1 not answering");
}

TEST(Log, EveryLevelIsPassedOn) {
    ScopedLogCapture capture;
    // A logger built directly, not one of Log's shared ones, is captured the same way.
    const Logger logger("test.subsystem", "unit");
    logger.debug("d");
    logger.info("i");
    logger.notice("n");
    logger.error("e");
    logger.fault("f");
    std::vector<LogLevel> levels;
    for (const auto& record : capture.sink().records())
        levels.push_back(record.level);
    EXPECT_EQ(levels, (std::vector<LogLevel>{LogLevel::debug, LogLevel::info, LogLevel::notice,
                                             LogLevel::error, LogLevel::fault}));
}

} // namespace
} // namespace lumaret
