#pragma once

#include <QColor>
#include <QString>
#include <QVariantList>

#include <functional>

class AnswerEnvelope;
class LocationManager;
class QGeoPositionInfo;
class QObject;
class ProgressHud;
class ViewController;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;
struct ScreenRequest;

// What the work-order screens share beyond the request road.
namespace TaskScreens {

// The work-order screens are laid out as on the tablet, whose view starts at the top of the
// screen under its 20-point status bar and 44-point navigation bar, so that their content begins
// at y 66. Our screens start below the bar: a layout y is placed TabletBarBottom higher, and a
// layout's H is the view's height plus TabletBarBottom.
constexpr int TabletBarBottom = 64;
inline int layoutHeight(int viewHeight)
{
    return viewHeight + TabletBarBottom;
}
inline int placedY(int layoutY)
{
    return layoutY - TabletBarBottom;
}

// How long the work-order screens show an answer's text, and a failure's.
constexpr double AnswerDelay = 0.5;
constexpr double FailureDelay = 0.3;

// The widget's background, filled with color.
void fill(QWidget *widget, const QColor &color);

// A label for text from the server or typed by the user: shown as the characters it has, never
// read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent);

// The screens below are opened again and again through a working day: their widgets get their
// look from palette and font, not from a style sheet each (Qt's style-sheet cache keeps an entry
// for every widget that had one, long after the widget is gone).
// Text in color at pixelSize (a label's, a text box's).
void setTextLook(QWidget *widget, const QColor &color, int pixelSize);
// A text box: white, in a plain line of borderColor, its text in textColor at pixelSize.
void setBoxLook(QFrame *box, const QColor &borderColor, const QColor &textColor, int pixelSize);

// The label of a detail screen's field, and the box that shows its value: read-only, wrapping,
// in light grey on white within a thin border.
inline const QColor DetailLabelColor {60, 60, 60};
inline const QColor DetailValueColor {120, 120, 120};
inline const QColor DetailBorderColor {200, 200, 200};
constexpr int DetailPixelSize = 17;
QLabel *detailLabel(const QString &text, QWidget *parent);
QPlainTextEdit *detailValueView(const QString &name, QWidget *parent);

// What a detail screen says when the back end answered with no work order in it.
inline QString noDetailText()
{
    return QStringLiteral("未获取到工单详情");
}

// A button painted in its own colours: fill (pressedFill while held), its title in textColor,
// within a line of borderColor when that is valid; grey while it cannot act.
struct ButtonLook
{
    QColor fill;
    QColor pressedFill;
    QColor textColor;
    QColor borderColor;
    int pixelSize = 17;
};
QPushButton *paintedButton(const QString &title, const ButtonLook &look, QWidget *parent);

// A button that can act: a white title on the bar blue.
QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize = 17);

// A container scrolled by touch and wheel, without scroll bars (a list wider than the screen
// sideways, a detail's fields down); its content is placed by the screen, not resized to it.
QScrollArea *touchScrollArea(QWidget *parent, const QString &name);

// The position on site, as the screens that send it keep it: best accuracy, a fix at most every
// 50 metres, each handed to onFix. The screen starts it once it holds the manager.
using PositionFix = std::function<void(LocationManager *manager, const QGeoPositionInfo &newLocation,
                                       const QGeoPositionInfo &oldLocation)>;
LocationManager *siteLocation(QObject *owner, PositionFix onFix);

// The rows of a list answer ("taskList"), each with its nulls as empty texts.
QVariantList listRows(const AnswerEnvelope &answer);

// The answers the work-order screens take alike: another status shows the back end's text
// (under textKey) for AnswerDelay, after the expired sign-in's action for -1; a failure shows
// "请求出错" for FailureDelay. Handlers that must do more are set after this.
void showRefusals(ScreenRequest &request, ViewController *screen, ProgressHud *hud,
                  const QString &textKey = QStringLiteral("statusInfo"));

// Goes back from screen after delayMs, when it is still on top by then, so that the text in its
// overlay can be read first. The screen stays alive until then.
void popAfter(ViewController *screen, int delayMs);

// Some actions answer without a "status" (the colleague lookup): such an answer that carries its
// list (listKey) is taken as a success, so only a status that is there and not 1 refuses. The
// request's onSuccess and onOtherStatus must be set before this is applied.
void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey);

} // namespace TaskScreens
