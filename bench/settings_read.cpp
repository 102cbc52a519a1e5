// What the launch spends reading the defaults file: the file store's read
// (size and nesting checks, the parse, the names as written) and the
// settings record's (decoding, the report of what was passed over, the
// rules as the front application sees them), for files of several shapes up
// to the 4 MiB a defaults file may hold. Each shape should grow linearly
// with the file's size (the fitted complexity is O(N)).
#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/JsonFileDefaults.h"
#include "Platform/Log/LogSink.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace lumaret {
namespace {

namespace fs = std::filesystem;

// The log lines about what was passed over cost nothing here.
class SilentSink final : public LogSink {
public:
    void write(const LogRecord&) override {}
};

// `prefix`, then `element(i)` for i = 0, 1... separated by commas while the
// whole stays within `size` bytes, then `suffix`.
std::string filled(std::size_t size, const std::string& prefix, const std::string& suffix,
                   const std::function<std::string(std::size_t)>& element) {
    std::string text = prefix;
    for (std::size_t i = 0;; ++i) {
        const std::string next = (i == 0 ? "" : ",") + element(i);
        if (text.size() + next.size() + suffix.size() > size)
            break;
        text += next;
    }
    return text + suffix;
}

std::string manyRules(std::size_t size) {
    return filled(size, R"({"onboardingShown":true,"settings":{"enabled":true,"appRules":[)", "]}}",
                  [](std::size_t i) {
                      const std::string id = "org.example.App" + std::to_string(i);
                      return R"({"bundleID":")" + id + R"(","name":")" + id +
                             R"(","enabled":true,"edges":["bottom","tabs"]})";
                  });
}

// Empty objects, that do not read as rules: the most values a file can
// hold, and each one a problem of the report.
std::string manyBadRules(std::size_t size) {
    return filled(size, R"({"settings":{"appRules":[)", "]}}",
                  [](std::size_t) { return std::string("{}"); });
}

// Another program's member: one object with a great many names.
std::string wideObject(std::size_t size) {
    return filled(size, R"({"settings":{"enabled":true},"other":{)", "}}",
                  [](std::size_t i) { return "\"key" + std::to_string(i) + "\":" + "[1,2]"; });
}

// Another program's member: chains nested as deep as a defaults file may be.
std::string deepObjects(std::size_t size) {
    constexpr int depth = JsonFileDefaults::deepestNesting - 2;
    std::string chain;
    for (int level = 0; level < depth; ++level)
        chain += R"({"a":1,"b":)";
    chain += "0" + std::string(depth, '}');
    return filled(size, R"({"settings":{"enabled":true},"other":[)", "]}",
                  [&](std::size_t) { return chain; });
}

// The record's own names written again and again, and the file's too.
std::string repeatedNames(std::size_t size) {
    return filled(size, R"({"settings":{)", R"(},"onboardingShown":true,"onboardingShown":true})",
                  [](std::size_t i) {
                      return i % 2 == 0 ? std::string(R"("enabled":true)")
                                        : std::string(R"("haptics":false)");
                  });
}

void readAtLaunch(benchmark::State& state, const std::function<std::string(std::size_t)>& shape) {
    LogSink::install(std::make_shared<SilentSink>());
    std::string pattern = (fs::temp_directory_path() / "lumaret-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path file = fs::path(pattern) / "defaults.json";
    const std::string text = shape(static_cast<std::size_t>(state.range(0)));
    std::ofstream(file, std::ios::binary) << text;
    for (auto _ : state) {
        JsonFileDefaults defaults(file);
        const LumaretSettings settings =
            LumaretSettings::loadAtLaunch(defaults, "settings", true).withBoundedNames();
        benchmark::DoNotOptimize(settings.effectiveLayout("org.example.Missing"));
    }
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    fs::remove_all(pattern);
    LogSink::install(nullptr);
}

void registerShape(const char* name, std::string (*shape)(std::size_t)) {
    benchmark::RegisterBenchmark(name,
                                 [shape](benchmark::State& state) { readAtLaunch(state, shape); })
        ->RangeMultiplier(2)
        ->Range(512 << 10, JsonFileDefaults::largestFile)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2) // steadier figures on a shared machine
        ->Complexity(benchmark::oN);
}

const bool registered = [] {
    registerShape("SettingsRead/ManyRules", manyRules);
    registerShape("SettingsRead/ManyBadRules", manyBadRules);
    registerShape("SettingsRead/WideObject", wideObject);
    registerShape("SettingsRead/DeepObjects", deepObjects);
    registerShape("SettingsRead/RepeatedNames", repeatedNames);
    return true;
}();

} // namespace
} // namespace lumaret
