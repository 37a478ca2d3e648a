#pragma once

#include <QStringList>

class QComboBox;
class QLabel;
class QStringListModel;
class QTabWidget;
class QWidget;

// Texts set at every language step and refill, where the texts rarely
// change and setting them is far dearer than comparing them.
namespace gui {

// Gives a list the item texts `texts`. A list holding as many items keeps
// them and their selection and gets only the texts that differ (a language
// step); any other list is refilled and chooses its first item, as a clear
// and an add of the texts would.
void setItemTexts(QComboBox *list, const QStringList &texts);

// The same for the entries of a model that several lists show (each list
// keeps its own selection): one set of entries in place of one per list.
void setItemTexts(QStringListModel *model, const QStringList &texts);

// Sets a tab's caption unless it has it already: each new caption lays the
// tab bar out again.
void setTabText(QTabWidget *tabs, int index, const QString &text);

// The width a list's closed box needs to show its longest item whole: its
// own width with the edit field widened to that item.
int closedBoxWidth(const QComboBox *list);

// The advance of a text in a widget's font, as its font metrics give it,
// measured once per text and font: a page's captions and list boxes are
// fitted again at every display of the page, and shaping a text is dear.
int textAdvance(const QWidget *widget, const QString &text);

// Sizes a label to its text as adjustSize does. The size is measured once
// for each text, font and frame: a dialog built anew at every opening sizes
// the same captions each time, and measuring a text is dear.
void fitToText(QLabel *label);

} // namespace gui
