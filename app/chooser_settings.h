#pragma once

// The editor keeps no settings, and the desktop's file chooser (GTK's,
// through Qt's GTK platform theme) keeps none for it either.

// Before the application exists, so before the platform theme loads: the
// chooser's own settings (sort column, window size, location mode) stay in
// this process's memory.
void keepChooserSettingsInMemory();
