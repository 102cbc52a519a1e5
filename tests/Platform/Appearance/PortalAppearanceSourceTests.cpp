/*
 * Runs PortalAppearanceSource against a FakeSettingsPortal on a private dbus-daemon and checks how
 * it builds an Appearance from the portal's color-scheme and contrast, the GNOME enable-animations
 * key, and the application palette. The palette takes over when no portal is served, when it
 * states no preference, or when it answers with the wrong types. The fixture starts the bus and
 * sets a light palette, and each test serves the portal before or after the source connects. The
 * source's change notifications are counted through a subscription. Teardown drops the source and
 * its named connection before it stops the portal and then the bus.
 */
#include "FakeSettingsPortal.h"

#include "App/UI/Settings/Theme/Palette.h"
#include "Platform/Appearance/PortalAppearanceSource.h"
#include "Platform/Log/CapturingLogSink.h"
#include "tests/Support/PrivateSessionBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>

namespace lumaret {
namespace {

using testing::FakeSettingsPortal;
using testing::PrivateSessionBus;
using testing::waitForBus;

// Both values go in as unsigned integers; AValueOfAnotherTypeCountsAsUnset shows that other types
// are ignored.
QVariantMap appearance(uint scheme, uint contrast) {
    return {{"color-scheme", QVariant::fromValue(scheme)},
            {"contrast", QVariant::fromValue(contrast)}};
}

class PortalAppearanceSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateSessionBus::installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isRunning());
        // Every test starts light, so a dark verdict comes from the portal or from a palette the
        // test set.
        QApplication::setPalette(lightPalette());
    }
    void TearDown() override {
        // The source and its named connection go first, then the portal, then the bus they both
        // sit on.
        source.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("appearance"));
        if (portal)
            portal->stop();
        portal.reset();
        bus.reset();
    }

    void servePortal(testing::SettingsGroups groups) {
        portal = std::make_unique<FakeSettingsPortal>(std::move(groups));
        ASSERT_TRUE(portal->serve(bus->address()));
    }
    void startSource() {
        source = std::make_unique<PortalAppearanceSource>(
            QDBusConnection::connectToBus(bus->address(), QStringLiteral("appearance")));
        changeSubscription = source->onChange([this] { ++changes; });
    }

    static QPalette lightPalette() {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
        palette.setColor(QPalette::WindowText, Qt::black);
        return palette;
    }
    static QPalette darkPalette() {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        palette.setColor(QPalette::WindowText, Qt::white);
        return palette;
    }

    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<FakeSettingsPortal> portal;
    std::unique_ptr<PortalAppearanceSource> source;
    Subscription changeSubscription;
    int changes = 0;
};

TEST_F(PortalAppearanceSourceTest, DarkSchemeFromThePortalResolvesTheDarkColours) {
    // Scheme 1 reads as dark, contrast 1 as increased contrast, and enable-animations false as
    // reduced motion.
    servePortal({{"org.freedesktop.appearance", appearance(1, 1)},
                 {"org.gnome.desktop.interface", {{"enable-animations", false}}}});
    startSource();
    ASSERT_TRUE(waitForBus([&] { return source->hasPortal(); }));
    const Appearance now = source->current();
    EXPECT_TRUE(now.dark);
    EXPECT_TRUE(now.increasedContrast);
    EXPECT_TRUE(now.reduceMotion);
    EXPECT_FALSE(now.reduceTransparency);
    // Dark with increased contrast resolves the primary label to white at full opacity.
    EXPECT_EQ(Palette::labelPrimary.resolve(now), (ColorValue{0xFFFFFF, 1}));
    EXPECT_GE(changes, 1);
}

TEST_F(PortalAppearanceSourceTest, SettingChangedSwitchesTheColoursWithoutARestart) {
    // Scheme 2 is not dark, so the primary label resolves to 0x111111.
    servePortal({{"org.freedesktop.appearance", appearance(2, 0)}});
    startSource();
    ASSERT_TRUE(waitForBus([&] { return source->hasPortal(); }));
    EXPECT_EQ(Palette::labelPrimary.resolve(source->current()), (ColorValue{0x111111, 1}));

    const int before = changes;
    portal->change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u));
    ASSERT_TRUE(waitForBus([&] { return source->current().dark; }));
    EXPECT_EQ(Palette::labelPrimary.resolve(source->current()), (ColorValue{0xF2F2F2, 1}));
    EXPECT_EQ(changes, before + 1);

    portal->change("org.gnome.desktop.interface", "enable-animations", false);
    ASSERT_TRUE(waitForBus([&] { return source->current().reduceMotion; }));
    // Keys it does not follow change nothing.
    portal->change("org.freedesktop.appearance", "accent-color", QVariant::fromValue(3u));
    portal->change("org.freedesktop.appearance", "contrast", QVariant::fromValue(1u));
    ASSERT_TRUE(waitForBus([&] { return source->current().increasedContrast; }));
    EXPECT_EQ(changes, before + 3);
    // There is a single ReadAll: later values arrive only through SettingChanged, never by reading
    // again.
    EXPECT_EQ(portal->readCount, 1);
}

TEST_F(PortalAppearanceSourceTest, WithoutAPortalThePaletteDecidesAndIsFollowed) {
    // No portal is served, so the palette decides, and a switch to the dark palette both notifies
    // and flips dark.
    startSource();
    EXPECT_FALSE(source->current().dark);
    QApplication::setPalette(darkPalette());
    ASSERT_TRUE(waitForBus([&] { return changes > 0; }));
    EXPECT_TRUE(source->current().dark);
    EXPECT_EQ(Palette::separator.resolve(source->current()), (ColorValue{0x2C2C2C, 1}));
    EXPECT_FALSE(source->hasPortal());
    QApplication::setPalette(lightPalette());
}

TEST_F(PortalAppearanceSourceTest, NoPreferenceLeavesItToThePalette) {
    // Scheme 0 states no preference, so the palette decides; with no wait after the switch,
    // current() follows it at once.
    QApplication::setPalette(darkPalette());
    servePortal({{"org.freedesktop.appearance", appearance(0, 0)}});
    startSource();
    ASSERT_TRUE(waitForBus([&] { return source->hasPortal(); }));
    EXPECT_TRUE(source->current().dark);
    QApplication::setPalette(lightPalette());
    EXPECT_FALSE(source->current().dark);
}

TEST_F(PortalAppearanceSourceTest, APortalThatStartsLaterIsRead) {
    // The portal appears only after the source has started, and the source must still pick up its
    // values.
    startSource();
    EXPECT_FALSE(source->current().dark);
    servePortal({{"org.freedesktop.appearance", appearance(1, 0)}});
    ASSERT_TRUE(waitForBus([&] { return source->current().dark; }));
    EXPECT_GE(changes, 1);
}

using StringMap = QMap<QString, QString>;
using IntegerMap = QMap<QString, int>;
using NestedStringMap = QMap<QString, StringMap>;

// Answers of another type than the portal's a{sa{sv}}, at each level.
struct WrongAnswer {
    const char* name;
    std::function<QVariant()> make;
};

// Each answer has a type other than a{sa{sv}}, from the outer map down to the inner values.
const WrongAnswer wrongAnswers[] = {
    {"a{ss}",
     [] {
         return QVariant::fromValue(StringMap{{"org.freedesktop.appearance", "1"}});
     }},
    {"a{si}",
     [] {
         return QVariant::fromValue(IntegerMap{{"org.freedesktop.appearance", 1}});
     }},
    {"a{sv}",
     [] {
         return QVariant::fromValue(QVariantMap{{"org.freedesktop.appearance", 1u}});
     }},
    {"a{sa{ss}}",
     [] {
         return QVariant::fromValue(
             NestedStringMap{{"org.freedesktop.appearance", {{"color-scheme", "1"}}}});
     }},
    {"s",
     [] {
         return QVariant(QStringLiteral("dark"));
     }},
};

class PortalWrongAnswerTest : public PortalAppearanceSourceTest,
                              public ::testing::WithParamInterface<WrongAnswer> {};

TEST_P(PortalWrongAnswerTest, IsLoggedOnceAndTreatedAsAbsent) {
    // Registered so that QtDBus can marshal these map types into the raw reply.
    qDBusRegisterMetaType<StringMap>();
    qDBusRegisterMetaType<IntegerMap>();
    qDBusRegisterMetaType<NestedStringMap>();
    QApplication::setPalette(darkPalette());
    ScopedLogCapture log;
    // The groups stay empty because answerWith replaces every ReadAll answer.
    servePortal({});
    portal->answerWith(GetParam().make());
    startSource();
    // The log entry shows the bad answer was handled; only then are the results checked.
    ASSERT_TRUE(waitForBus([&] { return !log.messages().empty(); }));
    EXPECT_FALSE(source->hasPortal());
    EXPECT_TRUE(source->current().dark); // the palette's verdict
    EXPECT_FALSE(source->current().increasedContrast);
    // Exactly one message: the bad answer is reported once, not on every read.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages().front().find("another type"), std::string::npos)
        << log.messages().front();
    QApplication::setPalette(lightPalette());
}

// Named by index, because the type strings hold braces that are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Answers, PortalWrongAnswerTest, ::testing::ValuesIn(wrongAnswers),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PortalAppearanceSourceTest, AValueOfAnotherTypeCountsAsUnset) {
    // A string scheme, a double contrast and an unsigned animations flag are each of the wrong
    // type, so all three read as unset.
    servePortal(
        {{"org.freedesktop.appearance", {{"color-scheme", QStringLiteral("1")}, {"contrast", 1.0}}},
         {"org.gnome.desktop.interface", {{"enable-animations", 0u}}}});
    startSource();
    ASSERT_TRUE(waitForBus([&] { return source->hasPortal(); }));
    const Appearance now = source->current();
    EXPECT_FALSE(now.dark);
    EXPECT_FALSE(now.increasedContrast);
    EXPECT_FALSE(now.reduceMotion);
}

} // namespace
} // namespace lumaret
