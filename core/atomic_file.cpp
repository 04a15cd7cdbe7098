#include "atomic_file.h"

#include <QString>

AtomicFile::AtomicFile(const std::string& path) : file_(QString::fromStdString(path)) {
    file_.open(QIODevice::WriteOnly);
}

void AtomicFile::write(const void* data, std::size_t size) {
    if (!file_.isOpen() || size == 0) return;
    // QSaveFile remembers a failed write and refuses to commit afterwards.
    file_.write(static_cast<const char*>(data), static_cast<qint64>(size));
}

Outcome AtomicFile::commit() {
    if (!file_.isOpen()) return Outcome::failure(file_.errorString().toStdString());
    if (!file_.commit()) return Outcome::failure(file_.errorString().toStdString());
    return Outcome::success();
}
