// Save through the editor into every kind of place that cannot take the file,
// for both writers: the user is told why, nothing on disk or in the editor
// changes, and the next save works. A symbolic link is a place that can.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_findings.h"
#include "save_harness.h"

namespace fs = std::filesystem;

namespace {

// A row, its fields set by name through row() below.
struct FaultCase {
    const char* what = "";
    Scene scene;
    bool asksToOverwrite = false;
    bool limitFileSize = false;    // saved in a child process whose files may not grow past 100 bytes
    std::string replaced;          // empty: the save fails; otherwise the file that takes the new bytes
    const char* reason = nullptr;  // the reason the failure gives, where it is the system's or the editor's own
};

// A row whose fields are set by name on top of the defaults: nothing is
// asked, and the save fails for any reason.
FaultCase row(const char* what, Scene scene, const std::function<void(FaultCase&)>& set) {
    FaultCase row;
    row.what = what;
    row.scene = std::move(scene);
    set(row);
    return row;
}

// Refused before any question with reason.
std::function<void(FaultCase&)> refused(const char* reason) {
    return [reason](FaultCase& r) { r.reason = reason; };
}

// Saved into the file named replaced, after the overwrite question where asks.
std::function<void(FaultCase&)> savedInto(std::string replaced, bool asks) {
    return [replaced, asks](FaultCase& r) {
        r.replaced = replaced;
        r.asksToOverwrite = asks;
    };
}

// Qt shows the byte 0xFF as U+FFFD: with folders of both names, either name
// typed would save into a folder other than the one the user saw.
Scene inMisreadFolder(const std::string& folder) {
    return [folder](const fs::path& work, const std::string& ext, std::string&) {
        fs::create_directory(work / "\xff");
        fs::create_directory(work / "\xEF\xBF\xBD");
        return folder + "/picture" + ext;
    };
}
const char* const kNotText = "The name of the file or of a folder on its path is not UTF-8 text.";
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

const std::vector<FaultCase> kCases = {
    row(
        "the directory is missing",
        [](const fs::path&, const std::string& ext, std::string&) { return "missing/picture" + ext; },
        refused("No such file or directory.")),
    row(
        "the target is a directory",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_directory(work / ("picture" + ext));
            writeBytes(work / ("picture" + ext) / "inside", Bytes(3, 7));
            return "picture" + ext;
        },
        refused("This is not a regular file.")),
    row(
        "the directory is a plain file",
        [](const fs::path& work, const std::string& ext, std::string&) {
            writeBytes(work / "plain", Bytes(5, 1));
            return "plain/picture" + ext;
        },
        refused("Not a directory.")),
    row(
        "the name is too long for the file system",
        [](const fs::path&, const std::string& ext, std::string&) { return std::string(300 - ext.size(), 'n') + ext; },
        refused("File name too long.")),
    row("a folder name that is not UTF-8", inMisreadFolder("\xff"), refused(kNotText)),
    row("a folder name that Qt showed with the replacement character", inMisreadFolder("\xEF\xBF\xBD"),
        refused(kNotText)),
    // U+FFFD typed, or a folder of that name, with no other name that Qt shows alike.
    row(
        "a name holding the replacement character",
        [](const fs::path&, const std::string& ext, std::string&) { return kReplacement + ("picture" + ext); },
        savedInto(std::string(kReplacement) + "picture", false)),
    row(
        "a folder named with the replacement character alone",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_directory(work / kReplacement);
            return kReplacement + ("/picture" + ext);
        },
        savedInto(std::string(kReplacement) + "/picture", false)),
    row(
        "a write fails midway",
        [](const fs::path& work, const std::string& ext, std::string&) {
            oldFile(work, "picture" + ext);
            return "picture" + ext;
        },
        [](FaultCase& r) {
            r.asksToOverwrite = true;
            r.limitFileSize = true;
            r.reason = "File too large.";
        }),
    row(
        "a link whose target's directory is missing",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_symlink("missing/real" + ext, work / ("picture" + ext));
            return "picture" + ext;
        },
        refused("No such file or directory.")),
    row(
        "the target is a link to a directory",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_directory(work / "folder");
            fs::create_symlink("folder", work / ("picture" + ext));
            return "picture" + ext;
        },
        refused("This is not a regular file.")),
    // Nothing is there for the kernel to reach, and no link is followed to a new name.
    row(
        "the target is a link to a file not there yet",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_symlink("real" + ext, work / ("picture" + ext));
            return "picture" + ext;
        },
        refused("No such file or directory.")),
    row(
        "the target is a link beside its file",
        [](const fs::path& work, const std::string& ext, std::string&) {
            oldFile(work, "real" + ext);
            fs::create_symlink("real" + ext, work / ("picture" + ext));
            return "picture" + ext;
        },
        savedInto("real", true)),
    row(
        "the target is a link into another directory",
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_directory(work / "other");
            fs::create_symlink(oldFile(work, "other/real" + ext), work / ("picture" + ext));
            return "picture" + ext;
        },
        savedInto("other/real", true)),
};

std::string failedSaveProblems(Session& session, const fs::path& path, const FaultCase& fault) {
    const EditorState before = stateOf(session.editor);
    session.save(path, fault.asksToOverwrite ? 1 : 0);
    const FakeEditorUi& ui = session.ui;
    std::string problems;
    if (ui.questions.size() != (fault.asksToOverwrite ? 1u : 0u))
        problems += std::to_string(ui.questions.size()) + " questions asked; ";
    if (ui.messages.size() != 1) return problems + std::to_string(ui.messages.size()) + " messages shown; ";
    const std::string prefix = "Could not save " + path.filename().string() + "\n";
    const FakeEditorUi::Box& message = ui.messages[0];
    if (message.title != "Saving failed") problems += "message title " + message.title + "; ";
    if (message.text.rfind(prefix, 0) != 0 || message.text.size() == prefix.size() ||
        (fault.reason && message.text != prefix + fault.reason))
        problems += "message text " + message.text + "; ";
    if (std::string d = stateDifference(before, stateOf(session.editor)); !d.empty()) problems += d + "; ";
    if (!ui.display.empty()) problems += "something was redrawn; ";
    return problems;
}

std::string goodSaveProblems(Session& session, const fs::path& path, const Writer& writer) {
    session.save(path, 0);
    if (!session.ui.messages.empty()) return "the next save failed: " + session.ui.messages[0].text;
    const std::string problems = contentProblems(writer, readBytes(path));
    return problems.empty() ? problems : "the next save: " + problems;
}

// Runs the save in a child whose files may not grow past 100 bytes, as on a
// full disk, then lifts the limit for the next save. Gives the child's findings.
std::string inLimitedChild(const std::function<std::string()>& failingSave,
                           const std::function<std::string()>& goodSave) {
    return findingsOfChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = 100;
        std::string problems = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? failingSave() : "no file size limit; ";
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        return problems + goodSave();
    });
}

TEST(WriteFaultsTest, EveryWriterReportsFailuresChangesNothingAndFollowsLinks) {
    for (const FaultCase& fault : kCases)
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(std::string(fault.what) + ", " + writer.name);
            const TempDir dir;
            const fs::path work = dir / "work";
            fs::create_directories(work);
            fs::create_directories(dir / "good");
            std::string skip;
            const fs::path path = work / fault.scene(work, writer.extension, skip);
            ASSERT_EQ(skip, "") << "the scene cannot be built";
            const fs::path good = dir / "good" / ("after" + writer.extension);
            const Tree before = snapshotTree(work);
            Session session;

            if (!fault.replaced.empty()) {
                const EditorState state = stateOf(session.editor);
                session.save(path, fault.asksToOverwrite ? 1 : 0);
                EXPECT_EQ(session.ui.questions.size(), fault.asksToOverwrite ? 1u : 0u);
                ASSERT_TRUE(session.ui.messages.empty()) << session.ui.messages[0].text;
                EXPECT_EQ(stateDifference(state, stateOf(session.editor)), "");
                Tree expected = before;
                const std::string replaced = fault.replaced + writer.extension;
                const Bytes written = readBytes(work / replaced);
                EXPECT_EQ(contentProblems(writer, written), "");
                expected[replaced] = fileEntry(written);
                EXPECT_EQ(treeDifference(expected, snapshotTree(work)), "") << "only the link's file changes";
                continue;
            }

            const auto failingSave = [&] { return failedSaveProblems(session, path, fault); };
            const auto goodSave = [&] { return goodSaveProblems(session, good, writer); };
            if (fault.limitFileSize) {
                EXPECT_EQ(inLimitedChild(failingSave, goodSave), "");
                EXPECT_TRUE(fs::exists(good)) << "the child saved nothing";
            } else {
                EXPECT_EQ(failingSave(), "");
                EXPECT_EQ(treeDifference(before, snapshotTree(work)), "") << "right after the failed save";
                EXPECT_EQ(goodSave(), "");
            }
            EXPECT_EQ(treeDifference(before, snapshotTree(work)), "");
        }
}

// Load takes a name as the user chose it: a name that is not UTF-8, or one
// that Qt shows like another name there, is refused; U+FFFD alone is read.
TEST(WriteFaultsTest, LoadRefusesOnlyNamesThatAreNotWhatTheUserSaw) {
    const struct {
        const char* what;
        std::vector<std::string> folders;  // each holds a pattern file of its own palette
        std::string typed;                 // the folder of picture.qmpattern
        int palette;                       // after the load; 0: refused
    } cases[] = {
        {"a folder name that is not UTF-8, beside one with U+FFFD", {"\xff", kReplacement}, "\xff", 0},
        {"a folder name that is not UTF-8, alone", {"\xff"}, "\xff", 0},
        {"a folder name with U+FFFD, beside one that Qt shows alike", {"\xff", kReplacement}, kReplacement, 0},
        {"a folder name with U+FFFD, alone", {kReplacement}, kReplacement, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const TempDir dir;
        for (const std::string& folder : row.folders) {
            fs::create_directory(dir / folder);
            Bytes bytes(kPatternFileSize, 5);
            bytes[0] = folder == kReplacement ? 2 : 3;
            writeBytes(dir / folder / "picture.qmpattern", bytes);
        }
        Session session;
        const EditorState before = stateOf(session.editor);
        session.ui.openReply = (dir / row.typed / "picture.qmpattern").string();
        session.editor.menuChoice(MenuItem::Load);
        if (row.palette == 0) {
            ASSERT_EQ(session.ui.messages.size(), 1u);
            EXPECT_EQ(session.ui.messages[0].text, "Could not load picture.qmpattern\n" + std::string(kNotText));
            EXPECT_EQ(stateDifference(before, stateOf(session.editor)), "");
        } else {
            EXPECT_TRUE(session.ui.messages.empty()) << session.ui.messages[0].text;
            EXPECT_EQ(session.editor.document().pattern.paletteNumber, row.palette);
        }
    }
}

}  // namespace
