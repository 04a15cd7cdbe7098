#pragma once

#include <QMessageBox>
#include <string>

class QWidget;

// A message box over parent as the editor shows them all: plain text, wide
// enough for its title, the default button taking Return.
QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
                                          const std::string& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton);

// Says, over a file dialog, that the folder of the typed name is missing or
// cannot be reached (a share that does not answer).
void tellFolderIsMissing(QWidget* parent, const QString& dialogTitle, const QString& folder);
