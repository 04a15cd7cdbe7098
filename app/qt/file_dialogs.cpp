#include "file_dialogs.h"

#include <QFileDialog>
#include <QString>

#include "text_ops.h"

namespace {
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

SaveChoice runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const std::string& title,
                         const std::string& initialName, const std::string& filterList, int filterIndex) {
    QFileDialog dialog(parent, fromUtf8(title));
    dialog.setAcceptMode(mode);
    // Both dialogs take names of files that do not exist yet: Load says
    // nothing about them and Save creates them.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFiltersFrom(filterList);
    dialog.setNameFilters(filters);
    if (filterIndex >= 0 && filterIndex < filters.size()) dialog.selectNameFilter(filters[filterIndex]);
    dialog.selectFile(fromUtf8(initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return SaveChoice{};
    return SaveChoice{dialog.selectedFiles().constFirst().toStdString(),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}
}  // namespace

QStringList nameFiltersFrom(const std::string& filterList) {
    QStringList filters;
    for (int entry = 0;; ++entry) {
        const std::string label = fieldOf(filterList, 2 * entry + 1, '|');
        if (label.empty()) return filters;
        const QString patterns = fromUtf8(fieldOf(filterList, 2 * entry + 2, '|')).replace(QChar(';'), QChar(' '));
        filters << QString("%1 (%2)").arg(fromUtf8(label), patterns);
    }
}

SaveChoice runSaveDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                         const std::string& filterList, int filterIndex) {
    return runFileDialog(parent, QFileDialog::AcceptSave, title, initialName, filterList, filterIndex);
}

std::string runOpenDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                          const std::string& filterList, int filterIndex) {
    return runFileDialog(parent, QFileDialog::AcceptOpen, title, initialName, filterList, filterIndex).path;
}
