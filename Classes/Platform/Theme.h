#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;
class QWidget;

// The app's shared look: its colours and the few drawings several controls make alike.
namespace Theme {

// Buttons that can act, bars, list headers.
inline const QColor ActionBlue{82, 123, 201};
// Panels and a selected row.
inline const QColor PanelGrey{239, 239, 239};
// The toolkit's light grey of borders and hairlines.
inline const QColor BorderGrey{170, 170, 170};
// Screen and page backgrounds.
inline const QColor ScreenBackground{249, 249, 249};

// The system font at a size in points (device-independent pixels), bold or not.
QFont systemFont(int pixelSize, bool bold = false);

// A half-point border round the widget: one device pixel on a 2x tablet screen; on a 1x screen a
// whole pixel, since half of one only smears into a faint grey.
void paintHairlineBorder(QPainter &painter, const QWidget *widget, const QColor &color = BorderGrey);

// The dimmed screen behind a pop-up control: "backimg.png" at alpha 0.5 (black if it is missing).
void paintDimmedBackdrop(QPainter &painter, const QRect &area);

} // namespace Theme
