/*
 * Maps directory entries to stock icons and suffix-based type names.
 */
#include "name_icon_provider.h"

#include <QFileInfo>

QIcon NameIconProvider::icon(const QFileInfo& info) const {
    // Tested first, since a root is a directory too.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QStringLiteral("Folder");
    // Only the last suffix counts: "a.tar.gz" gives "gz File".
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}
