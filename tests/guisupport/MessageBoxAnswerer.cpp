/*
 * Drives modal dialogs from inside their own event loops: a timer looks for the active modal
 * widget every 5 ms, since the test's own code is blocked while a dialog runs. One timer belongs
 * to the answerer, which records each message box and then presses a button. The others are made
 * per call and end once their callback accepts a widget. Both must be started before the action
 * that opens the dialog.
 */
#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

MessageBoxAnswerer::MessageBoxAnswerer(QList<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers))
{
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
    m_timer.start(5);
}

QStringList MessageBoxAnswerer::texts() const
{
    QStringList all;
    for (const Seen &s : m_seen)
        all << s.text;
    return all;
}

void MessageBoxAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // A box that was answered hides at once, before its loop returns.
    if (!box || !box->isVisible())
        return;
    // Recorded before the click, because the size of m_seen picks the answer below. With the
    // answers {Cancel, Ok}, the first box takes index 0, the second index 1, and a third finds 2
    // >= 3 false and gets the last one, Ok.
    m_seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                   box->standardButton(box->defaultButton()),
                   box->standardButton(qobject_cast<QAbstractButton *>(box->focusWidget()))});
    const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Ok
                                               : m_answers.size() >= m_seen.size()
                                                   ? m_answers[m_seen.size() - 1]
                                                   : m_answers.last();
    QAbstractButton *button = box->button(answer);
    if (!button)
        button = box->escapeButton();
    // With neither the wanted button nor an escape button, reject() still ends the box's loop, so
    // the test goes on.
    if (button)
        button->click();
    else
        box->reject();
}

void whenModalShownImpl(const std::function<bool(QWidget *)> &tryAction)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tryAction] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && tryAction(modal)) {
            timer->stop();
            // Deleted later, as this code runs inside the timer's own timeout signal.
            timer->deleteLater();
        }
    });
    timer->start(5);
}

void guitest::chooseInFileDialog(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // A dialog used before still holds the file chosen then, and a selection
    // in its list wins over the typed name: a user typing into the edit
    // replaces it, so start from none.
    if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
        list->clearSelection();
    edit->setFocus();
    edit->setText(path);
    // The dialog's own accept button (Open or Save).
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // button() gives null for a button the box lacks, so an open dialog is found by the first
    // lookup and a save dialog by the second.
    QAbstractButton *accept = nullptr;
    if (buttons) {
        accept = buttons->button(QDialogButtonBox::Open);
        if (!accept)
            accept = buttons->button(QDialogButtonBox::Save);
    }
    QVERIFY(accept);
    QTest::mouseClick(accept, Qt::LeftButton);
}

void guitest::chooseInNextFileDialog(const QString &path)
{
    whenModalShown<QFileDialog>([path](QFileDialog *dialog) { chooseInFileDialog(dialog, path); });
}
