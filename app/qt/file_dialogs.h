#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "editor_ui.h"

class QWidget;

// "Label|*.a;*.b|Other|*.*" becomes {"Label (*.a *.b)", "Other (*)"}: Qt's
// spelling of "any file" is "*".
QStringList nameFiltersFrom(const std::string& filterList);

// Modal file dialogs that only ask: they append or replace no extension and
// ask nothing about existing files, since the editor does both itself. The
// type list shows the labels; a name holding "*" or "?" filters the listing
// and is never returned, nor a name in a missing directory. A dialog opens in
// folder, the chosen file's folder afterwards; while folder is empty, in the
// platform's usual place (Documents on Windows).
SaveChoice runSaveDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                         const std::string& filterList, int filterIndex, QString& folder);
std::string runOpenDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                          const std::string& filterList, int filterIndex, QString& folder);
