#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QFileDialog;

// Answers the message boxes a window test provokes: while it lives, every box
// that becomes the active modal window is recorded and answered with the next
// button of the list (the last one once the list is used up; a button the box
// lacks presses its escape button). Works inside the box's own event loop, so
// the test just triggers the action:
//
//     MessageBoxAnswerer answerer({QMessageBox::Cancel});
//     window.findChild<QAction *>("Exit")->trigger();
//     QCOMPARE(answerer.seen().size(), 1);
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        // The button that Enter presses and the one that has the focus.
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton focusButton;
    };

    explicit MessageBoxAnswerer(QList<QMessageBox::StandardButton> answers = {QMessageBox::Ok});

    const QList<Seen> &seen() const { return m_seen; }
    QStringList texts() const;
    void clear() { m_seen.clear(); }

private:
    void poll();

    QList<QMessageBox::StandardButton> m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
};

// Calls the function with the active modal dialog of type T as soon as one is
// shown (polling, within the dialog's own event loop), once.
template <typename T> void whenModalShown(std::function<void(T *)> action);
void whenModalShownImpl(const std::function<bool(QWidget *)> &tryAction);

template <typename T> void whenModalShown(std::function<void(T *)> action)
{
    whenModalShownImpl([action](QWidget *modal) {
        T *dialog = qobject_cast<T *>(modal);
        if (!dialog)
            return false;
        action(dialog);
        return true;
    });
}

namespace guitest {
// Types the path into a non-native file dialog and accepts it, as a user
// would.
void chooseInFileDialog(QFileDialog *dialog, const QString &path);
// The same in the next file dialog that is shown modally.
void chooseInNextFileDialog(const QString &path);
} // namespace guitest
