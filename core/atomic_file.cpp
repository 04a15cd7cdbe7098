#include "atomic_file.h"

#include <QString>

AtomicFile::AtomicFile(const std::string& path) : file_(QString::fromStdString(path)) {
    // Unbuffered, so that every failed write is seen here: QSaveFile's commit
    // does not notice a failure of its own final flush.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failure_ = file_.errorString().toStdString();
}

void AtomicFile::write(const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (failure_.empty() && size > 0) {
        // A short write is not an error by itself; the next attempt tells why it stopped.
        const qint64 written = file_.write(next, static_cast<qint64>(size));
        if (written <= 0) {
            failure_ = file_.errorString().toStdString();
            break;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
}

Outcome AtomicFile::commit() {
    if (!failure_.empty()) {
        if (file_.isOpen()) {
            file_.cancelWriting();
            file_.commit();  // removes the new file; the target stays as it was
        }
        return Outcome::failure(failure_);
    }
    if (!file_.commit()) return Outcome::failure(file_.errorString().toStdString());
    return Outcome::success();
}
