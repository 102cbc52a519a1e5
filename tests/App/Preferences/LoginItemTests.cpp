/*
 * Tests how LoginItem writes, reads and removes an autostart desktop entry, and how firstLaunch
 * records in the standard defaults that set-up has happened. SetUp points XDG_CONFIG_HOME at a
 * fresh temporary directory, installs MemoryDefaults as the standard defaults and fixes the
 * program and installed-folder paths. TearDown undoes the last two. registered() checks only that
 * the entry file exists, while status() and isOn() also take its contents into account.
 */
#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/LoginItem.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Log/CapturingLogSink.h"
#include "tests/Support/BlockingGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace lumaret {
namespace {

class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ::setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
        UserDefaults::setStandard(defaults);
        // The first path is the running program and the second is the installed folder;
        // firstLaunch registers only a program inside that folder.
        LoginItem::setPathsForTesting("/opt/lumaret/bin/lumaret", "/opt/lumaret/bin");
    }
    void TearDown() override {
        // nullopt gives LoginItem back its own paths, so the next test does not inherit these.
        LoginItem::setPathsForTesting(std::nullopt, std::nullopt);
        UserDefaults::setStandard(nullptr);
    }
    bool registered() const {
        return QFile::exists(QString::fromStdString(LoginItem::autostartPath()));
    }

    QTemporaryDir home;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
};

TEST_F(LoginItemTest, FirstLaunchFromTheInstalledFolderRegistersOnce) {
    ScopedLogCapture capture;
    LoginItem::firstLaunch();
    EXPECT_TRUE(registered());
    EXPECT_TRUE(defaults->boolValue(LoginItem::setUpKey));
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"login item registered on first launch"});
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::enabled);

    // Removed by the user: later launches leave it removed.
    LoginItem().set(false);
    // The stored set-up flag keeps this second firstLaunch from putting back the entry the user
    // removed.
    LoginItem::firstLaunch();
    EXPECT_FALSE(registered());
}

TEST_F(LoginItemTest, ABuildTreeNeverRegistersAndAsksAgainNextTime) {
    // A program outside the installed folder: firstLaunch neither writes the entry nor stores the
    // flag, so the next launch tries again.
    LoginItem::setPathsForTesting("/home/me/src/lumaret/build/App/lumaret", "/opt/lumaret/bin");
    LoginItem::firstLaunch();
    EXPECT_FALSE(registered());
    EXPECT_FALSE(defaults->object(LoginItem::setUpKey).has_value());

    LoginItem::setPathsForTesting("/opt/lumaret/bin/lumaret", "/opt/lumaret/bin");
    LoginItem::firstLaunch();
    EXPECT_TRUE(registered());
}

TEST_F(LoginItemTest, AnItemAlreadyOnOnlySetsTheFlag) {
    LoginItem::setPathsForTesting("/elsewhere/lumaret", "/opt/lumaret/bin");
    // An empty optional means the entry was written.
    ASSERT_FALSE(LoginItem::registerItem().has_value());
    ScopedLogCapture capture;
    // The entry is already there, so firstLaunch stores the flag without logging a registration.
    LoginItem::firstLaunch();
    EXPECT_TRUE(defaults->boolValue(LoginItem::setUpKey));
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(LoginItemTest, EntryNamesTheApplicationsIcon) {
    LoginItem::setPathsForTesting("/opt/lumaret/bin/lumaret", "/opt/lumaret/bin");
    ASSERT_FALSE(LoginItem::registerItem().has_value());
    QFile file(QString::fromStdString(LoginItem::autostartPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.contains(QByteArray("Icon=lumaret")));
    EXPECT_TRUE(lines.contains(QByteArray("Name=Lumaret")));
}

TEST_F(LoginItemTest, SwitchFollowsTheFileAndADisabledEntryCountsAsOff) {
    LoginItem item;
    EXPECT_FALSE(item.isOn());
    item.set(true);
    EXPECT_TRUE(item.isOn());
    EXPECT_FALSE(item.needsApproval());

    QFile file(QString::fromStdString(LoginItem::autostartPath()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file still exists, but with Hidden=true appended isOn reads false after refresh.
    file.write("Hidden=true\n");
    file.close();
    item.refresh();
    EXPECT_FALSE(item.isOn());
}

TEST_F(LoginItemTest, AFailedSwitchIsLoggedAndTheStatusShowsTheTruth) {
    // The autostart folder cannot be made: a file stands where it should be.
    QFile blocker(home.path() + QStringLiteral("/autostart"));
    // A plain file named autostart stands where the folder must be created, so creating the folder
    // fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedLogCapture capture;
    LoginItem item;
    item.set(true);
    EXPECT_FALSE(item.isOn());
    ASSERT_EQ(capture.messages().size(), 1u);
    // rfind from position 0 returns 0 only when the message begins with this prefix.
    EXPECT_EQ(capture.messages()[0].rfind("login item register failed: ", 0), 0u);
}

TEST_F(LoginItemTest, WhatIsNotARegularEntryReadsAsOffWithoutBlocking) {
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/autostart")));
    const std::string path = LoginItem::autostartPath();
    // A FIFO would hold a blocking read for good; a link to an endless device
    // would fill the memory.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Neither the FIFO nor the symlink to /dev/zero is a regular file, and both must read as
    // notRegistered.
    EXPECT_EQ(runUnblocked(path, [] { return LoginItem::status(); }),
              LoginItem::Status::notRegistered);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
}

TEST(LoginItemExec, ProgramPathsAreQuotedForTheDesktopEntry) {
    EXPECT_EQ(LoginItem::execLine("/usr/bin/lumaret"), "\"/usr/bin/lumaret\"");
    // The path is put in double quotes, each % is doubled, and $ gets a backslash that is itself
    // doubled, following the desktop entry rules for quoting and escaping.
    EXPECT_EQ(LoginItem::execLine("/opt/my apps/100%/$x"), "\"/opt/my apps/100%%/\\\\$x\"");
}

} // namespace
} // namespace lumaret
