// Saving through the editor on Windows: the atomic replace of an existing
// file, and the failures Windows adds to the usual ones, with the message a
// user sees and the old file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "sheet_geometry.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Content no save here can produce, so comparing against it tells whether a file was replaced or
// left alone.
const Bytes kOldBytes = {'o', 'l', 'd'};

class WindowsSaveTest : public ::testing::Test {
protected:
    // Saves under the name as typed, choosing the format by its extension.
    void save(const std::string& name, bool overwrite) {
        // The answer is queued before the menu choice, because the overwrite question comes up
        // while menuChoice is still running.
        if (overwrite) ui_.answers.push_back(true);
        ui_.saveReply = {dir_.path(name), 0};
        editor_.menuChoice(MenuItem::Save);
    }
    void paintACell() {
        const Box cell = cellRect(3, 4);
        // One pixel in from the cell's corner, so the press lands inside the cell and not on the
        // grid line around it.
        editor_.pressOnSheet(MouseButton::Left, cell.x + 1, cell.y + 1);
    }

    TempDir dir_;
    FakeEditorUi ui_;
    // editor_ is built on ui_, so ui_ has to stay declared above it: members are built in order of
    // declaration and destroyed in reverse.
    Editor editor_{ui_};
};

const std::string kExtensions[] = {".qmpattern", ".png"};

TEST_F(WindowsSaveTest, ReplacesAnExistingFileAndLeavesNoOtherFile) {
    for (const std::string& extension : kExtensions) {
        SCOPED_TRACE(extension);
        const std::string name = "picture" + extension;
        writeBytes(dir_ / name, kOldBytes);

        paintACell();
        save(name, true);
        ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
        const Bytes first = readBytes(dir_ / name);
        EXPECT_NE(first, kOldBytes);
        // Compares two truths: a .qmpattern save must hold exactly the pattern's bytes, and a .png
        // save must hold something else.
        EXPECT_EQ(extension == ".qmpattern", first == patternFileBytes(editor_.document().pattern));

        // The second replace goes over a file this program wrote itself.
        paintACell();
        save(name, true);
        ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
        // A temporary file left behind by the replace would show up here as a second name.
        EXPECT_EQ(dir_.entries(), std::set<std::string>{name});
        // The next extension needs an empty directory, or its own entries check would find this
        // file too.
        fs::remove(dir_ / name);
    }
}

TEST_F(WindowsSaveTest, RefusedSavesSayWhyAndKeepWhatWasThere) {
    struct Case {
        std::string what;
        std::string name;  // without the extension
        // Also decides whether a file exists beforehand and whether a yes to overwriting is
        // queued.
        bool readOnlyTarget;
    } const cases[] = {
        {"read-only target", "picture", true},
        {"missing directory", "missing\\picture", false},
        {"reserved device name", "con", false},
        {"colon in the name", "pic:ture", false},
    };
    for (const std::string& extension : kExtensions)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + " " + extension);
            const std::string name = c.name + extension;
            if (c.readOnlyTarget) {
                writeBytes(dir_ / name, kOldBytes);
                // On Windows these permissions come down to the read-only attribute, which is set
                // when no write permission is left, so all three are removed.
                fs::permissions(dir_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
            }
            // Taken after the read-only target is written, so that file counts as already there.
            const std::set<std::string> before = dir_.entries();
            // The cases share one fixture, and messages of an earlier case would upset the count
            // of exactly one below.
            ui_.messages.clear();
            ui_.questions.clear();

            paintACell();
            save(name, c.readOnlyTarget);

            ASSERT_EQ(ui_.messages.size(), 1u) << "the save did not fail";
            EXPECT_EQ(ui_.messages[0].title, "Saving failed");
            EXPECT_TRUE(ui_.messages[0].warning);
            // The message names the file without its folder: "missing\picture.png" gives
            // "picture.png". Without a backslash find_last_of returns npos, and adding 1 wraps it
            // to 0, which keeps the whole name.
            const std::string prefix = "Could not save " + name.substr(name.find_last_of("\\") + 1) + "\n";
            EXPECT_EQ(ui_.messages[0].text.rfind(prefix, 0), 0u) << ui_.messages[0].text;
            EXPECT_GT(ui_.messages[0].text.size(), prefix.size()) << "the reason follows the file name";
            // Also catches the colon case: NTFS reads "pic:ture.png" as a stream of a file "pic",
            // which would appear here as a new entry.
            EXPECT_EQ(dir_.entries(), before);
            if (c.readOnlyTarget) {
                EXPECT_EQ(readBytes(dir_ / name), kOldBytes);
                // Windows can refuse to delete a read-only file, so the write permission comes
                // back before the removal.
                fs::permissions(dir_ / name, fs::perms::owner_write, fs::perm_options::add);
                fs::remove(dir_ / name);
            }
        }
}

}  // namespace
