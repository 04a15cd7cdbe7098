#pragma once

#include <QStringList>
#include <string>

#include "editor_ui.h"

class QWidget;

// "Label|*.a;*.b|Other|*.c" becomes {"Label (*.a *.b)", "Other (*.c)"}.
QStringList nameFiltersFrom(const std::string& filterList);

// Modal file dialogs that only ask: they append no extension and ask nothing
// about existing files, since the editor does both itself.
SaveChoice runSaveDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                         const std::string& filterList, int filterIndex);
std::string runOpenDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                          const std::string& filterList, int filterIndex);
