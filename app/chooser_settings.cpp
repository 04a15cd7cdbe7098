#include "chooser_settings.h"

#include <QByteArray>
#include <QtGlobal>

void keepChooserSettingsInMemory() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Whatever the user's environment names: the editor keeps no settings.
    qputenv("GSETTINGS_BACKEND", "memory");
#endif
}
