#pragma once

#include <QFileIconProvider>

// Icons and type names for the file dialogs, judged by the name alone. Qt's
// own provider asks the MIME database, which reads a file's first bytes: a
// file such as /proc/kmsg makes that read, and the dialog with it, wait for
// ever.
class NameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
