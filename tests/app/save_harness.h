#pragma once

// What the save tests share: the editor they save from, the old files they
// save over, the scenes that build a row's files, and a small file system
// they fill up. Unix-like systems only.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "pattern_file.h"

// Builds a row's files in work (names without the writer's extension get ext
// appended by the scene) and gives the name to type, relative to work. Gives
// a reason in skip when the machine lacks what the row needs.
using Scene = std::function<std::string(const std::filesystem::path& work, const std::string& ext, std::string& skip)>;

// The editor with a document that differs from a new one in every part, so
// that every save changes a file.
struct Session {
    FakeEditorUi ui;
    Editor editor{ui};

    Session();
    // Types the path and answers Yes to as many questions, after forgetting
    // what earlier saves showed and asked.
    void save(const std::filesystem::path& path, unsigned yes = 1);
    // What the last save under path showed or asked beyond the overwrite
    // question where asks, and, where reason is not empty, "Saving failed"
    // with that reason.
    std::string shownProblems(const std::filesystem::path& path, bool asks, const std::string& reason) const;
};

// Whether a file holds what the writer makes of a Session's document.
std::string contentProblems(const Writer& writer, const Bytes& bytes);

// The bytes of an older file, different from anything the editor saves.
Bytes oldBytes(std::size_t size = kPatternFileSize);

void own(const std::filesystem::path& path, uid_t uid, gid_t gid, mode_t mode);

// An older file of oldBytes at work / name, of that owner, group and mode.
std::filesystem::path oldFile(const std::filesystem::path& work, const std::string& name, uid_t uid = 0, gid_t gid = 0,
                              mode_t mode = 0644, std::size_t size = kPatternFileSize);

// Mounts a small ext4 file system, kept in image, at folder: 1 KiB blocks,
// so that a pattern file takes two, and as many inodes as asked (0 leaves
// the number to mkfs). False where none can be mounted.
bool mountSmallFileSystem(const std::filesystem::path& image, const std::filesystem::path& folder, int inodes = 0);

// Unmounts the folders, the last mounted first, on every way out of a test,
// so that a failed assertion leaves no mount behind.
struct Unmount {
    std::vector<std::filesystem::path> mounts;
    ~Unmount();
};

// Uses up the free blocks of the file system holding work with a file named
// filler, then frees spare bytes of it again. False where that fails.
bool fillBlocks(const std::filesystem::path& work, off_t spare = 0);
// Uses up its free inodes with empty files.
void fillInodes(const std::filesystem::path& work);
