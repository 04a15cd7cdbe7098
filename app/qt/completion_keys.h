#pragma once

class QFileDialog;

// While the name field's completion list is open it takes every key, so a
// field's key (Alt+T for the type list) did nothing there and the arrow keys
// pressed next replaced the typed name by a listed one. A field's key now
// closes the list, leaves the name as typed and moves to that field.
void letFieldKeysCloseCompletion(QFileDialog& dialog);
