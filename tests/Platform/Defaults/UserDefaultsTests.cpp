/*
 * Checks the UserDefaults interface on several fronts. Typed getters answer only for values of
 * their own kind, and bytes convert to strings and back without loss. MemoryDefaults can refuse
 * writes while still counting them. The process-wide standard store is the one set or, when
 * cleared, a JsonFileDefaults under XDG_CONFIG_HOME.
 */
#include "Platform/Defaults/JsonFileDefaults.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(UserDefaults, HelpersAnswerOnlyForTheirOwnKind) {
    MemoryDefaults defaults;
    ASSERT_TRUE(defaults.setBool("flag", true));
    ASSERT_TRUE(defaults.setString("name", "Lumaret"));
    ASSERT_TRUE(defaults.setData("blob", toBytes("{}")));

    EXPECT_TRUE(defaults.boolValue("flag"));
    EXPECT_EQ(defaults.string("name"), "Lumaret");
    EXPECT_EQ(defaults.data("blob"), toBytes("{}"));

    // A string where data is expected is not data, and the other way round.
    EXPECT_FALSE(defaults.data("name"));
    EXPECT_FALSE(defaults.string("blob"));
    EXPECT_FALSE(defaults.boolValue("name"));
    EXPECT_FALSE(defaults.string("flag"));
    EXPECT_FALSE(defaults.boolValue("missing"));
    EXPECT_FALSE(defaults.object("missing"));
    EXPECT_EQ(defaults.object("flag"), DefaultsValue(true));
}

TEST(UserDefaults, BytesAndStringsConvertLosslessly) {
    // The text is five bytes with a NUL and two high bytes; the explicit length keeps the NUL and
    // everything after it.
    const std::string text("a\0\xff\x80z", 5);
    EXPECT_EQ(toBytes(text), (Bytes{'a', 0, 0xff, 0x80, 'z'}));
    EXPECT_EQ(toString(toBytes(text)), text);
}

TEST(MemoryDefaults, FailingWritesChangeNothingButAreCounted) {
    MemoryDefaults defaults;
    EXPECT_EQ(defaults.writeCount(), 0);
    ASSERT_TRUE(defaults.setBool("kept", true));
    // Every write attempt is counted, refused or not: one successful set plus the two refused
    // calls make three.
    defaults.setFailWrites(true);
    EXPECT_FALSE(defaults.setBool("new", true));
    EXPECT_FALSE(defaults.remove("kept"));
    EXPECT_FALSE(defaults.object("new"));
    EXPECT_TRUE(defaults.boolValue("kept"));
    EXPECT_EQ(defaults.writeCount(), 3);

    defaults.setFailWrites(false);
    EXPECT_TRUE(defaults.remove("kept"));
    EXPECT_FALSE(defaults.object("kept"));
}

TEST(UserDefaults, StandardIsTheConfigurationFileUnlessReplaced) {
    TemporaryFolder home;
    ScopedEnvironment config("XDG_CONFIG_HOME", home.path().c_str());

    auto memory = std::make_shared<MemoryDefaults>();
    UserDefaults::setStandard(memory);
    EXPECT_EQ(&UserDefaults::standard(), memory.get());

    // Clearing the replacement makes standard() build the file-backed store. A second call returns
    // that same object, and no file is written by building it.
    UserDefaults::setStandard(nullptr);
    auto* file = dynamic_cast<JsonFileDefaults*>(&UserDefaults::standard());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), home.path() / "lumaret" / "defaults.json");
    EXPECT_EQ(&UserDefaults::standard(), file);
    EXPECT_FALSE(std::filesystem::exists(file->path())); // reading writes nothing
}

} // namespace
} // namespace lumaret
