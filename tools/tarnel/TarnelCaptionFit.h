#pragma once

// Where a page's controls go when a language's texts are longer than the
// design's: every caption whole, the editors at their design places wherever
// the text fits, a column or a row moved as one block otherwise. Each fit
// starts from the design's places (kept on the control the first time), so
// that a shorter language gives the room back, and fitting twice changes
// nothing.
#include <initializer_list>
#include <utility>

class QLabel;
class QWidget;
class TVUND_CfgBase;

namespace tarnel::pagecontrols {

// A caption grown to its text when the text is longer than the design's
// width (around its middle when centred); the left given is the design's.
void fitCaption(QLabel *label, int left);
// A caption as wide as its text, at its design left or, centred, around its
// design middle: it takes no room of its neighbours it does not show.
void fitCaptionToText(QLabel *label);
// A caption back at its design place, around its design middle when centred.
void backToDesign(QLabel *label);
// Of the captions, the widest on one line goes onto two, grown upwards and
// as wide as its wider line. False when none can be broken.
bool wrapWidest(std::initializer_list<QLabel *> labels);
// The label width an editor's caption needs.
int editorLabelWidth(const TVUND_CfgBase *editor);
// An editor whose label stands beside its box: the label as wide as its
// text, never narrower than `least` (or than its design size).
void fitEditorLabel(TVUND_CfgBase *editor, int least);
void fitEditorLabel(TVUND_CfgBase *editor);
// List editors whose closed boxes show their longest item whole, all as wide
// as the widest needs and never narrower than their design. Returns how much
// wider than its design the boxes became.
int fitListBoxes(std::initializer_list<TVUND_CfgBase *> editors);
// Controls side by side in one row: each where it stands while the row
// leaves room, else pushed apart in their order, `gap` apart, between left
// and right. False when the row is wider than its room (it keeps its left).
bool spreadRow(std::initializer_list<QWidget *> row, int left, int right, int gap = 3);
// Editors one under another whose boxes line up: the labels as wide as the
// widest caption needs (at least their design sizes); the boxes stay at the
// design's left while the captions fit, else they move right together.
void fitColumn(std::initializer_list<std::pair<TVUND_CfgBase *, int>> column);
// A unit label just right of its editor, as wide as its text.
void besideEditor(QLabel *unit, const TVUND_CfgBase *editor, int gap = 4);
// The design geometry of a control, remembered the first time it is asked.
int designLeft(QWidget *w);
int designWidth(QWidget *w);

} // namespace tarnel::pagecontrols
