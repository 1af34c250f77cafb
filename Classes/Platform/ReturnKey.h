#pragma once

#include <Qt>

class QWidget;

// What the on-screen keyboard's return key says for a text control: "Next" where Return moves on
// to the next field, "Done" where it ends the typing. The keyboard asks the control in focus
// (Qt::ImEnterKeyType), which a line or text edit cannot answer by itself; set() answers for it
// from then on, and the control answers every other question as before.
//
//     ReturnKey::set(m_nameField, Qt::EnterKeyNext);
//     ReturnKey::set(m_remarkView, Qt::EnterKeyDone);
//
// It only labels the key: what Return does stays the screen's (returnPressed, EndEditing).
namespace ReturnKey {

void set(QWidget *control, Qt::EnterKeyType type);
// What the keyboard is told for control: Qt::EnterKeyDefault when nothing was set.
Qt::EnterKeyType of(QWidget *control);

} // namespace ReturnKey
