#pragma once

class QWidget;

// Ending the typing in a field: the field loses the focus, so the keyboard goes (and a
// KeyboardLift puts the screen back).
//
//     EndEditing::onBackgroundTap(this);   // a screen: a tap beside its fields ends typing
//     EndEditing::onReturn(m_reasonView);  // a field: Return ends typing instead of a new line
namespace EndEditing {

// Ends typing in whatever field inside view has the focus; nothing when none has.
void endEditing(QWidget *view);

// A touch on the view itself (its background, or a child that lets touches through) ends typing.
// The touch goes on as before: whatever the view does with it still happens.
void onBackgroundTap(QWidget *view);

// Return (or Enter) in the field ends typing in it. A single-line field still reports Return to
// whoever listens for it; a multi-line one takes no new line.
void onReturn(QWidget *field);

} // namespace EndEditing
