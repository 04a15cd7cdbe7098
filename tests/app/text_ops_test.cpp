#include "text_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

struct PathCase {
    std::string path;
    std::string extension;
    std::string fileName;
};

// The last dot counts, even at the start of a name, and the case of the extension is kept. A
// trailing dot gives the same empty extension as no dot, while a trailing separator leaves the
// file name empty as well.
const PathCase kPathCases[] = {
    {"picture.png", "png", "picture.png"},
    {"picture", "", "picture"},
    {"picture.", "", "picture."},
    {"picture..qmpattern", "qmpattern", "picture..qmpattern"},
    {"archive.tar.gz", "gz", "archive.tar.gz"},
    {".hidden", "hidden", ".hidden"},
    {"/home/me/my.docs/picture", "", "picture"},
    {"/home/me/my.docs/picture.QmPattern", "QmPattern", "picture.QmPattern"},
    {"my.docs/", "", ""},
    {"*.qmpattern", "qmpattern", "*.qmpattern"},
    {"*.*", "*", "*.*"},
    {"", "", ""},
#ifdef _WIN32
    // Both separators count, whatever names the volume.
    {"C:\\my.docs\\picture", "", "picture"},
    {"C:\\my.docs\\picture.qmpattern", "qmpattern", "picture.qmpattern"},
    {"C:/my.docs/picture.png", "png", "picture.png"},
    {"C:\\Users\\me/my.docs\\pattern.QMPATTERN", "QMPATTERN", "pattern.QMPATTERN"},
    {"D:\\archive.tar.gz", "gz", "archive.tar.gz"},
    {"C:\\my.docs\\", "", ""},
    {"C:\\", "", ""},
    {"\\\\server\\share\\my.docs\\picture", "", "picture"},
    {"\\\\server\\share\\picture.png", "png", "picture.png"},
    {"//server/share/my.docs/picture", "", "picture"},
    {"\\\\?\\C:\\my.docs\\picture.qmpattern", "qmpattern", "picture.qmpattern"},
#else
    // A backslash is an ordinary character of a file name here.
    {"/tmp/my.docs\\picture", "docs\\picture", "my.docs\\picture"},
#endif
};

TEST(TextOpsTest, ExtensionAndFileNameComeFromTheLastComponentOnly) {
    for (const PathCase& c : kPathCases) {
        // Names the path in a failure, as both checks share one loop.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(extensionOf(c.path), c.extension);
        EXPECT_EQ(fileNameOf(c.path), c.fileName);
    }
}

// An empty field still counts: in "a||c" field 2 is empty and "c" is field 3. Field 0 gives an
// empty text, just like a field past the end.
TEST(TextOpsTest, FieldOfCountsFromOneAndGivesEmptyPastTheEnd) {
    const std::string saveList = "Quillmere Pattern|*.qmpattern|Portable Network Graphic|*.png|All files|*.*";
    struct {
        std::string text;
        int n;
        char separator;
        std::string field;
    } const cases[] = {
        {saveList, 1, '|', "Quillmere Pattern"},
        {saveList, 2, '|', "*.qmpattern"},
        {saveList, 4, '|', "*.png"},
        {saveList, 6, '|', "*.*"},
        {saveList, 7, '|', ""},
        {saveList, 0, '|', ""},
        {"a||c", 2, '|', ""},
        {"a||c", 3, '|', "c"},
        {"", 1, '|', ""},
        {"*.a;*.b", 1, ';', "*.a"},
        {"*.a;*.b", 2, ';', "*.b"},
        {"*.png", 1, ';', "*.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldOf(c.text, c.n, c.separator), c.field) << c.text << " field " << c.n;
}

// Texts of different length differ in both directions, so neither a longer nor a shorter text
// passes for a match.
TEST(TextOpsTest, CaseIsIgnoredOnlyForLetters) {
    EXPECT_TRUE(equalsIgnoringCase("QmPattern", "qmpattern"));
    EXPECT_TRUE(equalsIgnoringCase("QMPATTERN", "qmpattern"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("qmpatterns", "qmpattern"));
    EXPECT_FALSE(equalsIgnoringCase("qmpatter", "qmpattern"));
    EXPECT_FALSE(equalsIgnoringCase("png", "qmpattern"));
}

TEST(TextOpsTest, ExistsOnlyWhereSomethingIs) {
    const TempDir temp;
    const fs::path& dir = temp.path();
    std::ofstream(dir / "empty").close();
    std::ofstream(dir / "pattern", std::ios::binary) << std::string(1025, '\x0f');
    fs::create_directory(dir / "my.docs");

    EXPECT_FALSE(existsAt(""));
    EXPECT_FALSE(existsAt((dir / "missing").string()));
    EXPECT_FALSE(existsAt((dir / "missing" / "picture").string()));
    EXPECT_TRUE(existsAt((dir / "empty").string()));
    EXPECT_TRUE(existsAt((dir / "pattern").string()));
    EXPECT_TRUE(existsAt((dir / "my.docs").string()));
}

}  // namespace
