/*
 * Keeps edit fields to characters that the Latin-1 project text can hold, and shapes texts for
 * dialogs. Both keepLatin1 overloads hook the widget's change signal, run the same replacement
 * over the whole text and write it back, with the cursor restored, when something was replaced.
 */
#include "ProjectTexts.h"

#include "LangReader.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace projecttexts {

namespace {

// The text with every character beyond Latin-1 replaced; false when it had none.
bool replaced(QString &text)
{
    bool changed = false;
    for (QChar &c : text) {
        if (c.unicode() > 0xFF) {
            c = QLatin1Char('?');
            changed = true;
        }
    }
    return changed;
}

} // namespace

void keepLatin1(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &typed) {
        QString text = typed;
        if (!replaced(text))
            return;
        const int cursor = edit->cursorPosition();
        // setText does not emit textEdited, so this handler is not entered again.
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
}

void keepLatin1(QPlainTextEdit *edit)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        QString text = edit->toPlainText();
        if (!replaced(text))
            return;
        const int cursor = edit->textCursor().position();
        // setPlainText emits textChanged, which would re-enter this handler without the block.
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
        QTextCursor at = edit->textCursor();
        at.setPosition(std::min(cursor, static_cast<int>(text.size())));
        edit->setTextCursor(at);
    });
}

QString dialogFilter(const std::string &filter)
{
    const QString text = QString::fromStdString(filter);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.left(bar) + QStringLiteral(" (") + text.mid(bar + 1) + QStringLiteral(")");
}

QString formatted(const std::string &text, const QString &argument)
{
    return QString::fromStdString(fillPlaceholders(text, {argument.toStdString()}));
}

} // namespace projecttexts
