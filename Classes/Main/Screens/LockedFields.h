#pragma once

#include <QList>

#include <functional>

class QWidget;

// What the back end has accepted stays as it was sent: the fields under a root show read-only
// (text controls keep their text readable, greyed behind it; a choice field loses its arrow or
// calendar too), and a tap or a key on any control
// under it (a text field, a button, a choice field) changes nothing and calls refused, which tells
// the user why. The pages still scroll. Controls made under the root later are locked by calling
// lock() again; a control is locked once however often it is called.
//
//     LockedFields::lock(page, [this] { showOverlayText(m_hud, QStringLiteral("工单已提交，不能再修改"), 0.8); });
namespace LockedFields {

void lock(QWidget *root, const std::function<void()> &refused, const QList<QWidget *> &except = {});
// Whether lock() took the control.
bool isLocked(const QWidget *control);

} // namespace LockedFields
