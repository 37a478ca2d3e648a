/*
 * Builds a modal QMessageBox from a flag word and gives the answer back as a MessageBoxResult.
 * buttonsOf and iconOf each read their own four bits, messageBox itself reads the bit for the
 * second default, and resultOf translates Qt's button to the number. The std::string form converts
 * from UTF-8 and calls the QString form.
 */
#include "KelMessageBox.h"

#include <QMessageBox>

namespace gui {

namespace {

// escape, first and second must each be among buttons, since the box looks them up there.
struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
    QMessageBox::StandardButton first; // the default, as on the original platform
    QMessageBox::StandardButton second;
};

ButtonSet buttonsOf(int flags)
{
    switch (flags & 0x0F) {
    case 1:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    case 2:
        // Escape answers Abort here, as this set has neither Cancel nor No.
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort,
                QMessageBox::Abort, QMessageBox::Retry};
    case 3:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
                QMessageBox::Yes, QMessageBox::No};
    case 4:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    case 5:
        return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
    // Takes 0 and also the values 6 to 15. first and second are both OK, so the flag for the
    // second default changes nothing.
    default:
        return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    }
}

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case 0x30:
        return QMessageBox::Warning;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int resultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IdOk;
    case QMessageBox::Cancel:
        return IdCancel;
    case QMessageBox::Abort:
        return IdAbort;
    case QMessageBox::Retry:
        return IdRetry;
    case QMessageBox::Ignore:
        return IdIgnore;
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    // A value that is none of the seven buttons counts as Cancel.
    default:
        return IdCancel;
    }
}

} // namespace

int messageBox(QWidget *parent, const QString &text, const QString &caption, int flags)
{
    // Flags of 292, that is 256 + 32 + 4, give Yes and No with the question icon and No as the
    // default.
    const ButtonSet set = buttonsOf(flags);
    QMessageBox box(iconOf(flags), caption, text, set.buttons, parent);
    box.setObjectName(QString::fromLatin1(messageBoxObjectName));
    box.setAccessibleName(caption);
    box.setDefaultButton((flags & messageBoxSecondDefault) != 0 ? set.second : set.first);
    // Closing the window by its frame gives this answer too.
    box.setEscapeButton(set.escape);
    const int answer = box.exec();
    return resultOf(static_cast<QMessageBox::StandardButton>(answer));
}

int messageBox(QWidget *parent, const std::string &text, const std::string &caption, int flags)
{
    return messageBox(parent, QString::fromStdString(text), QString::fromStdString(caption), flags);
}

} // namespace gui
