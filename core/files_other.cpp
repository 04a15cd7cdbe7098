// Windows, the one platform that is not Unix-like. Names are UTF-16 there, so
// any UTF-8 text names the file the user saw. A name is looked at first, so
// that a device name or a folder is never opened as a file. A save replaces
// an existing file through ReplaceFileW, which keeps what Windows keeps of a
// file (its attributes, creation date, access list and streams); a file with
// other hard links is written in place instead, as on Unix-like systems.

#include <windows.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform_files.h"
#include "windows_reasons.h"

namespace {

const char* const kNotARegularFile = "This is not a regular file.";
const char* const kChanged = "The file changed while it was being saved.";
const char* const kReadOnly = "The file is read-only.";
const char* const kMayBeDamaged = " The file may be damaged; a later save writes it whole.";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle, closed on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

std::wstring widePath(const std::string& path) { return QString::fromStdString(path).toStdWString(); }

Outcome lastFailure() { return windowsFailure(GetLastError()); }

// What a name holds: nothing, or a regular file and what Windows knows of it.
struct Existing {
    bool exists = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

Outcome lookAt(const std::wstring& path, Existing& found) {
    if (Outcome name = checkWindowsName(path); !name.ok()) return name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Outcome::success() : lastFailure();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Outcome::failure(kNotARegularFile);
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return lastFailure();
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return Outcome::failure(kNotARegularFile);
    if (!GetFileInformationByHandle(file.get(), &found.info)) return lastFailure();
    found.exists = true;
    return Outcome::success();
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

bool moveTo(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
}

// Writes every byte from the file's start; gives how many got there, and the
// error that stopped it (0 for none).
std::size_t writeAll(HANDLE file, const std::string& bytes, DWORD& error) {
    error = moveTo(file, 0) ? 0 : GetLastError();
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        done += written;
    }
    return done;
}

// A file with other names: written itself, so that every name keeps it. Its
// room is taken first, so a full disk shows before an old byte is changed.
Outcome writeInPlace(const std::wstring& path, const Existing& found, const std::string& bytes) {
    const Handle file(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return lastFailure();
    BY_HANDLE_FILE_INFORMATION now{};
    if (!GetFileInformationByHandle(file.get(), &now)) return lastFailure();
    if (!sameFile(now, found.info)) return Outcome::failure(kChanged);
    LARGE_INTEGER oldSize{};
    if (!GetFileSizeEx(file.get(), &oldSize)) return lastFailure();
    const bool grows = bytes.size() > static_cast<std::uint64_t>(oldSize.QuadPart);
    if (grows && (!moveTo(file.get(), bytes.size()) || !SetEndOfFile(file.get()))) return lastFailure();
    DWORD error = 0;
    if (writeAll(file.get(), bytes, error) == 0 && error != 0) {
        if (grows && moveTo(file.get(), static_cast<std::uint64_t>(oldSize.QuadPart))) SetEndOfFile(file.get());
        return windowsFailure(error);
    }
    if (error == 0 && (!moveTo(file.get(), bytes.size()) || !SetEndOfFile(file.get()) || !FlushFileBuffers(file.get())))
        error = GetLastError();
    if (error == 0) return Outcome::success();
    return Outcome::failure(windowsFailure(error).reason() + kMayBeDamaged);
}

// A new file in the target's folder under a short name of its own, so that
// a target name up to Windows' limit leaves room for it; it carries the
// target's attributes and creation date from the start.
Handle createBeside(const std::wstring& path, const Existing& found, std::wstring& temporary) {
    const std::size_t cut = path.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    const DWORD attributes =
        found.exists ? found.info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
                     : 0;
    const DWORD seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[16];
        swprintf(name, 16, L"~qm%05lx.tmp", static_cast<unsigned long>((seed + attempt * 7919u) & 0xFFFFF));
        temporary = folder + name;
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) {
            if (file.valid() && found.exists) {
                // Some systems take no attributes at creation; zero times stay as they are.
                FILE_BASIC_INFO basic{};
                basic.CreationTime.LowPart = found.info.ftCreationTime.dwLowDateTime;
                basic.CreationTime.HighPart = static_cast<LONG>(found.info.ftCreationTime.dwHighDateTime);
                basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
                SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
            }
            return Handle(file.release());
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return Handle(INVALID_HANDLE_VALUE);
}

// The bytes go to a new file that takes the target's place only once every
// byte is written and flushed, so a failed save never costs the old file.
Outcome replace(const std::wstring& path, const Existing& found, const std::string& bytes) {
    if (found.exists) {
        // Another program's hold on the file, or a refusal, shows before
        // anything is written.
        const Handle probe(
            CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!probe.valid()) return lastFailure();
    }
    std::wstring temporary;
    Outcome written = Outcome::success();
    {
        const Handle file = createBeside(path, found, temporary);
        if (!file.valid()) return lastFailure();
        DWORD error = 0;
        writeAll(file.get(), bytes, error);
        if (error == 0 && !FlushFileBuffers(file.get())) error = GetLastError();
        if (error != 0) written = windowsFailure(error);
    }
    if (written.ok()) {
        const bool placed = found.exists ? ReplaceFileW(path.c_str(), temporary.c_str(), nullptr,
                                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                                         : MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
        if (placed) return Outcome::success();
        const DWORD error = GetLastError();
        // The old file has gone aside and the new one kept its own name: it
        // takes the target's name, or the user learns that it did not.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 && MoveFileExW(temporary.c_str(), path.c_str(), 0))
            return Outcome::success();
        written = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Outcome::failure(kChanged)
                                                                              : windowsFailure(error);
    }
    DeleteFileW(temporary.c_str());
    return written;
}

}  // namespace

struct SaveTarget::Found {
    std::wstring path;
    Existing existing;
};

SaveTarget::SaveTarget() = default;
SaveTarget::~SaveTarget() = default;
SaveTarget::SaveTarget(SaveTarget&&) noexcept = default;
SaveTarget& SaveTarget::operator=(SaveTarget&&) noexcept = default;
bool SaveTarget::exists() const { return found && found->existing.exists; }

Outcome checkSaveTarget(const std::string& path, SaveTarget& target) {
    auto found = std::make_unique<SaveTarget::Found>();
    found->path = widePath(path);
    if (Outcome looked = lookAt(found->path, found->existing); !looked.ok()) return looked;
    if (found->existing.exists && (found->existing.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        return Outcome::failure(kReadOnly);
    target.found = std::move(found);
    return Outcome::success();
}

Outcome readFileStart(const std::string& path, std::size_t most, std::string& bytes) {
    const std::wstring name = widePath(path);
    Existing found;
    if (Outcome looked = lookAt(name, found); !looked.ok()) return looked;
    if (!found.exists) return windowsFailure(ERROR_FILE_NOT_FOUND);
    const Handle file(CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return lastFailure();
    BY_HANDLE_FILE_INFORMATION now{};
    if (!GetFileInformationByHandle(file.get(), &now)) return lastFailure();
    if (!sameFile(now, found.info)) return Outcome::failure(kChanged);
    bytes.assign(most, '\0');
    std::size_t done = 0;
    while (done < most) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(most - done, 1u << 30));
        if (!ReadFile(file.get(), &bytes[done], chunk, &got, nullptr)) return lastFailure();
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return Outcome::success();
}

Outcome saveFile(const SaveTarget& target, const std::string& bytes) {
    if (!target.found) return Outcome::failure("No file name was given.");
    const SaveTarget::Found& asked = *target.found;
    // The name must still hold the file the user was asked about, or still nothing.
    Existing now;
    if (Outcome looked = lookAt(asked.path, now); !looked.ok()) return looked;
    if (now.exists != asked.existing.exists || (now.exists && !sameFile(now.info, asked.existing.info)))
        return Outcome::failure(kChanged);
    if (now.exists && (now.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return Outcome::failure(kReadOnly);
    // A replacement would leave the file's other names holding the old bytes.
    if (now.exists && now.info.nNumberOfLinks > 1) return writeInPlace(asked.path, now, bytes);
    return replace(asked.path, now, bytes);
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    SaveTarget target;
    if (Outcome found = checkSaveTarget(path, target); !found.ok()) return found;
    return saveFile(target, bytes);
}

bool isFaithfulPath(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdString() == path;
}
