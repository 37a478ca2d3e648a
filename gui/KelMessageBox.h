#pragma once

#include <QString>

class QWidget;

// The message box of every window, called with the flag values the windows
// of the original platform use: the low four bits choose the buttons, the
// next four the icon.
//
//   buttons  0 OK, 1 OK Cancel, 2 Abort Retry Ignore, 3 Yes No Cancel,
//            4 Yes No, 5 Retry Cancel
//   icon     16 error, 32 question, 48 warning, 64 information
//
// So 0 is a plain OK box, 16 an error, 35 Yes/No/Cancel with a question,
// 36 Yes/No with a question, 48 a warning, 51 and 52 Yes/No(/Cancel) with a
// warning, 64 an information. The first button is the default (Enter and the
// focus); 256 makes it the second, for a question whose first answer cannot be
// taken back. Escape answers Cancel where there is one, else No, else OK.
// Window thread only; the box is modal.
namespace gui {

enum MessageBoxResult : int {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

// The object name of every box, so tests and screen readers find it.
inline constexpr const char *messageBoxObjectName = "KelMessageBox";
inline constexpr int messageBoxSecondDefault = 0x100;

int messageBox(QWidget *parent, const QString &text, const QString &caption, int flags);
int messageBox(QWidget *parent, const std::string &text, const std::string &caption, int flags);

} // namespace gui
