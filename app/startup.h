#pragma once

class QApplication;
class QCoreApplication;
class QTranslator;

// Makes the Windows font names the pages ask for (宋体, 黑体, MS Sans Serif) resolve to
// the installed CJK font, and sets the program's default font.
void installFontSubstitutions(QApplication& app);

// Installs Qt's Simplified Chinese translations (context menus of inputs, the buttons of
// standard dialogs), whatever the system's language; the translator belongs to `app`.
// nullptr when they are not installed on the machine: Qt's texts then stay English.
QTranslator* installQtTranslations(QCoreApplication& app);

// What the program sets before its first window: title, fonts and Qt's own texts.
void prepareApplication(QApplication& app);

// Brings the program up in its fixed order (title, data module, main window) and runs
// the message loop until the main window closes.
int runProgram(QApplication& app);
