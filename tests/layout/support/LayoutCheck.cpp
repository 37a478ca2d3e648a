/*
 * Measures the captions of a live Qt widget tree against the room really visible for them, and
 * looks for sibling controls that overlap and for texts outside a language's vocabulary. The entry
 * points cutCaptions, overlappingControls and foreignTexts walk the list from shownWidgets, so a
 * window has to be shown before its controls count. They return one line per fault, and an empty
 * list means none was found. For cut captions the widget's type picks the check, which compares
 * font metrics with the room the control has. For foreign texts a Words object is filled first:
 * tokensOf splits the language file, ofLanguageFile turns the tokens into texts, ids and patterns,
 * and known tests captions against them.
 */
#include "LayoutCheck.h"

#include "StatusPanelBar.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace layoutcheck {

namespace {

// An unnamed widget goes by its class name, so an Overlap entry can also match unnamed controls by
// naming their class.
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The part of the widget's rectangle that its parents show, in its own
// coordinates. Inside a scrolled area the parents above the view do not
// count: the user scrolls there.
QRect shownRoom(const QWidget *w)
{
    const QWidget *top = w->window();
    // Everything is clipped in the window's coordinates, the one system the widget and its parents
    // share, and moved back at the end. A child 50 px wide at x 90 in a parent 100 px wide keeps
    // 90 to 99, which comes back as 0 to 9.
    const QPoint origin = w->mapTo(top, QPoint(0, 0));
    QRect room(origin, w->size());
    for (const QWidget *a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        if (a->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        room &= QRect(a->mapTo(top, QPoint(0, 0)), a->size());
    }
    // The loop stops before the window itself, so a direct child of the window is clipped to the
    // window's rectangle here.
    if (!w->isWindow() && w->parentWidget() && w->parentWidget()->isWindow())
        room &= QRect(w->parentWidget()->mapTo(top, QPoint(0, 0)), w->parentWidget()->size());
    return room.translated(-origin);
}

QString fault(const QWidget *w, const QString &text, const QString &what)
{
    return QStringLiteral("%1 \"%2\": %3").arg(pathOf(w), text, what);
}

QString room(int needed, int has)
{
    return QStringLiteral("needs %1 px, has %2").arg(needed).arg(has);
}

// A text of the size placed in the rectangle as aligned: whether the room
// shows all of it, else what is missing.
QString placedFault(const QSize &text, const QRect &within, Qt::Alignment alignment, const QRect &shown,
                    Qt::LayoutDirection direction)
{
    // Tested before placing: a text wider than its room is cut wherever the alignment puts it, and
    // the message then blames the control and not a parent.
    if (text.width() > within.width())
        return QStringLiteral("cut, ") + room(text.width(), within.width());
    const QRect placed = QStyle::alignedRect(direction, alignment, text, within);
    // QRect's right() is the last pixel inside, hence the + 1. A 40 px text placed at 0 to 39 with
    // only 0 to 29 shown gives 29 - 0 + 1 = 30 visible pixels. The result is negative when the two
    // do not meet, which the message turns into 0.
    const int visible = std::min(placed.right(), shown.right()) - std::max(placed.left(), shown.left()) + 1;
    if (visible < text.width())
        return QStringLiteral("cut by its parent, ") + room(text.width(), std::max(0, visible));
    // A line may lose a pixel row or two of its leading: the glyphs keep theirs.
    const int lines = std::max(1, text.height() / QFontMetrics(QFont()).lineSpacing());
    // Two pixel rows per line are tolerated, with the lines counted by the default font's spacing.
    // At a spacing of 16 a text 48 px high counts as 3 lines, so 42 visible rows pass and 41 are a
    // fault.
    const int slack = 2 * lines;
    const int visibleHeight = std::min(placed.bottom(), shown.bottom()) - std::max(placed.top(), shown.top()) + 1;
    if (std::min(within.height(), visibleHeight) + slack < text.height())
        return QStringLiteral("cut at the top or bottom, needs %1 px high, has %2")
            .arg(text.height())
            .arg(std::min(within.height(), visibleHeight));
    return {};
}

void checkLabel(QLabel *label, QStringList &faults)
{
    // A label that shows a picture or a movie has no caption to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie())
        return;
    // QLabel keeps its margin inside the contents rectangle, so it is taken off on all four sides
    // to get the room left for the text.
    const int m = label->margin();
    const QRect within = label->contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm = label->fontMetrics();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // A label draws '&' as a mnemonic only when it has a buddy; without one the character is
    // visible and has to count in the width.
    const int mnemonic = label->buddy() ? int(Qt::TextShowMnemonic) : 0;
    QSize text;
    // Font metrics cannot measure markup, so the size hint is used, less what frame and margin
    // take. A label of 100x20 with 96x16 left inside loses 4x4 from its hint.
    if (rich)
        text = label->sizeHint() - (label->size() - within.size());
    else if (label->wordWrap())
        text = fm.boundingRect(within, Qt::TextWordWrap | mnemonic | label->alignment(), label->text()).size();
    else
        text = fm.size(mnemonic, label->text());
    // A wrapped text that is still too wide, as with one long word, skips this branch and is
    // reported by the general check below.
    if (label->wordWrap() && !rich && text.width() <= within.width()) {
        // Wrapped lines fill the width; only the height can be short.
        text.setWidth(within.width());
        // With the width set to the full room, a parent that hides part of that room is reported
        // even where the wrapped lines themselves are shorter.
        const QString f =
            placedFault(text, within, label->alignment(), shownRoom(label), label->layoutDirection());
        if (!f.isEmpty())
            faults << fault(label, label->text(), f);
        return;
    }
    const QString f = placedFault(text, within, label->alignment(), shownRoom(label), label->layoutDirection());
    if (!f.isEmpty())
        faults << fault(label, label->text(), f);
}

void checkButton(QAbstractButton *button, QStringList &faults)
{
    const QFontMetrics fm = button->fontMetrics();
    const QRect shown = shownRoom(button);
    // Tool buttons come first and return early: they have their own rules for showing icon and
    // text, which the style rectangles further down do not cover.
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        Qt::ToolButtonStyle look = tool->toolButtonStyle();
        // The real look is needed here, because the choice between icon and text below compares
        // against concrete styles.
        if (look == Qt::ToolButtonFollowStyle)
            look = Qt::ToolButtonStyle(tool->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, tool));
        const bool icon = !tool->icon().isNull() && look != Qt::ToolButtonTextOnly;
        const bool text = !tool->text().isEmpty() && (look != Qt::ToolButtonIconOnly || tool->icon().isNull());
        if (icon) {
            // The icon is compared with the visible part of the button in both directions, without
            // any inset, so an icon exactly as large as that part passes.
            const QSize size = tool->iconSize();
            if (size.width() > shown.width() || size.height() > shown.height())
                faults << fault(tool, tool->text(),
                                QStringLiteral("icon cut, needs %1x%2 px, shows %3x%4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(shown.width())
                                    .arg(shown.height()));
        }
        if (text && look != Qt::ToolButtonIconOnly) {
            // Beside an icon the text needs the icon's width and a 4 px gap as well: a 16 px icon
            // and a 50 px text have to fit as 70 px.
            QSize size = fm.size(Qt::TextShowMnemonic, tool->text());
            if (look == Qt::ToolButtonTextBesideIcon && icon)
                size.rwidth() += tool->iconSize().width() + 4;
            // Under its picture only the text's width counts: the height is the picture's too.
            if (look == Qt::ToolButtonTextUnderIcon)
                size.setHeight(1);
            // The text gets the button's rectangle less 2 px on each side, while the parents'
            // clipping still comes from the whole button.
            const QString f = placedFault(size, tool->rect().adjusted(2, 2, -2, -2), Qt::AlignCenter, shown,
                                          tool->layoutDirection());
            if (!f.isEmpty())
                faults << fault(tool, tool->text(), f);
        }
        return;
    }
    if (button->text().isEmpty())
        return;
    // The style works out the contents rectangle from this option, so it has to carry the button's
    // state, text and icon before subElementRect is called.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QSize text = fm.size(Qt::TextShowMnemonic, button->text());
    QRect within;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The contents of a check box or radio button exclude the indicator and start at the leading
    // edge. Other buttons centre their caption, which decides which side a parent cuts first.
    if (qobject_cast<QCheckBox *>(button))
        within = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    else if (qobject_cast<QRadioButton *>(button))
        within = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    else {
        within = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        alignment = Qt::AlignCenter;
    }
    // Icon and text share the contents rectangle, so they are measured as one block with a 4 px
    // gap.
    if (!button->icon().isNull())
        text.rwidth() += button->iconSize().width() + 4;
    const QString f = placedFault(text, within, alignment, shown, button->layoutDirection());
    if (!f.isEmpty())
        faults << fault(button, button->text(), f);
}

void checkGroup(QGroupBox *group, QStringList &faults)
{
    if (group->title().isEmpty())
        return;
    // The style places the title by its text, alignment and sub-controls. Without the check box
    // flag the label of a checkable group would be placed as if it had no box before it.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    option.lineWidth = 1;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QSize text = group->fontMetrics().size(Qt::TextShowMnemonic, group->title());
    const QRect shown = shownRoom(group) & group->rect();
    // The text is taken to start at the label's left edge and run for its full width, whatever
    // width the style gave the label. With the label at 8, a 60 px title and the shown part ending
    // at 49, 49 - 8 + 1 = 42 px are visible.
    const int visible = std::min(label.left() + text.width() - 1, shown.right()) - label.left() + 1;
    if (visible < text.width() || label.left() < shown.left())
        faults << fault(group, group->title(), QStringLiteral("title cut, ") + room(text.width(), visible));
}

void checkTabs(QTabBar *bar, QStringList &faults)
{
    const QFontMetrics fm = bar->fontMetrics();
    // The style's horizontal space belongs to the tab and not to the text, so a tab has to be
    // wider than its caption by this much.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    const QRect shown = shownRoom(bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
            continue;
        int needed = fm.size(Qt::TextShowMnemonic, bar->tabText(i)).width() + space;
        if (!bar->tabIcon(i).isNull())
            needed += bar->iconSize().width() + 4;
        const QRect tab = bar->tabRect(i);
        // A tab gets one fault at most, the narrow width going first. Reaching past the visible
        // edge counts only without scroll buttons, since with them the user can bring the tab into
        // view.
        if (tab.width() < needed)
            faults << fault(bar, bar->tabText(i), QStringLiteral("tab cut, ") + room(needed, tab.width()));
        else if (!bar->usesScrollButtons() && tab.right() > shown.right())
            faults << fault(bar, bar->tabText(i), QStringLiteral("tab cut by its parent"));
    }
}

void checkCombo(QComboBox *combo, QStringList &faults)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    // Both rectangles are in the combo box's own coordinates, so the intersection is the part of
    // the edit field that the parents leave visible.
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo) &
        shownRoom(combo);
    const QFontMetrics fm = combo->fontMetrics();
    // All items are measured and not just the current one, because any of them may be chosen and
    // then has to fit the closed box.
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        // The box draws its text a pixel inside the field on either side.
        int needed = fm.horizontalAdvance(text) + 2;
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width())
            faults << fault(combo, text, QStringLiteral("list item cut in the closed box, ") +
                                             room(needed, field.width()));
    }
}

// Each cell's text within its column, and each column with text within the
// grid's view: the grids the forms place have no scroll bars.
void checkTable(QTableWidget *table, QStringList &faults)
{
    // The text keeps this margin on both sides of the cell, so it is counted twice below.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int grid = table->showGrid() ? 1 : 0;
    const int view = table->viewport()->width();
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        const int left = table->columnViewportPosition(c);
        // The smaller of the column and what the view has left from the column's start. A 60 px
        // column with grid lines, starting at 180 in a 200 px view, has min(59, 20) = 20 px. A
        // column that starts beyond the view gives a negative value, reported as 0.
        const int has = std::min(table->columnWidth(c) - grid, view - left);
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *item = table->item(r, c);
            if (table->isRowHidden(r) || !item || item->text().isEmpty())
                continue;
            const int needed = QFontMetrics(item->font()).horizontalAdvance(item->text()) + 2 * margin;
            if (needed > has)
                faults << fault(table, item->text(), QStringLiteral("cell cut, ") + room(needed, std::max(has, 0)));
        }
    }
}

// Each text of a column (a name with its indentation and picture) in the
// column's width, collapsed branches too: the user opens them.
void checkTree(QTreeWidget *tree, QStringList &faults)
{
    const QFontMetrics fm = tree->fontMetrics();
    // An icon size that was never set on the tree is invalid, and 16 px is assumed for it.
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width() : 16;
    for (int column = 0; column < tree->columnCount(); ++column) {
        if (tree->isColumnHidden(column))
            continue;
        const int has = tree->columnWidth(column);
        // Faults are gathered per column and give one line: the number of cut texts, the first of
        // them, and the width of the widest row. Texts of 90 and 120 px in a 100 px column give
        // one cut text and a need of 120 px.
        QString first;
        int cut = 0, needed = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            int width = fm.horizontalAdvance((*it)->text(column)) + 8;
            // Only the first column is indented, by one step per ancestor and one more when root
            // items have a branch marker. At depth 2 with an indentation of 20 and decorated roots
            // that is 20 * 3 = 60 px.
            if (column == 0)
                width += tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
            if (!(*it)->icon(column).isNull())
                width += icon + 4;
            needed = std::max(needed, width);
            if (width > has && !(*it)->text(column).isEmpty()) {
                if (first.isEmpty())
                    first = (*it)->text(column);
                ++cut;
            }
        }
        if (cut)
            faults << QStringLiteral("%1/column %2 \"%3\": cuts %4 texts (first \"%5\"), ")
                              .arg(pathOf(tree))
                              .arg(column)
                              .arg(tree->headerItem()->text(column))
                              .arg(cut)
                              .arg(first) +
                          room(needed, has);
    }
}

void checkStatusBar(gui::StatusPanelBar *bar, QStringList &faults)
{
    const QFontMetrics fm = bar->fontMetrics();
    const QRect shown = shownRoom(bar);
    for (int i = 0; i < bar->panelCount(); ++i) {
        const QString text = bar->panelText(i);
        if (text.isEmpty())
            continue;
        // The lamp panel has a text rectangle of its own; the others lose 4 px on the left and 2
        // px on the right. Clipping to the visible part also catches panels pushed past the bar's
        // edge.
        const QRect within = (i == bar->lampPanel() ? bar->lampRect() : bar->panelRect(i).adjusted(4, 0, -2, 0)) & shown;
        const int needed = fm.horizontalAdvance(text);
        if (needed > within.width())
            faults << fault(bar, text, QStringLiteral("panel %1 cut, ").arg(i) + room(needed, within.width()));
    }
}

// Qt's own parts of a control, which place their children themselves.
bool composite(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabBar *>(w);
}

bool matches(const char *pattern, const QString &name)
{
    const QString p = QString::fromLatin1(pattern);
    // The star counts only at the end of the pattern: "edit*" matches "edit" and "editPort", while
    // without a star the whole name has to be equal.
    return p.endsWith(QLatin1Char('*')) ? name.startsWith(p.left(p.size() - 1)) : name == p;
}

bool allowedPair(const std::vector<Overlap> &allowed, const QString &a, const QString &b)
{
    // Siblings arrive in child order, which the table need not know, so a pair is accepted either
    // way round.
    return std::any_of(allowed.begin(), allowed.end(), [&](const Overlap &o) {
        return (matches(o.first, a) && matches(o.second, b)) || (matches(o.first, b) && matches(o.second, a));
    });
}

// Of the docked tools' frames only the one in front shows.
bool behindAnotherTool(const QWidget *w)
{
    // The nearest sub-window around the widget decides; a widget outside any sub-window is never
    // behind one.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto *frame = qobject_cast<const QMdiSubWindow *>(w)) {
            const QMdiArea *area = frame->mdiArea();
            // In stacking order the last sub-window is the topmost. value(0) gives null for an
            // empty list and so keeps constLast from being called on one.
            return area && area->subWindowList(QMdiArea::StackingOrder).value(0) &&
                   area->subWindowList(QMdiArea::StackingOrder).constLast() != frame;
        }
    return false;
}

QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> shown;
    if (root->isVisible())
        shown << root;
    // findChildren goes through all levels, including popups and dialogs that have the root as an
    // ancestor; the window tests drop those, as they are windows of their own. Widgets without any
    // area have nothing to show and are dropped too.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisible() && !w->isWindow() && w->window() == root->window() && w->width() > 0 &&
            w->height() > 0 && !behindAnotherTool(w))
            shown << w;
    return shown;
}

// The quoted texts of a language file with their escapes read, and the
// braces and words between them.
struct Token {
    enum Kind { Text, Open, Close, Word } kind;
    // Filled for Text and Word; braces leave it empty.
    QString text;
};

std::vector<Token> tokensOf(const QString &file)
{
    std::vector<Token> tokens;
    // Everything before the first quotation mark is skipped. A file without one gives -1, so the
    // loop does not run and no tokens come back.
    qsizetype i = file.indexOf(QLatin1Char('"')); // the file's first line is free text
    while (i >= 0 && i < file.size()) {
        const QChar c = file[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            tokens.push_back({c == QLatin1Char('{') ? Token::Open : Token::Close, {}});
            ++i;
        } else if (c == QLatin1Char('"')) {
            QString text;
            for (++i; i < file.size() && file[i] != QLatin1Char('"'); ++i) {
                // A backslash followed by n or t gives a line break or a tab, and before any other
                // character it gives that character, so \" does not end the text. A backslash as
                // the file's last character is kept as it is.
                if (file[i] == QLatin1Char('\\') && i + 1 < file.size()) {
                    const QChar e = file[++i];
                    text += e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('t') ? QChar(u'\t') : e;
                } else {
                    text += file[i];
                }
            }
            // Steps over the closing quotation mark. A text that is never closed runs to the end
            // of the file and is still kept; i then lies past the end and the loop stops.
            ++i;
            tokens.push_back({Token::Text, text});
        } else {
            // Entry counts arrive as such words. The current character is neither a space, a
            // quotation mark nor a brace, so at least one character is taken and the outer loop
            // moves on.
            QString word;
            for (; i < file.size() && !file[i].isSpace() && file[i] != QLatin1Char('"') &&
                   file[i] != QLatin1Char('{') && file[i] != QLatin1Char('}');
                 ++i)
                word += file[i];
            tokens.push_back({Token::Word, word});
        }
    }
    return tokens;
}

// A character of the frame lists: its code, its code in hexadecimal and its
// glyph or name, as the device takes it.
const QRegularExpression characterEntry(QStringLiteral("^(\\d+)\\s+([0-9A-F]{2}) Hex\\s+(.+)$"));
// Device values: ports, device paths, function keys.
const QRegularExpression deviceValue(QStringLiteral("^(COM\\d+|/dev/\\S+|F\\d{1,2})$"));

QString withoutBrackets(const QString &token)
{
    // Brackets go from the front, brackets and separators from the back, as many as there are:
    // "(mm)," becomes "mm", and a lone "[" becomes empty, which besideText accepts.
    QString t = token;
    while (!t.isEmpty() && QStringLiteral("([").contains(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && QStringLiteral(")],;").contains(t.back()))
        t.chop(1);
    return t;
}

// Units and signs a number stands with, the same in every language.
bool unitOrSign(const QString &word)
{
    static const QSet<QString> units = {
        QStringLiteral("ms"),    QStringLiteral("s"),   QStringLiteral("µs"),   QStringLiteral("mm"),
        QStringLiteral("m"),     QStringLiteral("µm"),  QStringLiteral("mm/s"), QStringLiteral("m/s"),
        QStringLiteral("mm/s²"), QStringLiteral("Hz"),  QStringLiteral("kHz"),  QStringLiteral("Baud"),
        QStringLiteral("V"),     QStringLiteral("mA"),  QStringLiteral("°C"),   QStringLiteral("%"),
        QStringLiteral("h"),     QStringLiteral("min"), QStringLiteral("bit"),  QStringLiteral("Bit"),
        QStringLiteral("Hex")};
    // A word without any letter passes, such as "24", "1.5" or "-", and so does an empty one.
    // "24ms" does not, because it has letters and is not in the list as a whole.
    return units.contains(word) ||
           std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

QString Words::normalised(QString text)
{
    // A doubled '&' is a visible ampersand and a single one marks a mnemonic. The pair is parked
    // as a control character while the single ones go, so "Save && E&xit" becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    // Each ending is tried once, in this order: "Port:..." loses the dots and then the colon.
    // Stored texts and captions go through the same steps, so a colon or dots on one side only do
    // not matter.
    for (const QString &tail : {QStringLiteral("..."), QString(QChar(0x2026)), QStringLiteral(":")})
        if (text.endsWith(tail))
            text = text.chopped(tail.size()).trimmed();
    return text;
}

Words Words::ofLanguageFile(const QString &path)
{
    Words words;
    QFile file(path);
    // A file that cannot be opened gives an empty vocabulary and no error. Captions with words in
    // them then turn up as foreign.
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const std::vector<Token> tokens = tokensOf(QString::fromUtf8(file.readAll()));
    // Puts one text into each of the sets it belongs to: the whole text, its single lines, a
    // character name and a pattern.
    const auto add = [&words](const QString &text) {
        words.allow(text);
        // Matched on the simplified text and not the normalised one, which would drop a colon or
        // '&' that is the character itself: "58 3A Hex :" gives the name ":".
        if (const QRegularExpressionMatch m = characterEntry.match(text.simplified()); m.hasMatch())
            words.m_characterNames.insert(m.captured(3));
        for (const QString &line : text.split(QLatin1Char('\n')))
            words.allow(line);
        if (text.contains(QLatin1String("%s"))) {
            // The text is normalised before splitting because captions are normalised before
            // matching. The parts are escaped so that brackets and dots stay literal: "Port %s
            // open" accepts "Port COM3 open".
            QStringList parts = normalised(text).split(QLatin1String("%s"));
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            words.m_patterns.emplace_back(QLatin1Char('^') + parts.join(QLatin1String(".*")) +
                                              QLatin1Char('$'),
                                          QRegularExpression::DotMatchesEverythingOption);
        }
    };
    // { "panel" "headline" "id" "text" "description" count "element"... }
    std::size_t i = 0;
    // Tests the index as well as the kind, so looking ahead near the end of the tokens gives false
    // and does not read past them.
    const auto text = [&](std::size_t at) { return at < tokens.size() && tokens[at].kind == Token::Text; };
    while (i < tokens.size()) {
        // Skips to the next opening brace, which also passes over the closing brace and anything
        // left of the block before.
        if (tokens[i++].kind != Token::Open)
            continue;
        // A block that does not begin with two texts ends the parsing; what was read up to there
        // is kept.
        if (!text(i) || !text(i + 1))
            break;
        add(tokens[i + 1].text);
        i += 2;
        // Walks the entries of one block. For "id7" "Parity" "Parity of the port" 2 "even" "odd"
        // the index moves on by 4 and then by 2, to the next entry or the closing brace.
        while (text(i) && text(i + 1) && text(i + 2) && i + 3 < tokens.size()) {
            // A key that occurs again replaces the earlier text for textOf, while both texts stay
            // allowed.
            words.m_byId.insert(tokens[i].text, tokens[i + 1].text);
            add(tokens[i + 1].text);
            add(tokens[i + 2].text);
            // A token that is not a number counts as 0 elements.
            const int count = tokens[i + 3].text.toInt();
            i += 4;
            // Stops at the first token that is not a text, so a count that is too high cannot run
            // over the closing brace into the next block.
            for (int e = 0; e < count && text(i); ++e)
                add(tokens[i++].text);
        }
    }
    return words;
}

bool Words::wholeText(const QString &t) const
{
    // Expects a normalised text, since the stored ones are. An empty text passes, so a blank
    // caption is no fault.
    return t.isEmpty() || m_texts.contains(t) || unitOrSign(t) || deviceValue.match(t).hasMatch() ||
           characterEntry.match(t).hasMatch() ||
           std::any_of(m_patterns.begin(), m_patterns.end(),
                       [&](const QRegularExpression &p) { return p.match(t).hasMatch(); });
}

// A word that may stand beside a text: a number, a unit, a device value, or
// characters by their names ("<STX><Data>").
bool Words::besideText(const QString &token) const
{
    const QString t = withoutBrackets(token);
    if (t.isEmpty() || unitOrSign(t) || deviceValue.match(t).hasMatch())
        return true;
    static const QRegularExpression names(QStringLiteral("<([^<>]+)>"));
    // The names have to cover the word without gaps. "<STX><Data>" is 5 + 6 = 11 characters, its
    // whole length, and passes if both names are known; "<STX>x" covers 5 of 6 and does not.
    qsizetype covered = 0;
    for (const QRegularExpressionMatch &m : names.globalMatch(t)) {
        // A name may come from the character table, where it is stored without angle brackets, or
        // be a text of its own with them.
        if (!m_characterNames.contains(m.captured(1)) && !m_texts.contains(m.captured(0)))
            return false;
        covered += m.capturedLength();
    }
    return covered == t.size();
}

bool Words::known(const QString &text) const
{
    // A caption may join several texts with line breaks. If one of the lines is unknown, the text
    // still gets its chance as a whole below, where the breaks have become spaces.
    if (text.contains(QLatin1Char('\n'))) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (std::all_of(lines.begin(), lines.end(), [this](const QString &l) { return known(l); }))
            return true;
    }
    const QString t = normalised(text);
    if (wholeText(t))
        return true;
    // "port: cause"
    if (const qsizetype colon = t.indexOf(QLatin1String(": ")); colon > 0)
        if (known(t.left(colon)) && known(t.mid(colon + 2)))
            return true;
    // A text and a bracketed symbol or unit after it: "mm (P max)".
    if (t.endsWith(QLatin1Char(')')) || t.endsWith(QLatin1Char(']'))) {
        // Looks for the last opening bracket of the same kind as the closing one. In "mm (P max)"
        // it is at 3, so 10 - 3 - 2 = 5 characters from 4 on give "P max". Without an opening
        // bracket the index is -1, which the condition below rejects.
        const qsizetype open =
            t.lastIndexOf(t.endsWith(QLatin1Char(')')) ? QLatin1Char('(') : QLatin1Char('['));
        const QString inside = t.mid(open + 1, t.size() - open - 2).trimmed();
        const QStringList words = inside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (open >= 0 &&
            (wholeText(inside) ||
             std::all_of(words.begin(), words.end(), [this](const QString &w) { return besideText(w); })) &&
            known(t.left(open)))
            return true;
    }
    // A text with numbers, units, device values or character names before
    // or after it: "Anzahl Bits 24", "Position [mm]", "Rahmen ohne Quittung [ <STX><Data> ]".
    QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Remembers the length because only a text that lost a word is looked up again; wholeText has
    // already turned down the unchanged one.
    const qsizetype was = parts.size();
    while (!parts.isEmpty() && besideText(parts.front()))
        parts.removeFirst();
    while (!parts.isEmpty() && besideText(parts.back()))
        parts.removeLast();
    // "Anzahl Bits 24" loses its last word and "Anzahl Bits" is looked up; "24 ms" loses
    // everything and passes. A number in the middle is not removed, so such a text needs a "%s"
    // pattern.
    return parts.size() < was && (parts.isEmpty() || wholeText(parts.join(QLatin1Char(' '))));
}

QStringList foreignTexts(QWidget *root, const Words &words)
{
    QStringList faults;
    const auto check = [&](const QWidget *w, const QString &text) {
        if (!words.known(text))
            faults << fault(w, text, QStringLiteral("not a text of the language"));
    };
    // Only a dialog's title is checked; other roots may have a title that is not from the language
    // file.
    if (qobject_cast<QDialog *>(root))
        check(root, root->windowTitle());
    for (QWidget *w : shownWidgets(root)) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Markup is reduced to its plain text first, as the vocabulary is compared with what
            // the user reads and not with the tags.
            if (label->pixmap().isNull())
                check(label, label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText &&
                                                                     Qt::mightBeRichText(label->text()))
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text());
        } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
            // A button that shows just its icon keeps its text out of sight, so that text is not
            // judged.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())
                check(tool, tool->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            check(button, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            check(group, group->title());
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    check(bar, bar->tabText(i));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // An editable box holds a value the user typed.
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    check(combo, combo->itemText(i));
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            // Headers and rows are both read in all columns, with the rows of collapsed branches
            // included.
            for (int c = 0; c < tree->columnCount(); ++c)
                check(tree, tree->headerItem()->text(c));
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int c = 0; c < tree->columnCount(); ++c)
                    check(tree, (*it)->text(c));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i)
                check(list, list->item(i)->text());
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem *item = table->item(r, c))
                        check(table, item->text());
        } else if (auto *status = qobject_cast<gui::StatusPanelBar *>(w)) {
            for (int i = 0; i < status->panelCount(); ++i)
                check(status, status->panelText(i));
        }
    }
    // Cells or items of one control with the same foreign text give identical lines, which are
    // merged into one.
    faults.removeDuplicates();
    return faults;
}

QString pathOf(const QWidget *widget)
{
    // Walks upwards and prepends, so the outermost name comes first, as in "dialog/group/edit". A
    // sub-window's frame ends the walk without adding its name, and Qt's internal "qt_" widgets
    // are left out.
    QStringList names;
    // From the window, or from the docked tool's frame inside the main window.
    for (const QWidget *w = widget; w; w = w->isWindow() || qobject_cast<const QMdiSubWindow *>(w) ? nullptr : w->parentWidget())
        if (!w->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<const QMdiSubWindow *>(w))
            names.prepend(nameOf(w));
    return names.join(QLatin1Char('/'));
}

QStringList cutCaptions(QWidget *root)
{
    QStringList faults;
    // A widget goes to the first type that fits and so to one check at most; types without a
    // caption fall through untouched.
    for (QWidget *w : shownWidgets(root)) {
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, faults);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, faults);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            checkGroup(group, faults);
        else if (auto *bar = qobject_cast<QTabBar *>(w))
            checkTabs(bar, faults);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkCombo(combo, faults);
        else if (auto *tree = qobject_cast<QTreeWidget *>(w))
            checkTree(tree, faults);
        else if (auto *table = qobject_cast<QTableWidget *>(w))
            checkTable(table, faults);
        else if (auto *status = qobject_cast<gui::StatusPanelBar *>(w))
            checkStatusBar(status, faults);
    }
    return faults;
}

QStringList overlappingControls(QWidget *root, const std::vector<Overlap> &allowed)
{
    QStringList faults;
    for (QWidget *parent : shownWidgets(root)) {
        // Qt's parts, and the docked tools' frames, which lie over one another.
        if (composite(parent) || qobject_cast<QMdiArea *>(parent) || qobject_cast<QMdiArea *>(parent->parentWidget()))
            continue;
        // Only direct children are compared. The outer loop visits the nested parents too, so
        // deeper siblings are compared under their own parent.
        QList<QWidget *> children;
        for (QObject *o : parent->children())
            if (auto *w = qobject_cast<QWidget *>(o))
                if (w->isVisible() && !w->isWindow() && w->width() > 0 && w->height() > 0 &&
                    !w->objectName().startsWith(QLatin1String("qt_")))
                    children << w;
        // Starting at i + 1 compares each pair once and no control with itself.
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                // Siblings share their parent's coordinates, so their geometries can be
                // intersected directly. Controls that merely touch do not overlap: 0 to 49 and 50
                // to 99 have nothing in common, while 0 to 49 and 45 to 94 share 5 px.
                const QRect both = children[i]->geometry() & children[j]->geometry();
                if (both.isEmpty() || allowedPair(allowed, nameOf(children[i]), nameOf(children[j])))
                    continue;
                faults << QStringLiteral("%1 and %2 overlap by %3x%4 px")
                              .arg(pathOf(children[i]), nameOf(children[j]))
                              .arg(both.width())
                              .arg(both.height());
            }
    }
    return faults;
}

} // namespace layoutcheck
