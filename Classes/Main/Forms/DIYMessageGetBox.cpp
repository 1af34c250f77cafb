/*
 * Builds a pop-up search box: a dimmed widget the size of the given frame, with a grey panel
 * centred on it, fields placed into numbered rows of that panel, and a query button at the bottom.
 * The row metrics are chosen once in the constructor, and both centredPanelFrame and rowFrame are
 * computed from them. KeyboardLift moves the panel: the box passes keyboard heights and observing
 * on or off to it, and reads the lifted frame back to hit-test presses. The button sets
 * m_clickBackHidden and tells the delegate; from then on, a press on the backdrop ends editing and
 * hides the box.
 */
#include "DIYMessageGetBox.h"

#include "DIYSelectField.h"
#include "EndEditing.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "Theme.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor ButtonPressedColor(64, 99, 168);

} // namespace

DIYMessageGetBox::DIYMessageGetBox(const QRect &frame, int fieldNumber, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DIYMessageGetBox"));
    setGeometry(frame);

    // For example, a frame 480 points high is below 568, so it gets 30-point rows and 15-point
    // gaps.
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
    // This needs the box's size from setGeometry and the row metrics above, so it must come after
    // both.
    const QRectF panelFrame = centredPanelFrame();
    m_panel->setGeometry(panelFrame.toRect());
    // The panel, not the screen, rises over the keyboard, and drops back to the centre.
    m_keyboard = new KeyboardLift(this, m_panel, [this] { return centredPanelFrame(); });

    m_button = new QPushButton(QStringLiteral("查询"), m_panel);
    m_button->setObjectName(QStringLiteral("queryButton"));
    // The button spans the panel less 10 points at each side and sits one gap above the panel's
    // bottom edge.
    m_button->setGeometry(
        QRectF(10, panelFrame.height() - m_fieldGap - ButtonHeight, panelFrame.width() - 20, ButtonHeight).toRect());
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                           "border-radius: 4px; font-size: 17px; }"
                                           "QPushButton:pressed { background: %2; }")
                                .arg(Theme::ActionBlue.name(), ButtonPressedColor.name()));
    connect(m_button, &QPushButton::clicked, this, &DIYMessageGetBox::clickBtn);

    // A box without a parent stays hidden until BoxShow().
    if (parent)
        show();
}

DIYMessageGetBox::~DIYMessageGetBox() = default;

QRectF DIYMessageGetBox::centredPanelFrame() const
{
    const int n = m_fieldNum;
    // There are n + 2 gaps: one above each row, one between the last row and the button, and one
    // below the button. For example, 3 normal rows give 3*40 + 5*20 + 40 = 260 high, and a
    // 320-wide box gives a panel 270 wide.
    QRectF frame(0, 0, width() - PanelInset, n * m_fieldHeight + (n + 2) * m_fieldGap + ButtonHeight);
    frame.moveCenter(QRectF(rect()).center());
    return frame;
}

QRectF DIYMessageGetBox::rowFrame(int location) const
{
    // Rows are numbered from 1. In normal metrics, row 1 starts at y 20 and row 2 at y 80; row 3
    // ends at 180, one gap above the button at 200 in a 3-row panel.
    return QRectF(10, location * m_fieldGap + (location - 1) * m_fieldHeight, centredPanelFrame().width() - 20,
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
    // Only text fields are watched; select fields never lift the panel.
    m_keyboard->watch(field);
    // Return ends editing, which puts the panel back.
    EndEditing::onReturn(field);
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
    m_keyboard->setObserving(false);
}

void DIYMessageGetBox::addNotification()
{
    m_keyboard->setObserving(true);
}

bool DIYMessageGetBox::isObservingKeyboard() const
{
    return m_keyboard->isObserving();
}

qreal DIYMessageGetBox::keyBoardHeight() const
{
    return m_keyboard->keyboardHeight();
}

QRectF DIYMessageGetBox::textFieldFrame() const
{
    return QRectF(m_keyboard->editedFieldFrame());
}

QRectF DIYMessageGetBox::panelFrame() const
{
    return m_keyboard->liftedFrame();
}

void DIYMessageGetBox::clickBtn()
{
    m_clickBackHidden = true;
    if (m_delegate)
        m_delegate->ClickBtnEvent();
}

void DIYMessageGetBox::keyboardDidShow(qreal keyboardHeight)
{
    m_keyboard->keyboardDidShow(keyboardHeight);
}

void DIYMessageGetBox::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from reaching whatever lies under the box.
    event->accept();
    // Before the first search the box cannot be dismissed from the backdrop, only by its owner.
    if (panelFrame().contains(event->position()) || !m_clickBackHidden)
        return;
    // Editing is ended before the box hides.
    EndEditing::endEditing(this);
    hide();
}

void DIYMessageGetBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the backdrop is painted here; the panel fills itself grey through its palette.
    Theme::paintDimmedBackdrop(painter, rect());
}

void DIYMessageGetBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Raising on every show keeps the box above siblings created after it.
    raise();
}
