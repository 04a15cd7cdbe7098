#include "atomic_file.h"

#include <QFileInfo>
#include <QString>

#include "platform_files.h"

namespace {
void discard(QSaveFile& file) {
    file.cancelWriting();
    file.commit();  // removes the new file; the target stays as it was
}
}  // namespace

AtomicFile::AtomicFile(const std::string& path) : replacement_(QString::fromStdString(path)) {
    if (const Outcome target = checkSaveTarget(path); !target.ok()) {
        failure_ = target.reason();
        return;
    }
    // Unbuffered, so that every failed write is seen here: QSaveFile's commit
    // does not notice a failure of its own final flush.
    const bool opened = replacement_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (opened && carryOver(replacement_, path)) {
        out_ = &replacement_;
        return;
    }
    failure_ = opened ? "The file changed while it was being saved." : replacement_.errorString().toStdString();
    if (opened) discard(replacement_);
    // An existing file that a replacement would change, or beside which no
    // new file can be made, takes the bytes in place.
    if (!canWriteInPlace() || !QFileInfo(QString::fromStdString(path)).isFile()) return;
    const Outcome inPlace = openInPlace(inPlace_, path);
    failure_ = inPlace.reason();
    if (inPlace.ok()) out_ = &inPlace_;
}

void AtomicFile::write(const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (failure_.empty() && size > 0) {
        // A short write is not an error by itself; the next attempt tells why it stopped.
        const qint64 written = out_->write(next, static_cast<qint64>(size));
        if (written <= 0) {
            failure_ = out_->errorString().toStdString();
            break;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
}

Outcome AtomicFile::commit() {
    if (failure_.empty() && out_ == &inPlace_) failure_ = syncToDisk(inPlace_).reason();
    if (failure_.empty() && out_ == &replacement_ && !replacement_.commit())
        failure_ = replacement_.errorString().toStdString();
    if (replacement_.isOpen()) discard(replacement_);
    inPlace_.close();
    return failure_.empty() ? Outcome::success() : Outcome::failure(failure_);
}
