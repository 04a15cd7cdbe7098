// Saving through the editor on Windows: the atomic replace of an existing
// file and what it keeps, a file with other names written in place, names up
// to Windows' limit, and the failures Windows adds to the usual ones, each
// with the reason a user sees and the old file left as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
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

// A file another program holds open, in one share mode; closed at the end.
class HeldOpen {
public:
    HeldOpen(const fs::path& path, DWORD share)
        : handle_(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

const std::string kNotAllowed = "This name is not allowed on Windows.";
const std::string kOpenElsewhere = "The file is open in another program.";

TEST_F(WindowsSaveTest, RefusedSavesSayWhyAndKeepWhatWasThere) {
    // How another program holds the existing file while it is saved over.
    enum class Target { None, ReadOnly, HeldUnshared, HeldForReading, HeldForReadingAndWriting };
    struct Case {
        std::string what;
        std::string name;  // without the extension
        Target target;
        std::string reason;
    } const cases[] = {
        {"read-only target", "picture", Target::ReadOnly, "The file is read-only."},
        {"missing directory", "missing\\picture", Target::None, "The folder does not exist."},
        {"reserved device name", "con", Target::None, kNotAllowed},
        {"reserved device name with an extension", "aux.old", Target::None, kNotAllowed},
        {"numbered device name", "lpt1", Target::None, kNotAllowed},
        {"colon in the name", "pic:ture", Target::None, kNotAllowed},
        {"question mark in the name", "pic?ture", Target::None, kNotAllowed},
        {"held open, shared with nobody", "picture", Target::HeldUnshared, kOpenElsewhere},
        {"held open, shared for reading", "picture", Target::HeldForReading, kOpenElsewhere},
        {"held open, shared for reading and writing", "picture", Target::HeldForReadingAndWriting, kOpenElsewhere},
        {"a name one past Windows' limit", std::string(256, 'p'), Target::None, "The name is too long for Windows."},
    };
    for (const std::string& extension : kExtensions)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + " " + extension);
            const std::string name = c.name + extension;
            const bool existing = c.target != Target::None;
            if (existing) writeBytes(dir_ / name, kOldBytes);
            if (c.target == Target::ReadOnly)
                fs::permissions(dir_ / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
            const DWORD share = c.target == Target::HeldForReading             ? FILE_SHARE_READ
                                : c.target == Target::HeldForReadingAndWriting ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                                               : 0;
            std::unique_ptr<HeldOpen> held;
            if (existing && c.target != Target::ReadOnly) {
                held = std::make_unique<HeldOpen>(dir_ / name, share);
                ASSERT_TRUE(held->held());
            }
            const std::set<std::string> before = dir_.entries();
            ui_.messages.clear();
            ui_.questions.clear();

            paintACell();
            save(name, existing && c.target != Target::ReadOnly);

            ASSERT_EQ(ui_.messages.size(), 1u) << "the save did not fail";
            EXPECT_EQ(ui_.messages[0].title, "Saving failed");
            EXPECT_TRUE(ui_.messages[0].warning);
            const std::string prefix = "Could not save " + name.substr(name.find_last_of("\\") + 1) + "\n";
            EXPECT_EQ(ui_.messages[0].text.rfind(prefix, 0), 0u) << ui_.messages[0].text;
            EXPECT_EQ(ui_.messages[0].text, prefix + c.reason);
            EXPECT_EQ(dir_.entries(), before);
            held.reset();
            if (existing) {
                EXPECT_EQ(readBytes(dir_ / name), kOldBytes);
                fs::permissions(dir_ / name, fs::perms::owner_write, fs::perm_options::add);
                fs::remove(dir_ / name);
            }
        }
}

// What Windows keeps of a file it replaces: the Hidden attribute here (the
// creation date, access list and streams go the same way, through
// ReplaceFileW). Another program may hold it open if it shares it whole.
TEST_F(WindowsSaveTest, AReplacedFileKeepsItsAttributes) {
    const std::string name = "picture.qmpattern";
    writeBytes(dir_ / name, kOldBytes);
    const std::wstring wide = (dir_ / name).wstring();
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "this file system keeps no attributes";
    {
        const HeldOpen held(dir_ / name, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        paintACell();
        save(name, true);
    }
    ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
    EXPECT_EQ(readBytes(dir_ / name), patternFileBytes(editor_.document().pattern));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u) << "the file lost its Hidden attribute";
    EXPECT_EQ(dir_.entries(), std::set<std::string>{name});
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file with another name is written itself: both names hold the new bytes.
TEST_F(WindowsSaveTest, AFileWithAnotherHardLinkIsWrittenInPlace) {
    const std::string name = "picture.qmpattern";
    writeBytes(dir_ / name, kOldBytes);
    fs::create_hard_link(dir_ / name, dir_ / "other name.qmpattern");
    paintACell();
    save(name, true);
    ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
    const Bytes saved = patternFileBytes(editor_.document().pattern);
    EXPECT_EQ(readBytes(dir_ / name), saved);
    EXPECT_EQ(readBytes(dir_ / "other name.qmpattern"), saved) << "the link was broken";
    EXPECT_EQ(fs::hard_link_count(dir_ / name), 2u);
    EXPECT_EQ(dir_.entries(), (std::set<std::string>{name, "other name.qmpattern"}));
}

// Windows takes names up to 255 characters; the save's own new file must not
// need a longer one. New and over an existing file, at and below the limit.
TEST_F(WindowsSaveTest, NamesUpToWindowsLimitSave) {
    for (const std::size_t length : {248u, 249u, 255u})
        for (const bool existing : {false, true}) {
            const std::string name = std::string(length - 10, 'p') + ".qmpattern";
            SCOPED_TRACE(std::to_string(length) + (existing ? " over a file" : " new"));
            if (existing) writeBytes(dir_ / name, kOldBytes);
            ui_.messages.clear();
            paintACell();
            save(name, existing);
            ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
            EXPECT_EQ(readBytes(dir_ / name), patternFileBytes(editor_.document().pattern));
            EXPECT_EQ(dir_.entries(), std::set<std::string>{name});
            fs::remove(dir_ / name);
        }
}

}  // namespace
