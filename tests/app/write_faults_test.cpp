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

#include "artwork.h"
#include "child_findings.h"
#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "pattern_file.h"

namespace fs = std::filesystem;

namespace {

// Sets up its directory (work) and gives the name to type, relative to it.
using Scene = std::function<std::string(const fs::path& work, const Writer& writer)>;

struct FaultCase {
    const char* what;
    Scene scene;
    bool asksToOverwrite;
    bool limitFileSize;            // saved in a child process whose files may not grow past 100 bytes
    std::string replaced;          // empty: the save fails; otherwise the file that takes the new bytes
    const char* reason = nullptr;  // the reason the failure gives, where it is the system's or the editor's own
};

// An older file of the writer's kind, different from anything the editor saves here.
Bytes oldFile(const Writer& writer) {
    if (writer.pattern) return Bytes(kPatternFileSize, 9);
    const PngBytes png = creditTagPng();
    return Bytes(png.data, png.data + png.size);
}

// Qt shows the byte 0xFF as U+FFFD: with folders of both names, either name
// typed would save into a folder other than the one the user saw.
Scene inMisreadFolder(const std::string& folder) {
    return [folder](const fs::path& work, const Writer& w) {
        fs::create_directory(work / "\xff");
        fs::create_directory(work / "\xEF\xBF\xBD");
        return folder + "/picture" + w.extension;
    };
}
const char* const kNotText = "The name of the file or of a folder on its path is not UTF-8 text.";
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

const FaultCase kCases[] = {
    {"the directory is missing", [](const fs::path&, const Writer& w) { return "missing/picture" + w.extension; },
     false, false, "", "No such file or directory."},
    {"the target is a directory",
     [](const fs::path& work, const Writer& w) {
         fs::create_directory(work / ("picture" + w.extension));
         writeBytes(work / ("picture" + w.extension) / "inside", Bytes(3, 7));
         return "picture" + w.extension;
     },
     false, false, "", "This is not a regular file."},
    {"the directory is a plain file",
     [](const fs::path& work, const Writer& w) {
         writeBytes(work / "plain", Bytes(5, 1));
         return "plain/picture" + w.extension;
     },
     false, false, "", "Not a directory."},
    {"the name is too long for the file system",
     [](const fs::path&, const Writer& w) { return std::string(300 - w.extension.size(), 'n') + w.extension; }, false,
     false, "", "File name too long."},
    {"a folder name that is not UTF-8", inMisreadFolder("\xff"), false, false, "", kNotText},
    {"a folder name that Qt showed with the replacement character", inMisreadFolder("\xEF\xBF\xBD"), false, false, "",
     kNotText},
    // U+FFFD typed, or a folder of that name, with no other name that Qt shows alike.
    {"a name holding the replacement character",
     [](const fs::path&, const Writer& w) { return kReplacement + ("picture" + w.extension); }, false, false,
     std::string(kReplacement) + "picture"},
    {"a folder named with the replacement character alone",
     [](const fs::path& work, const Writer& w) {
         fs::create_directory(work / kReplacement);
         return kReplacement + ("/picture" + w.extension);
     },
     false, false, std::string(kReplacement) + "/picture"},
    {"a write fails midway",
     [](const fs::path& work, const Writer& w) {
         writeBytes(work / ("picture" + w.extension), oldFile(w));
         return "picture" + w.extension;
     },
     true, true, "", "File too large."},
    {"a link whose target's directory is missing",
     [](const fs::path& work, const Writer& w) {
         fs::create_symlink("missing/real" + w.extension, work / ("picture" + w.extension));
         return "picture" + w.extension;
     },
     false, false, "", "No such file or directory."},
    {"the target is a link to a directory",
     [](const fs::path& work, const Writer& w) {
         fs::create_directory(work / "folder");
         fs::create_symlink("folder", work / ("picture" + w.extension));
         return "picture" + w.extension;
     },
     false, false, "", "This is not a regular file."},
    // Nothing is there for the kernel to reach, and no link is followed to a new name.
    {"the target is a link to a file not there yet",
     [](const fs::path& work, const Writer& w) {
         fs::create_symlink("real" + w.extension, work / ("picture" + w.extension));
         return "picture" + w.extension;
     },
     false, false, "", "No such file or directory."},
    {"the target is a link beside its file",
     [](const fs::path& work, const Writer& w) {
         writeBytes(work / ("real" + w.extension), oldFile(w));
         fs::create_symlink("real" + w.extension, work / ("picture" + w.extension));
         return "picture" + w.extension;
     },
     true, false, "real"},
    {"the target is a link into another directory",
     [](const fs::path& work, const Writer& w) {
         fs::create_directory(work / "other");
         writeBytes(work / "other" / ("real" + w.extension), oldFile(w));
         fs::create_symlink(work / "other" / ("real" + w.extension), work / ("picture" + w.extension));
         return "picture" + w.extension;
     },
     true, false, "other/real"},
};

// The editor with a document that differs from a new one in every part.
struct Session {
    FakeEditorUi ui;
    Editor editor{ui};

    Session() {
        editor.pressOnSheet(MouseButton::Left, 300, 115);   // colour 3
        editor.pressOnSheet(MouseButton::Right, 300, 215);  // colour 12
        editor.pressOnSheet(MouseButton::Left, 37, 4);      // cell (0, 0)
        editor.pressOnSheet(MouseButton::Right, 285, 252);  // cell (31, 31)
        editor.pressOnSheet(MouseButton::Left, 165, 100);   // cell (16, 12)
        for (int i = 0; i < 4; ++i) editor.controlEvent(ControlId::PaletteUpButton);
    }

    void save(const fs::path& path, bool overwrite) {
        ui.display.clear();
        ui.questions.clear();
        ui.messages.clear();
        ui.answers.clear();
        if (overwrite) ui.answers = {true};
        ui.saveReply = {path.string(), 0};
        editor.menuChoice(MenuItem::Save);
    }
};

std::string failedSaveProblems(Session& session, const fs::path& path, const FaultCase& fault) {
    const EditorState before = stateOf(session.editor);
    session.save(path, fault.asksToOverwrite);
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

// Whether a file holds what the writer makes of the editor's document or sheet.
std::string contentProblems(const Session& session, const Writer& writer, const Bytes& bytes) {
    if (writer.pattern)
        return bytes == patternFileBytes(session.editor.document().pattern) ? "" : "the file holds other bytes";
    return pngDifference(ExpectedPictures().exported(*session.editor.pictures().picture(kSheetCanvasSlot)), bytes);
}

std::string goodSaveProblems(Session& session, const fs::path& path, const Writer& writer) {
    session.save(path, false);
    if (!session.ui.messages.empty()) return "the next save failed: " + session.ui.messages[0].text;
    const std::string problems = contentProblems(session, writer, readBytes(path));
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
            const fs::path path = work / fault.scene(work, writer);
            const fs::path good = dir / "good" / ("after" + writer.extension);
            const Tree before = snapshotTree(work);
            Session session;

            if (!fault.replaced.empty()) {
                const EditorState state = stateOf(session.editor);
                session.save(path, fault.asksToOverwrite);
                EXPECT_EQ(session.ui.questions.size(), fault.asksToOverwrite ? 1u : 0u);
                ASSERT_TRUE(session.ui.messages.empty()) << session.ui.messages[0].text;
                EXPECT_EQ(stateDifference(state, stateOf(session.editor)), "");
                Tree expected = before;
                const std::string replaced = fault.replaced + writer.extension;
                const Bytes written = readBytes(work / replaced);
                EXPECT_EQ(contentProblems(session, writer, written), "");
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
