#include "no_history.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <dlfcn.h>
#endif

void keepChooserSettingsInMemory() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Whatever the user's environment names: the editor keeps no settings.
    qputenv("GSETTINGS_BACKEND", "memory");
#endif
}

void turnOffRecentFiles() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // GTK's own calls, found only if the platform theme loaded GTK: the
    // editor does not load it itself. A setting made here outranks the
    // desktop's. GTK 3 then writes the list the user's other programs keep
    // as empty the next time it is written: the saved file is kept out of
    // it, but so is everything else.
    void* const gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk) return;
    using GetSettings = void* (*)();
    using SetProperties = void (*)(void*, const char*, ...);
    const auto getSettings = reinterpret_cast<GetSettings>(dlsym(gtk, "gtk_settings_get_default"));
    const auto setProperties = reinterpret_cast<SetProperties>(dlsym(gtk, "g_object_set"));
    void* const settings = getSettings ? getSettings() : nullptr;
    if (settings && setProperties)
        setProperties(settings, "gtk-recent-files-enabled", 0, nullptr);
    dlclose(gtk);
#endif
}
