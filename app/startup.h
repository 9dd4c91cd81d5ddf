#pragma once

class QApplication;

// The application title, also the caption of plain notices and error boxes.
inline constexpr const char16_t* ApplicationTitle = u"Vormel家庭理财软件";

// Brings the program up in its fixed order (title, data module, main window) and runs
// the message loop until the main window closes.
int runProgram(QApplication& app);
