/*
 * A full-size dimmed overlay with a centred grey panel of input rows and a query button. Owners
 * place line edits or select fields into numbered rows. The box lifts the panel when an on-screen
 * keyboard would cover the focused line edit, and recentres it when editing ends. Keyboard
 * tracking can be switched off and on with removeNotification and addNotification. The button
 * tells the delegate, and from then on a tap on the backdrop outside the panel hides the box.
 */
#include "DIYMessageGetBox.h"

#include "DIYSelectField.h"
#include "Image.h"
#include "Theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cmath>

namespace {

const QColor ButtonPressedColor(64, 99, 168);

} // namespace

DIYMessageGetBox::DIYMessageGetBox(const QRect &frame, int fieldNumber, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DIYMessageGetBox"));
    setGeometry(frame);

    observeKeyboard();

    // Frames shorter than CompactHeightLimit get 30-point rows and 15-point gaps instead of 40 and
    // 20.
    const bool compact = frame.height() < CompactHeightLimit;
    m_fieldHeight = compact ? 30 : 40;
    m_fieldGap = compact ? 15 : 20;
    m_fieldNum = fieldNumber;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("show"));
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Theme::PanelGrey);
    m_panel->setPalette(palette);
    m_panelFrame = centredPanelFrame();
    m_panel->setGeometry(m_panelFrame.toRect());

    m_button = new QPushButton(QStringLiteral("查询"), m_panel);
    m_button->setObjectName(QStringLiteral("queryButton"));
    // The button spans the panel width less 10 on each side and sits one gap above the panel's
    // bottom edge.
    m_button->setGeometry(QRectF(10, m_panelFrame.height() - m_fieldGap - ButtonHeight, m_panelFrame.width() - 20,
                                 ButtonHeight)
                              .toRect());
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                           "border-radius: 4px; font-size: 17px; }"
                                           "QPushButton:pressed { background: %2; }")
                                .arg(Theme::ActionBlue.name(), ButtonPressedColor.name()));
    connect(m_button, &QPushButton::clicked, this, &DIYMessageGetBox::clickBtn);

    // The box is shown at once only when it is created with a parent.
    if (parent)
        show();
}

DIYMessageGetBox::~DIYMessageGetBox() = default;

QRectF DIYMessageGetBox::centredPanelFrame() const
{
    const int n = m_fieldNum;
    // The height holds n rows, n+2 gaps and the button. With 3 normal rows that is 3*40 + 5*20 +
    // ButtonHeight, or 220 + ButtonHeight.
    QRectF frame(0, 0, width() - PanelInset, n * m_fieldHeight + (n + 2) * m_fieldGap + ButtonHeight);
    frame.moveCenter(QRectF(rect()).center());
    return frame;
}

QRectF DIYMessageGetBox::rowFrame(int location) const
{
    // Rows are numbered from 1. At normal sizes, row 1 starts one gap down at y 20 and row 2 at
    // 2*20 + 40 = 80.
    return QRectF(10, location * m_fieldGap + (location - 1) * m_fieldHeight, m_panelFrame.width() - 20,
                  m_fieldHeight);
}

void DIYMessageGetBox::adoptField(QWidget *field)
{
    field->setParent(m_panel);
    field->show();
}

void DIYMessageGetBox::addTextFieldWithField(QLineEdit *field, int location)
{
    if (!field)
        return;
    adoptField(field);
    field->setGeometry(rowFrame(location).toRect());
    // This box filters the field's events, so focus-in records the field's frame for the lift and
    // focus-out recentres the panel.
    field->installEventFilter(this);
    // Return ends editing; the focus-out below puts the panel back.
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
}

void DIYMessageGetBox::addDIYSelectFieldWithField(DIYSelectField *field, int location)
{
    if (!field)
        return;
    adoptField(field);
    field->setFrame(rowFrame(location).toRect());
}

void DIYMessageGetBox::BoxShow()
{
    show();
}

void DIYMessageGetBox::BoxHidden()
{
    hide();
}

void DIYMessageGetBox::removeNotification()
{
    // Clearing the flag also makes keyboardDidShow ignore late calls. addNotification reconnects
    // only while the flag is off, so connections never stack.
    m_observing = false;
    disconnect(m_keyboardConnection);
}

void DIYMessageGetBox::addNotification()
{
    if (m_observing)
        return;
    observeKeyboard();
}

void DIYMessageGetBox::observeKeyboard()
{
    m_observing = true;
    // Where Qt knows about an on-screen keyboard it says so here; a desktop never does.
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    m_keyboardConnection = connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, [this, inputMethod] {
        const QRectF keyboard = inputMethod->keyboardRectangle();
        // An empty rectangle means the keyboard is hidden and is ignored here; the focus-out
        // recentres the panel instead.
        if (!keyboard.isEmpty())
            keyboardDidShow(keyboard.height());
    });
}

void DIYMessageGetBox::clickBtn()
{
    // From the first click on, a tap on the backdrop may hide the box.
    m_clickBackHidden = true;
    if (m_delegate)
        m_delegate->ClickBtnEvent();
}

void DIYMessageGetBox::keyboardDidShow(qreal keyboardHeight)
{
    if (!m_observing)
        return;
    m_keyBoardHeight = keyboardHeight;
    // The field bottom is measured in box coordinates. Example: a panel at 300 with a field at 80
    // of height 40 gives 420. A 600-high box with a 200-high keyboard has its keyboard top at 400,
    // so the panel rises 20.
    const qreal fieldBottom = m_textFieldFrame.y() + m_textFieldFrame.height() + m_panelFrame.y();
    const qreal keyboardTop = height() - m_keyBoardHeight;
    const qreal overlap = std::trunc(fieldBottom - keyboardTop);
    // Overlap below one point, after truncation, moves nothing.
    if (overlap < 1)
        return;

    // The stored frame moves first, so a second keyboard report measures overlap from the lifted
    // position and does not lift the panel again.
    m_panelFrame.translate(0, -overlap);
    if (m_lift)
        m_lift->stop();
    auto *lift = new QPropertyAnimation(m_panel, "pos", this);
    lift->setObjectName(QStringLiteral("ResizeForKeyboard"));
    lift->setDuration(LiftDurationMs);
    lift->setStartValue(m_panel->pos());
    lift->setEndValue(m_panelFrame.toRect().topLeft());
    m_lift = lift;
    // DeleteWhenStopped frees the animation when it finishes or when it is stopped by a later lift
    // or by recentring.
    lift->start(QAbstractAnimation::DeleteWhenStopped);
}

void DIYMessageGetBox::textFieldDidBeginEditing(QLineEdit *field)
{
    m_textFieldFrame = field->geometry();
}

void DIYMessageGetBox::textFieldDidEndEditing()
{
    if (m_lift)
        m_lift->stop();
    // Recentring jumps straight to the centred frame, without animation.
    m_panelFrame = centredPanelFrame();
    m_panel->setGeometry(m_panelFrame.toRect());
}

bool DIYMessageGetBox::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *field = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            textFieldDidBeginEditing(field);
        } else if (event->type() == QEvent::FocusOut) {
            // Another window or a pop-up taking the focus for a moment does not end editing.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                textFieldDidEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DIYMessageGetBox::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted so that it does not pass on to the parent widget.
    event->accept();
    // Before the first search the box cannot be dismissed from the backdrop, only by its owner.
    if (m_panelFrame.contains(event->position()) || !m_clickBackHidden)
        return;
    // Focus inside the box is cleared first, so the focus-out recentres the panel before the box
    // hides.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
}

void DIYMessageGetBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Theme::paintDimmedBackdrop(painter, rect());
}

void DIYMessageGetBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The overlay is raised on every show so that it sits above its sibling widgets.
    raise();
}
