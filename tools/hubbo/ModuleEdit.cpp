#include "ModuleEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace {

// Digits only, judged as the whole-text pattern "[0-9]*" would judge them,
// without a pattern compiled for each edit of a dialog built at every opening.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

ModuleEdit::ModuleEdit(int maxLength, bool digitsOnly, QWidget *parent)
    : QLineEdit(parent), m_digitsOnly(digitsOnly)
{
    setMaxLength(maxLength);
    if (digitsOnly) {
        setValidator(new DigitsValidator(this));
        setAcceptDrops(false);
    }
}

// Enter commits and goes no further: not to a dialog's default button.
void ModuleEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit committed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Leaving the edit for another control commits; the window losing the
// focus to another window or a popup does not.
void ModuleEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit committed();
}

// The middle button pastes the selection past the validator's judgement of
// a whole text: refused like the other ways in.
void ModuleEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_digitsOnly && event->button() == Qt::MiddleButton)
        return event->accept();
    QLineEdit::mousePressEvent(event);
}

void ModuleEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_digitsOnly && event->button() == Qt::MiddleButton)
        return event->accept();
    QLineEdit::mouseReleaseEvent(event);
}
