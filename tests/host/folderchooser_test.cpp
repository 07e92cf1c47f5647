/*
 * Checks how the player's photo folder is chosen, first through the plain functions that pick
 * choosers and parse their output, then through whole dialogs. The dialog tests write small shell
 * scripts in place of gdbus and zenity, hand their paths over in a ChooserSetup and poll until an
 * answer comes. The scripts and the test share one temporary folder, which also holds the token
 * file that links the two gdbus runs. Several tests end by checking that no child process is still
 * running.
 */
#include "folderchooser.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using host::Chooser;
using host::ChooserSetup;
using host::DesktopFolderDialog;
using Status = FolderDialog::Status;

TEST(FolderChooserTest, TheSettingReplacesEveryChooserAndTheOthersAreTriedWhenPresent) {
    // The setup's values stand in the order headless, setting, gdbus, zenity, session bus, home.
    struct Case {
        const char* what;
        ChooserSetup setup;
        std::vector<Chooser> choosers;
    } cases[] = {
        {"the setting", {false, "/photos", "/usr/bin/gdbus", "/usr/bin/zenity", true, ""},
         {Chooser::Setting}},
        {"the setting, headless", {true, "/photos", "", "", false, ""}, {Chooser::Setting}},
        {"headless", {true, "", "/usr/bin/gdbus", "/usr/bin/zenity", true, ""}, {}},
        {"portal and zenity", {false, "", "/usr/bin/gdbus", "/usr/bin/zenity", true, ""},
         {Chooser::Portal, Chooser::Zenity}},
        {"gdbus without a bus", {false, "", "/usr/bin/gdbus", "/usr/bin/zenity", false, ""},
         {Chooser::Zenity}},
        {"the portal alone", {false, "", "/usr/bin/gdbus", "", true, ""}, {Chooser::Portal}},
        {"nothing", {false, "", "", "", true, ""}, {}},
    };
    // The lists are compared in order, so the portal has to come before zenity when both are
    // present.
    for (const Case& c : cases) {
        EXPECT_EQ(host::PickChoosers(c.setup), c.choosers) << c.what;
    }
}

TEST(FolderChooserTest, APortalAnswerIsTakenOnlyForOurTokenAndOnlyAsALocalFolder) {
    // The number that follows this text decides the outcome: 0 is chosen, 1 cancelled and 2
    // failed. A 0 without a readable folder address counts as failed too.
    const std::string head = "/org/freedesktop/portal/desktop/request/1_42/duoscope7_1: "
                             "org.freedesktop.portal.Request.Response (uint32 ";
    using Kind = host::PortalResponse::Kind;
    // The tokens xduoscope7_1 and duoscope7_10 both contain duoscope7_1, so a plain substring
    // search would take another request's answer for ours. The token has to match the whole last
    // step of the path.
    struct Case {
        std::string line;
        Kind kind;
        std::string uri;
    } cases[] = {
        {head + "0, {'uris': <['file:///home/me/Holiday%202024']>, 'choices': <@a(ss) []>})",
         Kind::Chosen, "file:///home/me/Holiday%202024"},
        {head + "0, {'uris': <[\"file:///home/me/it's\"]>})", Kind::Chosen,
         "file:///home/me/it's"},
        {head + "0, {'uris': <['file:///a\\'b']>})", Kind::Chosen, "file:///a'b"},
        {head + "1, {})", Kind::Cancelled, ""},
        {head + "2, {})", Kind::Failed, ""},
        {head + "0, {'uris': <@as []>})", Kind::Failed, ""},
        {head + "0, {'uris': <['file:///unterminated)", Kind::Failed, ""},
        {"/org/freedesktop/portal/desktop/request/1_42/xduoscope7_1: "
         "org.freedesktop.portal.Request.Response (uint32 0, {'uris': <['file:///x']>})",
         Kind::Other, ""},
        {"/org/freedesktop/portal/desktop/request/1_42/duoscope7_10: "
         "org.freedesktop.portal.Request.Response (uint32 0, {'uris': <['file:///x']>})",
         Kind::Other, ""},
        {"Monitoring signals from all objects owned by org.freedesktop.portal.Desktop",
         Kind::Other, ""},
        {"/org/freedesktop/portal/desktop: org.freedesktop.portal.Settings.SettingChanged "
         "('a', 'b', <1>)",
         Kind::Other, ""},
    };
    for (const Case& c : cases) {
        const host::PortalResponse response = host::ParsePortalResponse(c.line, "duoscope7_1");
        EXPECT_EQ(response.kind, c.kind) << c.line;
        EXPECT_EQ(response.uri, c.uri) << c.line;
    }
    // The reply to the gdbus call wraps the request's path in a tuple; only the path may come out,
    // and an error text gives "".
    EXPECT_EQ(host::PortalRequestPath(
                  "(objectpath '/org/freedesktop/portal/desktop/request/1_42/duoscope7_1',)\n"),
              "/org/freedesktop/portal/desktop/request/1_42/duoscope7_1");
    EXPECT_EQ(host::PortalRequestPath("Error: GDBus.Error:org.freedesktop.DBus.Error."
                                      "ServiceUnknown: The name is not activatable"),
              "");

    // An empty path means the address is refused. Escapes are decoded first, so %20 becomes a
    // space, while %0A and %00 are refused for the newline and the zero byte they stand for. An
    // escape that is cut short or not hexadecimal is refused as well, and so is a host other than
    // localhost.
    struct Uri {
        const char* uri;
        const char* path;
    } uris[] = {
        {"file:///home/me/Holiday%202024", "/home/me/Holiday 2024"},
        {"file://localhost/srv/photos", "/srv/photos"},
        {"file:///caf%C3%A9", "/caf\xc3\xa9"},
        {"file://elsewhere/srv/photos", ""},
        {"file:///a%0Ab", ""},
        {"file:///a%00b", ""},
        {"file:///a%zz", ""},
        {"file:///a%2", ""},
        {"smb://server/share", ""},
        {"/home/me", ""},
    };
    for (const Uri& u : uris) {
        EXPECT_EQ(host::PathOfFileUri(u.uri), u.path) << u.uri;
    }
}

TEST(FolderChooserTest, OnlyAnAbsolutePathOfAFolderIsUsable) {
    duo_test::TempDir dir;
    duo_test::WriteBytes(dir / "file", {1});
    // A link to a folder counts as a folder, so a player may keep photos behind one.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "link");
    std::string why;
    EXPECT_TRUE(host::IsUsableFolder(dir.Path(), why));
    EXPECT_TRUE(host::IsUsableFolder(dir / "link", why));
    for (const std::string& bad :
         {dir / "file", dir / "missing", std::string("relative"), std::string(""),
          dir.Path() + "/\n"}) {
        EXPECT_FALSE(host::IsUsableFolder(bad, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

// The choosers run as programs; these stand in for them.
class FolderDialogTest : public ::testing::Test {
protected:
    // The folder exists before any dialog runs, because a chosen path is accepted only if it names
    // a real folder.
    FolderDialogTest() { std::filesystem::create_directory(Photos()); }

    // The space in the name is deliberate: it must survive the shell scripts and arrive as %20 in
    // the portal's address.
    std::string Photos() const { return dir_ / "My photos"; }

    std::string Program(const std::string& name, const std::string& body) const {
        const std::string path = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely written and no longer open for writing when it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // A portal that hears the token in the call and answers the request with it, after an
    // answer to another request.
    std::string Portal(const std::string& answer) const {
        // The script runs twice at the same time. The monitor run waits until this file has
        // content, while the call run cuts the handle_token out of its last argument and stores it
        // here. Writing to a .new file and renaming it keeps the monitor from reading half a
        // token. The final sleep keeps the monitor alive, so the dialog has to end it itself.
        const std::string token = dir_ / "token";
        // The answer lands inside a double-quoted echo, so single quotes pass through unchanged,
        // but a double quote, a dollar sign or a backtick in it would be taken by the shell.
        return Program("gdbus",
                       "if [ \"$1\" = monitor ]; then\n"
                       "  echo 'Monitoring signals from all objects owned by x'\n"
                       "  while [ ! -s '" + token + "' ]; do sleep 0.01; done\n"
                       "  t=$(cat '" + token + "')\n"
                       "  p=/org/freedesktop/portal/desktop/request/1_9\n"
                       "  echo \"$p/other: org.freedesktop.portal.Request.Response (uint32 0, "
                       "{'uris': <['file:///nowhere']>})\"\n"
                       "  echo \"$p/$t: org.freedesktop.portal.Request.Response (uint32 " +
                           answer + ")\"\n"
                           "  exec sleep 30\n"
                           "fi\n"
                           "for last; do :; done\n"
                           "t=$(echo \"$last\" | sed \"s/.*'handle_token': <'\\([A-Za-z0-9_]*\\)'.*/\\1/\")\n"
                           "echo \"$t\" > '" + token + ".new' && mv '" + token + ".new' '" + token + "'\n"
                           "echo \"(objectpath '/org/freedesktop/portal/desktop/request/1_9/$t',)\"");
    }
    std::string Zenity(const std::string& prints, int code) const {
        // The text is put between single quotes in the script and must not contain one.
        return Program("zenity", "echo '" + prints + "'\nexit " + std::to_string(code));
    }
    // Polls until the dialog leaves Open or 20 seconds pass. On a timeout it returns Open, so the
    // caller's comparison fails instead of the test hanging.
    static Status Decide(FolderDialog& dialog) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (dialog.Poll() == Status::Open && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return dialog.Poll();
    }

    duo_test::TempDir dir_;
};

TEST_F(FolderDialogTest, ThePortalsAnswerToOurRequestNamesTheFolder) {
    ChooserSetup setup;
    // The address spells the space as %20 while Photos() has a real space, so the test passes only
    // if the path is decoded.
    setup.gdbus = Portal("0, {'uris': <['file://" + dir_.Path() + "/My%20photos']>})");
    setup.sessionBus = true;
    DesktopFolderDialog dialog(setup, "Choose");
    EXPECT_EQ(Decide(dialog), Status::Chosen) << dialog.GetMessage();
    EXPECT_EQ(dialog.GetFolder(), Photos());
    EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);  // the monitor is gone
}

TEST_F(FolderDialogTest, ThePlayersAnswerIsTakenWhicheverChooserAsks) {
    // The gdbus path in one portal row is the script itself, a file that exists but is no folder.
    // For zenity the exit code decides: 0 takes the printed path, 1 means cancelled and 5 is a
    // failure.
    struct Case {
        const char* what;
        std::string portalAnswer;  // "" for no portal
        std::string zenityPrints;
        int zenityCode;
        Status status;
        std::string folder;
    } cases[] = {
        {"the portal, cancelled", "1, {}", "", 0, Status::Cancelled, ""},
        {"the portal, failed", "2, {}", "", 0, Status::Failed, ""},
        {"the portal, a file that is no folder",
         "0, {'uris': <['file://" + dir_.Path() + "/gdbus']>})", "", 0, Status::Failed, ""},
        {"zenity", "", Photos(), 0, Status::Chosen, Photos()},
        {"zenity, cancelled", "", "", 1, Status::Cancelled, ""},
        {"zenity, a relative path", "", "My photos", 0, Status::Failed, ""},
        {"zenity, broken", "", "", 5, Status::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A token left by the case before would let the new monitor answer at once, before this
        // case's call has stored its own.
        std::filesystem::remove(dir_ / "token");
        ChooserSetup setup;
        setup.sessionBus = true;
        // Just one chooser is set up in each case, so the result cannot come from falling back to
        // the other.
        if (!c.portalAnswer.empty()) {
            setup.gdbus = Portal(c.portalAnswer);
        } else {
            setup.zenity = Zenity(c.zenityPrints, c.zenityCode);
        }
        DesktopFolderDialog dialog(setup, "Choose");
        EXPECT_EQ(Decide(dialog), c.status) << dialog.GetMessage();
        EXPECT_EQ(dialog.GetFolder(), c.folder);
        // A message is expected exactly when the dialog failed; a cancel is the player's decision
        // and leaves it empty.
        EXPECT_EQ(c.status == Status::Failed, !dialog.GetMessage().empty());
        EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);
    }
}

// It opens in the player's home folder rather than on its list of recent files.
TEST_F(FolderDialogTest, ZenityOpensInTheHomeFolder) {
    ChooserSetup setup;
    // The script prints its last argument without the --filename= in front, so the dialog's answer
    // shows which folder zenity was told to open in.
    setup.zenity = Program("zenity", "for last; do :; done\necho \"${last#--filename=}\"");
    setup.home = Photos();
    DesktopFolderDialog dialog(setup, "Choose");
    EXPECT_EQ(Decide(dialog), Status::Chosen) << dialog.GetMessage();
    // The slash at the end is part of what zenity was given, and the dialog returns the printed
    // path with it.
    EXPECT_EQ(dialog.GetFolder(), Photos() + "/");
}

TEST_F(FolderDialogTest, ADesktopWithoutThePortalFallsBackToZenity) {
    ChooserSetup setup;
    // Here the monitor starts normally and only the call fails, so the dialog has to drop a
    // running monitor before zenity's answer counts.
    setup.gdbus = Program("gdbus",
                          "if [ \"$1\" = monitor ]; then echo listening; exec sleep 30; fi\n"
                          "echo 'Error: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown' >&2\n"
                          "exit 1");
    setup.zenity = Zenity(Photos(), 0);
    setup.sessionBus = true;
    DesktopFolderDialog dialog(setup, "Choose");
    EXPECT_EQ(Decide(dialog), Status::Chosen) << dialog.GetMessage();
    EXPECT_EQ(dialog.GetFolder(), Photos());
    // Covers both the sleeping monitor and the finished zenity.
    EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);
}

TEST_F(FolderDialogTest, TheSettingOrNothingAnswersAtOnce) {
    ChooserSetup setup;
    setup.setting = Photos();
    DesktopFolderDialog chosen(setup, "Choose");
    // A single Poll without Decide: no program has to run, so the answer must be there on the
    // first call.
    EXPECT_EQ(chosen.Poll(), Status::Chosen);
    EXPECT_EQ(chosen.GetFolder(), Photos());

    // A setting that names no folder is a failure whose message names the setting, so that the
    // player knows what to correct.
    setup.setting = dir_ / "missing";
    DesktopFolderDialog missing(setup, "Choose");
    EXPECT_EQ(missing.Poll(), Status::Failed);
    EXPECT_NE(missing.GetMessage().find("DUO_PHOTO_FOLDER"), std::string::npos);

    // With nothing to ask, the status is NoChooser rather than Failed, and the message names both
    // ways out: zenity and the setting.
    DesktopFolderDialog none(ChooserSetup{}, "Choose");
    EXPECT_EQ(none.Poll(), Status::NoChooser);
    EXPECT_NE(none.GetMessage().find("zenity"), std::string::npos) << none.GetMessage();
    EXPECT_NE(none.GetMessage().find("DUO_PHOTO_FOLDER"), std::string::npos);
    ChooserSetup headless;
    // Without a display the message still has to name the setting, the one chooser that works
    // headless.
    headless.headless = true;
    DesktopFolderDialog windowless(headless, "Choose");
    EXPECT_EQ(windowless.Poll(), Status::NoChooser);
    EXPECT_NE(windowless.GetMessage().find("DUO_PHOTO_FOLDER"), std::string::npos);
}

}  // namespace
