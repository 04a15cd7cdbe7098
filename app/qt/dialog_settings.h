#pragma once

// Qt's file dialog reads its history (folders visited, the last folder, the
// sidebar, the listing's columns) from Qt's user settings when it is made and
// writes it back when it is destroyed: ~/.config/QtProject.conf on Linux,
// HKEY_CURRENT_USER\Software\QtProject on Windows, shared by every Qt program.
// The editor keeps no settings, so while one of these lives Qt's user
// settings are neither read nor written; it covers the dialog's making and
// its destruction. The dialogs remember the folder within a run themselves.
class DialogSettingsAside {
public:
    DialogSettingsAside() { begin(); }
    ~DialogSettingsAside() { end(); }
    DialogSettingsAside(const DialogSettingsAside&) = delete;
    DialogSettingsAside& operator=(const DialogSettingsAside&) = delete;

    // Puts the settings aside again, or gives them back, in between.
    void begin();
    void end();
};
