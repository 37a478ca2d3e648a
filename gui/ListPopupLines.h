#pragma once

// Drop-down lists open with the number of lines each was given.
namespace gui {

// Makes the application's style open every drop-down list with at most its
// set number of lines (QComboBox::maxVisibleItems): styles that open a list
// that takes no typing over its box, Fusion among them, otherwise show every
// entry, all 128 of a character list. A style in place of a style sheet, as
// a style sheet on the application stops widgets from taking their parent's
// colours. Call once the application object exists; a second call changes
// nothing.
void keepListPopupLines();

} // namespace gui
