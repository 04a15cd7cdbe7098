// make_artwork against the committed files in art/png: what it writes today
// must be what was committed, and the same every time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artwork_files.h"

namespace {

namespace fs = std::filesystem;

// Owns one directory for the length of a test. When creation fails the path stays empty, which the
// destructor takes as nothing to remove.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "make_artwork_test_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string holds the real name only after success.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryDirectory() {
        // The overload taking an error code reports failure without throwing a filesystem_error;
        // an exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The exit status of make_artwork run with the given argument text, or -1.
int runGenerator(const std::string& arguments) {
    // The arguments are pasted in unquoted so that the shell splits them: "one two" becomes two
    // arguments. A caller passing a path must add its own quotes, as generateInto does.
    const std::string command = std::string("'") + MAKE_ARTWORK_PATH + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. The code can be extracted only after a
    // normal exit, so a failed start or a death by signal becomes -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int generateInto(const fs::path& directory) { return runGenerator("'" + directory.string() + "'"); }

// A file that cannot be opened yields an empty vector, the same as an empty file, so the tests
// check for emptiness separately.
std::vector<char> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted to make them comparable
    // with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

// Empty when the pictures agree; otherwise where they first differ.
std::string firstDifference(const RgbaImage& made, const RgbaImage& committed) {
    // Sizes must agree before the loop, which uses the made picture's bounds to index both
    // pictures.
    if (made.width != committed.width || made.height != committed.height)
        return "size " + std::to_string(made.width) + " x " + std::to_string(made.height) + ", committed " +
               std::to_string(committed.width) + " x " + std::to_string(committed.height);
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x)
            if (made.rgb(x, y) != committed.rgb(x, y) || made.alpha(x, y) != committed.alpha(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

TEST(MakeArtwork, WritesExactlyTheCommittedPictures) {
    TemporaryDirectory output;
    ASSERT_FALSE(output.path().empty());
    ASSERT_EQ(generateInto(output.path()), 0);

    std::vector<std::string> expected;
    for (const ArtworkFile& file : artworkFiles()) expected.push_back(file.name);
    expected.push_back(kWindowsIconName);
    std::sort(expected.begin(), expected.end());
    // Comparing the full sorted lists catches a surplus file as well as a missing one.
    EXPECT_EQ(namesIn(output.path()), expected);

    for (const ArtworkFile& file : artworkFiles()) {
        SCOPED_TRACE(file.name);
        const std::optional<RgbaImage> made = readPngRgba((output.path() / file.name).string());
        ASSERT_TRUE(made.has_value()) << "generated file unreadable";
        // An unreadable committed file comes back as an empty image; checking the width first
        // reports that cause instead of a size difference.
        ASSERT_GT(committedImage(file.name).width, 0) << "committed file unreadable: " << committedPath(file.name);
        // Pictures are compared by decoded pixels, so the same pixels compressed differently still
        // pass. The icon below has to match byte for byte.
        EXPECT_EQ(firstDifference(*made, committedImage(file.name)), "")
            << "regenerate art/png with make_artwork and commit the result";
    }
    const std::vector<char> icon = fileBytes(output.path() / kWindowsIconName);
    EXPECT_FALSE(icon.empty());
    EXPECT_TRUE(icon == fileBytes(committedPath(kWindowsIconName)))
        << "regenerate art/png with make_artwork and commit the result";
}

TEST(MakeArtwork, WritesTheSameBytesEveryRun) {
    TemporaryDirectory first;
    TemporaryDirectory second;
    ASSERT_EQ(generateInto(first.path()), 0);
    ASSERT_EQ(generateInto(second.path()), 0);
    std::vector<std::string> names{kWindowsIconName};
    for (const ArtworkFile& file : artworkFiles()) names.push_back(file.name);
    for (const std::string& name : names) {
        const std::vector<char> bytes = fileBytes(first.path() / name);
        // Two missing files would both read as empty and compare equal, so each file must first be
        // shown to have content.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == fileBytes(second.path() / name)) << name;
    }
}

TEST(MakeArtwork, CreatesAMissingOutputDirectory) {
    TemporaryDirectory output;
    // Two levels are missing, so creating just the last directory would not be enough.
    const fs::path nested = output.path() / "new" / "png";
    ASSERT_EQ(generateInto(nested), 0);
    // The table lists only the PNGs; the extra one is the Windows icon.
    EXPECT_EQ(namesIn(nested).size(), artworkFiles().size() + 1);
}

TEST(MakeArtwork, FailsWithoutExactlyOneOutputDirectory) {
    EXPECT_NE(runGenerator(""), 0);
    EXPECT_NE(runGenerator("one two"), 0);
}

TEST(MakeArtwork, FailsWhenTheOutputCannotBeWritten) {
    TemporaryDirectory output;
    const fs::path blocker = output.path() / "file";
    // The temporary stream is closed at the end of this statement, so a regular file already
    // stands at the output path when the generator starts.
    std::ofstream(blocker) << "not a directory";
    EXPECT_NE(generateInto(blocker), 0);
}

// The form of each committed file: 8-bit, non-interlaced, RGB or RGBA as the
// decoder expects, and of its fixed size.
TEST(CommittedArtwork, EveryFileHasItsSizeAndForm) {
    for (const ArtworkFile& file : artworkFiles()) {
        SCOPED_TRACE(file.name);
        // The form is read from the header because decoding to RGBA hides whether the file itself
        // stores an alpha channel.
        const std::optional<PngHeader> header = readPngHeader(committedPath(file.name));
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->width, file.width);
        EXPECT_EQ(header->height, file.height);
        EXPECT_EQ(header->bitDepth, 8);
        EXPECT_EQ(header->colourType, file.colourType);
        EXPECT_FALSE(header->interlaced);
    }
}

}  // namespace
