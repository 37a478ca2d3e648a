#include "FileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>

namespace gui {

QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return dialog;
}

std::optional<QString> chosenFile(QFileDialog &dialog)
{
    const int result = dialog.exec();
    // The name field's completion list is a window of its own: it stays
    // where it was when the dialog closes, and a folder that finishes
    // loading afterwards opens it again for the name last typed. Closed,
    // and its prefix forgotten, it stays closed.
    for (QCompleter *completer : dialog.findChildren<QCompleter *>()) {
        completer->setCompletionPrefix(QString());
        if (QAbstractItemView *popup = completer->popup())
            popup->hide();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace gui
