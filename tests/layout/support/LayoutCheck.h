#pragma once

// What a user sees of a window's captions, measured on the visible controls
// below a root widget: each fault is one line naming the window, the
// control's path of object names and what is wrong.
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace layoutcheck {

// Two sibling controls that may lie over one another, with the reason. A
// name matches a control's object name; a trailing '*' matches any rest.
struct Overlap {
    const char *first;
    const char *second;
    const char *reason;
};

// The control's object names from the window down, unnamed ones by class.
QString pathOf(const QWidget *widget);

// Captions (label, check box, radio button, button, group title, tab, list
// item in its closed box, status-bar panel, tree column, grid cell) wider or taller
// than the room their control shows of them, and icons cut by it.
QStringList cutCaptions(QWidget *root);

// Visible sibling controls whose rectangles overlap, unless the table
// allows the pair.
QStringList overlappingControls(QWidget *root, const std::vector<Overlap> &allowed);

// The texts a window of one language may show: those of its language file,
// and the device's values the caller names.
class Words {
public:
    // The file's texts, descriptions, list elements and headlines.
    static Words ofLanguageFile(const QString &path);
    void allow(const QString &text) { m_texts.insert(normalised(text)); }
    // The file's text of a key, empty when the file has none.
    QString textOf(const QString &id) const { return m_byId.value(id); }
    // Whether the window may show the text: one of the file's (a text with
    // "%s" places as a pattern), a device value, or numbers, units and signs.
    bool known(const QString &text) const;
    static QString normalised(QString text);

private:
    bool wholeText(const QString &text) const;
    bool besideText(const QString &word) const;

    QSet<QString> m_texts;
    QHash<QString, QString> m_byId;
    QSet<QString> m_characterNames; // of the file's character table
    std::vector<QRegularExpression> m_patterns;
};

// Visible texts of ours (captions, list items, tabs, tree and status-bar
// texts, the dialog's title) that are none of the words: an English word
// slipping into a German or French window.
QStringList foreignTexts(QWidget *root, const Words &words);

} // namespace layoutcheck
