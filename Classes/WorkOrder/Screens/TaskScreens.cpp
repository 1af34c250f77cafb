/*
 * Builds the parts the work-order screens share. These include labels, read-only value boxes and
 * self-painted buttons that take their look from palette and font, touch-scrolled containers and a
 * position source. They also give one way to turn a list answer into rows, one set of handlers for
 * refusals and failures, and a delayed pop. A request gets showRefusals first, and then any
 * handler that must do more. The visual helpers only set widget properties and leave placement to
 * the calling screen.
 */
#include "TaskScreens.h"

#include "AnswerEnvelope.h"
#include "ExitToLogin.h"
#include "LocationManager.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QTimer>

#include <memory>

namespace TaskScreens {

void fill(QWidget *widget, const QColor &color)
{
    // Without auto-fill, a plain widget does not paint its palette's Window colour.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is fixed before the text is set, so text containing tags is never guessed to be
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void setTextLook(QWidget *widget, const QColor &color, int pixelSize)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    // Labels draw with WindowText and editors draw with Text, so setting both lets one call suit
    // either kind of widget.
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void setBoxLook(QFrame *box, const QColor &borderColor, const QColor &textColor, int pixelSize)
{
    setTextLook(box, textColor, pixelSize);
    // A plain frame is drawn in the window-text colour; the text takes the text colour.
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Plain);
    box->setLineWidth(1);
    // The palette is read again after setTextLook, so the text colour stays in Text while
    // WindowText now carries the border colour. Base paints the editor's viewport white.
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, borderColor);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    box->setPalette(p);
}

// The detail screens make some thirty of these at every opening.
QLabel *detailLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    setTextLook(label, DetailLabelColor, DetailPixelSize);
    return label;
}

QPlainTextEdit *detailValueView(const QString &name, QWidget *parent)
{
    auto *value = new QPlainTextEdit(parent);
    value->setObjectName(name);
    value->setReadOnly(true);
    // The text can be selected with the mouse but not edited. With no focus policy, the box never
    // takes focus from a click or from Tab.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::NoFocus);
    setBoxLook(value, DetailBorderColor, DetailValueColor, DetailPixelSize);
    // With no sideways scrolling, long values wrap to the box's width.
    value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return value;
}

namespace {

class PaintedButton : public QPushButton
{
public:
    PaintedButton(const QString &title, const ButtonLook &look, QWidget *parent)
        : QPushButton(title, parent), m_look(look)
    {
        QFont f = font();
        f.setPixelSize(look.pixelSize);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A disabled button is always grey, even while held; otherwise pressing switches between
        // the two fills.
        painter.fillRect(rect(), !isEnabled() ? DisabledFill : isDown() ? m_look.pressedFill : m_look.fill);
        if (m_look.borderColor.isValid()) {
            painter.setPen(m_look.borderColor);
            // The rectangle is shrunk by one pixel so that the right and bottom lines of the
            // 1-pixel pen fall inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        painter.setPen(m_look.textColor);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static inline const QColor DisabledFill {170, 170, 170};
    ButtonLook m_look;
};

} // namespace

QPushButton *paintedButton(const QString &title, const ButtonLook &look, QWidget *parent)
{
    auto *button = new PaintedButton(title, look, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize)
{
    // The border colour is left invalid, so this button draws no outline.
    return paintedButton(title, {Theme::ActionBlue, QColor(0x40, 0x63, 0xa8), Qt::white, QColor(), pixelSize}, parent);
}

QScrollArea *touchScrollArea(QWidget *parent, const QString &name)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size the screen gives it, and the area only scrolls it.
    area->setWidgetResizable(false);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // Finger drags on the viewport scroll with momentum; with both scroll bars off, touch and
    // wheel are the only ways to scroll.
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    return area;
}

LocationManager *siteLocation(QObject *owner, PositionFix onFix)
{
    auto *manager = new LocationManager(owner);
    manager->requestWhenInUseAuthorization();
    manager->setDesiredAccuracy(LocationManager::AccuracyBest);
    manager->setDistanceFilter(50);
    // Because owner is the connection's context, the handler stops being called once owner is
    // destroyed. The manager is a child of owner, so the captured pointer lives as long as the
    // connection.
    QObject::connect(manager, &LocationManager::didUpdateToLocation, owner,
                     [manager, onFix = std::move(onFix)](const QGeoPositionInfo &newLocation,
                                                         const QGeoPositionInfo &oldLocation) {
                         onFix(manager, newLocation, oldLocation);
                     });
    return manager;
}

QVariantList listRows(const AnswerEnvelope &answer)
{
    QVariantList rows;
    const QJsonArray list = answer.list(QStringLiteral("taskList"));
    rows.reserve(list.size());
    for (const QJsonValue &row : list)
        rows << AnswerEnvelope::replacingNulls(row.toObject().toVariantMap());
    return rows;
}

void showRefusals(ScreenRequest &request, ViewController *screen, ProgressHud *hud, const QString &textKey)
{
    // Expiry is handled by the onOtherStatus below instead, so it can still show the back end's
    // text after leaving for login.
    request.handlesExpired = false;
    request.statusInfoKey = textKey;
    // The request road calls these only while the screen lives; its overlay may have gone.
    const auto overlay = std::make_shared<QPointer<ProgressHud>>(hud);
    request.onOtherStatus = [screen, overlay, textKey](const AnswerEnvelope &answer) {
        if (answer.expired())
            ::exitToLogin(screen);
        showOverlayText(*overlay, answer.statusInfo(textKey), AnswerDelay);
    };
    request.onFailure = [overlay](const QString &) {
        showOverlayText(*overlay, QStringLiteral("请求出错"), FailureDelay);
    };
}

void popAfter(ViewController *screen, int delayMs)
{
    // The hold is captured in the timer's lambda, which keeps the screen alive until the delay
    // ends. Using the screen as the timer's context drops the call if the screen is destroyed
    // anyway.
    const ViewController::KeepAlive hold = screen->keepAlive();
    QTimer::singleShot(delayMs, screen, [screen, hold] {
        NavigationController *navigation = screen->navigationController();
        // If the user has already gone back, or another screen has been pushed on top, nothing is
        // popped.
        if (navigation && navigation->topViewController() == screen)
            navigation->popViewController(true);
    });
}

void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey)
{
    // Only the key is recorded on the request; the request road decides what counts as success.
    request.listWithoutStatus = listKey;
}

} // namespace TaskScreens
