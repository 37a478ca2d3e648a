#pragma once

#include <QString>

#include <string>

class QLineEdit;
class QPlainTextEdit;

// Texts of the project model are Latin-1 bytes; the windows convert where
// the user types or sees them.
namespace projecttexts {

inline QString toQString(const std::string &latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

inline std::string toProjectText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A character typed outside Latin-1 becomes "?" in the edit itself, so
// what the user sees is what the project keeps.
void keepLatin1(QLineEdit *edit);
void keepLatin1(QPlainTextEdit *edit);

// An edition's filter "Title|*.EXT" as the file dialogs want it: "Title (*.EXT)".
QString dialogFilter(const std::string &filter);

// The language text with its one argument in place of "%s".
QString formatted(const std::string &text, const QString &argument);

} // namespace projecttexts
