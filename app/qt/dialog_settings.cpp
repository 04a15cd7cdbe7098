#include "dialog_settings.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <QSettings>
#endif

#ifdef Q_OS_WIN
// QSettings keeps the user scope in the registry here and cannot be pointed
// elsewhere. While the settings are aside, HKEY_CURRENT_USER stands for a
// key of this process's own that is deleted already: every read under it
// finds nothing and every write fails. The key is volatile and lives only
// between its creation and its deletion, here.
void DialogSettingsAside::begin() {
    const std::wstring name = L"Software\\Quillmere Pattern Maker " + std::to_wstring(GetCurrentProcessId());
    HKEY deleted = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &deleted, nullptr) != ERROR_SUCCESS)
        return;
    RegDeleteKeyW(deleted, L"");
    RegOverridePredefKey(HKEY_CURRENT_USER, deleted);  // takes a copy of the handle
    RegCloseKey(deleted);
}

void DialogSettingsAside::end() { RegOverridePredefKey(HKEY_CURRENT_USER, nullptr); }
#else
// Elsewhere the user scope is a file, in a folder QSettings takes from
// setPath. /dev/null is never a folder: reads find no file there, without
// opening what lies where the settings would be (a FIFO there would block
// the dialog), and writes fail without making anything. The path stays for
// the rest of the run; nothing else in the editor uses QSettings.
void DialogSettingsAside::begin() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void DialogSettingsAside::end() {}
#endif
