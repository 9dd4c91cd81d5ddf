#pragma once

class QApplication;

// Makes the Windows font names the pages ask for (宋体, 黑体, MS Sans Serif) resolve to
// the installed CJK font, and sets the program's default font.
void installFontSubstitutions(QApplication& app);

// Brings the program up in its fixed order (title, data module, main window) and runs
// the message loop until the main window closes.
int runProgram(QApplication& app);
