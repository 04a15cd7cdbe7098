#pragma once

// Makes the editor's controls and the application known to assistive
// technology as what they are: the pictures as images, the palette number as
// read-only text, the palette buttons as buttons, the application by the
// program's name. Their texts are built only when a client reads them, so a
// change costs nothing while nobody listens. Installed once, before the first
// control is created.
void installControlAccessibility();
