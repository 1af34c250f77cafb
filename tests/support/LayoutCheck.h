#pragma once

#include <QStringList>

class QWidget;

// A geometric check of a laid-out page or screen, for screenshot tests: what a user would see as
// a broken layout.
namespace LayoutCheck {

// The faults of root's visible controls (labels, buttons, text fields and views, select fields,
// segmented controls), one line each; empty when there is none:
//  - a widget that reaches outside its parent (a scroll area's content may be larger than its
//    viewport, but only in a direction the area scrolls);
//  - two controls that overlap: in the same scrolled content by their whole frames, elsewhere by
//    the parts of them that show;
//  - a one-line label whose text does not fit it.
// Controls are not looked into; hidden widgets and what lies under them are skipped.
QStringList problems(QWidget *root);

} // namespace LayoutCheck
