// Platforms other than the Unix-like ones (Windows). Qt's file calls are used
// as they are. A pipe or device cannot be told from a file there once open,
// so the name is looked at first, and a save always replaces the file through
// QSaveFile, which keeps its permissions; there is no writing in place. Names
// are UTF-16 there, so any UTF-8 text names the file the user saw.

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "platform_files.h"

namespace {
const char* const kNotARegularFile = "This is not a regular file.";
}

struct SaveTarget::Found {
    QString path;
    bool exists = false;
};

SaveTarget::SaveTarget() = default;
SaveTarget::~SaveTarget() = default;
SaveTarget::SaveTarget(SaveTarget&&) noexcept = default;
SaveTarget& SaveTarget::operator=(SaveTarget&&) noexcept = default;
bool SaveTarget::exists() const { return found && found->exists; }

Outcome checkSaveTarget(const std::string& path, SaveTarget& target) {
    const QFileInfo info(QString::fromStdString(path));
    if (info.exists() && !info.isFile()) return Outcome::failure(kNotARegularFile);
    target.found = std::make_unique<SaveTarget::Found>(SaveTarget::Found{info.filePath(), info.exists()});
    return Outcome::success();
}

Outcome readFileStart(const std::string& path, std::size_t most, std::string& bytes) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) return Outcome::failure(kNotARegularFile);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Outcome::failure(file.errorString().toStdString());
    bytes.assign(most, '\0');
    const qint64 got = file.read(bytes.data(), static_cast<qint64>(most));
    if (got < 0) return Outcome::failure(file.errorString().toStdString());
    bytes.resize(static_cast<std::size_t>(got));
    return Outcome::success();
}

Outcome saveFile(const SaveTarget& target, const std::string& bytes) {
    if (!target.found) return Outcome::failure("No file name was given.");
    QSaveFile file(target.found->path);
    // Unbuffered, so that a failed write shows here: commit does not notice a
    // failure of its own final flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::failure(file.errorString().toStdString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    SaveTarget target;
    if (Outcome found = checkSaveTarget(path, target); !found.ok()) return found;
    return saveFile(target, bytes);
}

bool isFaithfulPath(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdString() == path;
}
