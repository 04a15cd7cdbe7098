#include "windows_reasons.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>

namespace {

const char* const kNameTooLong = "The name is too long for Windows.";
constexpr std::size_t kLongestName = 255;

struct Reason {
    std::initializer_list<DWORD> errors;
    const char* text;
};

const Reason kReasons[] = {
    {{ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_USER_MAPPED_FILE}, "The file is open in another program."},
    {{ERROR_INVALID_NAME, ERROR_BAD_PATHNAME, ERROR_DIRECTORY}, kNameNotAllowed},
    {{ERROR_FILENAME_EXCED_RANGE}, kNameTooLong},
    {{ERROR_FILE_NOT_FOUND}, "The file does not exist."},
    {{ERROR_PATH_NOT_FOUND}, "The folder does not exist."},
    {{ERROR_INVALID_DRIVE}, "The drive does not exist."},
    {{ERROR_NOT_READY}, "The drive is not ready."},
    {{ERROR_ACCESS_DENIED}, "Permission denied."},
    {{ERROR_WRITE_PROTECT}, "The disk is write-protected."},
    {{ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}, "The disk is full."},
    {{ERROR_BAD_NETPATH, ERROR_BAD_NET_NAME, ERROR_NETNAME_DELETED, ERROR_NETWORK_UNREACHABLE, ERROR_HOST_UNREACHABLE,
      ERROR_UNEXP_NET_ERR, ERROR_BAD_NET_RESP, ERROR_REM_NOT_LIST, ERROR_DEV_NOT_EXIST, ERROR_NO_NET_OR_BAD_PATH,
      ERROR_NETWORK_ACCESS_DENIED},
     "The network location cannot be reached."},
    {{ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY}, "There is not enough memory."},
    {{ERROR_CANT_RESOLVE_FILENAME}, "The name leads through too many links."},
    // ReplaceFileW's own: the old file is still there as it was.
    {{ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT},
     "Windows could not replace the file; it is as it was."},
};

// Windows' own text for the rest, in its words as a user reads them.
std::string systemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), bytes, nullptr, nullptr);
    }
    LocalFree(text);
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ')) utf8.pop_back();
    return utf8.empty() ? "Windows error " + std::to_string(error) : utf8;
}

bool isDeviceName(std::wstring base) {
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" || base == L"CONOUT$")
        return true;
    // COM0..9 and LPT0..9, and the superscript digits Windows also takes.
    const std::wstring digits = L"0123456789\u00B9\u00B2\u00B3";
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           digits.find(base[3]) != std::wstring::npos;
}

}  // namespace

Outcome windowsFailure(DWORD error) {
    for (const Reason& reason : kReasons)
        if (std::find(reason.errors.begin(), reason.errors.end(), error) != reason.errors.end())
            return Outcome::failure(reason.text);
    return Outcome::failure(systemText(error));
}

Outcome checkWindowsName(const std::wstring& path) {
    if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0) return Outcome::failure(kNameNotAllowed);
    const std::size_t cut = path.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (name.empty() || name == L"." || name == L"..") return Outcome::success();  // a folder, refused as such
    if (name.size() > kLongestName) return Outcome::failure(kNameTooLong);
    for (const wchar_t c : name)
        if (c < 32 || std::wstring(L"<>:\"|?*").find(c) != std::wstring::npos) return Outcome::failure(kNameNotAllowed);
    if (name.back() == L'.' || name.back() == L' ' || isDeviceName(name.substr(0, name.find(L'.'))))
        return Outcome::failure(kNameNotAllowed);
    return Outcome::success();
}
