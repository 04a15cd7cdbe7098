// Platforms other than the Unix-like ones (Windows). Qt's file calls are used
// as they are. A pipe or device cannot be told from a file there once open,
// so the name is looked at first, and a save always replaces the file through
// QSaveFile, which keeps its permissions; there is no writing in place. Names
// are UTF-16 there, so any UTF-8 text names the file the user saw.

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "platform_files.h"

namespace {
const char* const kNotARegularFile = "This is not a regular file.";
}

Outcome checkSaveTarget(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isFile() ? Outcome::failure(kNotARegularFile) : Outcome::success();
}

Outcome openForReading(QFile& file, const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) return Outcome::failure(kNotARegularFile);
    file.setFileName(name);
    if (!file.open(QIODevice::ReadOnly)) return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    if (Outcome target = checkSaveTarget(path); !target.ok()) return target;
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered, so that a failed write shows here: commit does not notice a
    // failure of its own final flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::failure(file.errorString().toStdString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

bool isFaithfulPath(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdString() == path;
}
