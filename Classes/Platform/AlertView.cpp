/*
 * Builds the alert panel and keeps the open alerts in one list shared by the process, oldest
 * first, which decides which alert is seen. show() puts the panel on a new dimmed backdrop over
 * the app window, appends it to the list and calls restack, which shows and raises only the newest
 * backdrop. A button, Return in a field or Escape goes through buttonTapped, which emits
 * clickedButtonAtIndex and then calls finish. finish takes the alert out of the list, lets restack
 * bring back the alert below, emits didDismissWithButtonIndex and deletes the backdrop, and with
 * it the panel that is its child. Each change to texts, fields or buttons ends in layoutPanel,
 * which sizes the panel and rebuilds the separator lines that paintEvent draws.
 */
#include "AlertView.h"

#include "OverlayBackdrop.h"
#include "ShownText.h"
#include "Theme.h"
#include "ViewController.h"
#include "Window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

// Panel geometry in logical pixels: with PanelWidth 300 and Padding 18, the texts get 300 − 2 × 18
// = 264 pixels of width.
constexpr int PanelWidth = 300;
constexpr int AlertCornerRadius = 12;
constexpr int Padding = 18; // left, right and top of the texts
constexpr int TextGap = 8; // between title and message
constexpr int FieldHeight = 40;
constexpr int FieldGap = 10;
constexpr int ButtonHeight = 50; // comfortably above the 44-point touch minimum
constexpr int WindowMargin = 24;

// A function-local static, so the list exists on first use. Its QPointer entries turn null if an
// alert is deleted, and openAlerts skips those.
QList<QPointer<AlertView>> &openList()
{
    static QList<QPointer<AlertView>> list;
    return list;
}

// The arguments fill %1 to %3 in order: the colour, the weight (bold only for the cancel button)
// and radii, which rounds the button's bottom corners where it meets the panel's lower edge.
QString buttonStyle(bool bold, const QString &radii)
{
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 17px; "
                          "font-weight: %2; %3 }"
                          "QPushButton:pressed { background: rgba(0, 0, 0, 22); }")
        .arg(Theme::ActionBlue.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"), radii);
}

} // namespace

AlertView *AlertView::yesNoQuestion(const QString &title, const QString &message)
{
    // The cancel title goes first, so "否" gets index 0 (NoIndex) and "是" gets index 1 (YesIndex).
    return new AlertView(title, message, QStringLiteral("否"), {QStringLiteral("是")});
}

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles)
    : QWidget(nullptr), m_titleLabel(new QLabel(this)), m_messageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("AlertView"));
    // Mouse events the panel leaves unhandled stop here and do not reach the backdrop it is
    // parented to while shown.
    setAttribute(Qt::WA_NoMousePropagation);
    // Strong focus lets the panel itself take focus when it has no fields, so that Escape reaches
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    m_titleLabel->setObjectName(QStringLiteral("alertTitle"));
    // Alerts carry the server's and the push messages' texts: markup in them shows as characters.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setWordWrap(true);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::black);
    m_titleLabel->setPalette(titlePalette);
    m_messageLabel->setObjectName(QStringLiteral("alertMessage"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_messageLabel->setWordWrap(true);
    QFont messageFont = m_messageLabel->font();
    messageFont.setPixelSize(15);
    m_messageLabel->setFont(messageFont);
    QPalette messagePalette = m_messageLabel->palette();
    messagePalette.setColor(QPalette::WindowText, QColor(40, 40, 40));
    m_messageLabel->setPalette(messagePalette);
    setTitle(title);
    setMessage(message);

    // The test is isNull and not isEmpty: an empty but non-null title still makes a cancel button
    // at index 0, and the other buttons then start at 1.
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = 0;
        m_buttonTitles << cancelButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    rebuildButtons();
}

AlertView::~AlertView()
{
    // The alert is taken out of the list first, so the restack below sees only the alerts still
    // open.
    openList().removeAll(this);
    // Deleted while open: its backdrop must not stay over the window.
    if (m_backdrop && !m_closing) {
        m_backdrop->hide();
        m_backdrop->deleteLater();
        restack();
    }
}

QString AlertView::title() const
{
    return m_titleLabel->text();
}

void AlertView::setTitle(const QString &title)
{
    // The label holds the shortened text while visibility follows the full text; layoutPanel tests
    // the label's text to decide whether to give it room.
    m_titleLabel->setText(ShownText::shortened(title));
    m_titleLabel->setVisible(!title.isEmpty());
    layoutPanel();
}

QString AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setMessage(const QString &message)
{
    m_messageLabel->setText(ShownText::shortened(message));
    m_messageLabel->setVisible(!message.isEmpty());
    layoutPanel();
}

void AlertView::setAlertViewStyle(Style style)
{
    // For the same style the method returns without rebuilding, so the fields and what was typed
    // in them stay.
    if (m_style == style)
        return;
    m_style = style;
    rebuildFields();
}

QLineEdit *AlertView::textField(int index) const
{
    // An index out of range gives nullptr, and so does every index when the style has no fields.
    return index >= 0 && index < m_fields.size() ? m_fields.at(index) : nullptr;
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles << title;
    rebuildButtons();
    return int(m_buttonTitles.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttonTitles.size() ? m_buttonTitles.at(index) : QString();
}

int AlertView::firstOtherButtonIndex() const
{
    // This returns the first index that is not the cancel button: 1 when the cancel button is at
    // 0, 0 when there is none, and -1 with no buttons or only a cancel button.
    for (int i = 0; i < m_buttonTitles.size(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

void AlertView::rebuildFields()
{
    // The old fields are deleted along with their typed text, so a style change starts with empty
    // fields.
    qDeleteAll(m_fields);
    m_fields.clear();
    int count = 0;
    switch (m_style) {
    case Style::Default:
        break;
    case Style::SecureTextInput:
    case Style::PlainTextInput:
        count = 1;
        break;
    case Style::LoginAndPasswordInput:
        count = 2;
        break;
    }
    for (int i = 0; i < count; ++i) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("alertTextField%1").arg(i));
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(198, 198, 204); border-radius: 6px; "
                                            "padding: 0 8px; font-size: 16px; background: white; color: black; }"
                                            "QLineEdit:focus { border-color: %1; }")
                                 .arg(Theme::ActionBlue.name()));
        // Password echo is used for the single secure field and for the second field of a login
        // form.
        const bool secret = m_style == Style::SecureTextInput || (m_style == Style::LoginAndPasswordInput && i == 1);
        if (secret)
            field->setEchoMode(QLineEdit::Password);
        if (m_style == Style::LoginAndPasswordInput)
            field->setPlaceholderText(i == 0 ? QStringLiteral("账号") : QStringLiteral("密码"));
        // Return answers like the first button after the cancel button, the usual "确定".
        connect(field, &QLineEdit::returnPressed, this, [this] {
            // With no button other than cancel, Return answers cancel; with no buttons at all it
            // does nothing.
            const int index = firstOtherButtonIndex() >= 0 ? firstOtherButtonIndex() : m_cancelIndex;
            if (index >= 0)
                buttonTapped(index);
        });
        field->show();
        m_fields << field;
    }
    // Tab moves from the account field to the password field.
    if (m_fields.size() == 2)
        setTabOrder(m_fields.at(0), m_fields.at(1));
    layoutPanel();
}

void AlertView::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new QPushButton(m_buttonTitles.at(i), this);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        // A click never takes focus away from the field or the panel, where Return and Escape are
        // handled.
        button->setFocusPolicy(Qt::NoFocus);
        // Each button captures its own index i, which is why all the buttons are rebuilt whenever
        // the titles change.
        connect(button, &QPushButton::clicked, this, [this, i] { buttonTapped(i); });
        button->show();
        m_buttons << button;
    }
    layoutPanel();
}

void AlertView::layoutPanel()
{
    const int textWidth = PanelWidth - 2 * Padding;
    // Example with a title of height h, no message and no fields: the title sits at y 22 and the
    // buttons start at 22 + h + 20.
    int y = Padding + 4;
    if (!m_titleLabel->text().isEmpty()) {
        const int h = m_titleLabel->heightForWidth(textWidth);
        m_titleLabel->setGeometry(Padding, y, textWidth, h);
        y += h;
    }
    if (!m_messageLabel->text().isEmpty()) {
        if (!m_titleLabel->text().isEmpty())
            y += TextGap;
        const int h = m_messageLabel->heightForWidth(textWidth);
        m_messageLabel->setGeometry(Padding, y, textWidth, h);
        y += h;
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        // Two fields of one login form sit close together, like one grouped box.
        y += i == 0 ? FieldGap + 4 : 4;
        // The fields reach 4 pixels past the text column on each side: x 14, width 272.
        m_fields.at(i)->setGeometry(Padding - 4, y, textWidth + 8, FieldHeight);
        y += FieldHeight;
    }
    y += Padding + 2;
    m_separators.clear();

    // Side by side for exactly two (the cancel button on the left), else stacked with the
    // cancel button last.
    const int count = int(m_buttons.size());
    const QString r = QString::number(AlertCornerRadius);
    if (count == 2) {
        // Whether the cancel button is at 0 or absent, index 0 goes on the left and index 1 on the
        // right; each takes 150 of the 300 pixels, with a vertical line between them.
        const int left = m_cancelIndex >= 0 ? m_cancelIndex : 0;
        const int right = 1 - left;
        const int half = PanelWidth / 2;
        m_buttons.at(left)->setGeometry(0, y, half, ButtonHeight);
        m_buttons.at(right)->setGeometry(half, y, PanelWidth - half, ButtonHeight);
        m_buttons.at(left)->setStyleSheet(
            buttonStyle(left == m_cancelIndex, QStringLiteral("border-bottom-left-radius: %1px;").arg(r)));
        m_buttons.at(right)->setStyleSheet(
            buttonStyle(right == m_cancelIndex, QStringLiteral("border-bottom-right-radius: %1px;").arg(r)));
        m_separators << QLine(0, y, PanelWidth, y) << QLine(half, y, half, y + ButtonHeight);
        y += ButtonHeight;
    } else {
        // Stacked order lists the other buttons by index and then the cancel button. With cancel
        // at 0 and three buttons, the rows from the top are 1, 2, 0, and only the last row rounds
        // both bottom corners.
        QList<int> order;
        for (int i = 0; i < count; ++i)
            if (i != m_cancelIndex)
                order << i;
        if (m_cancelIndex >= 0 && m_cancelIndex < count)
            order << m_cancelIndex;
        for (int n = 0; n < order.size(); ++n) {
            const int index = order.at(n);
            const bool last = n == order.size() - 1;
            m_buttons.at(index)->setGeometry(0, y, PanelWidth, ButtonHeight);
            m_buttons.at(index)->setStyleSheet(buttonStyle(
                index == m_cancelIndex,
                last ? QStringLiteral("border-bottom-left-radius: %1px; border-bottom-right-radius: %1px;").arg(r)
                     : QString()));
            // A line above each row separates it from the texts or from the row before.
            m_separators << QLine(0, y, PanelWidth, y);
            y += ButtonHeight;
        }
    }
    if (count == 0)
        y += 4;
    resize(PanelWidth, y);

    if (QWidget *backdrop = parentWidget()) {
        QRect frame(QPoint(0, 0), size());
        // The panel is centred in the backdrop, which exists only while the alert is shown; before
        // that, layoutPanel only sets the size.
        frame.moveCenter(backdrop->rect().center());
        // A field needs the room above the on-screen keyboard: sit higher when there is one.
        if (!m_fields.isEmpty())
            frame.moveTop(std::max(WindowMargin, std::min(frame.top(), backdrop->height() / 4)));
        move(frame.topLeft());
    }
    update();
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), AlertCornerRadius, AlertCornerRadius);
    painter.fillPath(panel, QColor(250, 250, 250));
    // The separators are drawn without antialiasing so the 1-pixel lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    for (const QLine &line : std::as_const(m_separators))
        painter.drawLine(line);
}

void AlertView::keyPressEvent(QKeyEvent *event)
{
    // Escape answers like the cancel button, but only when there is one; otherwise the key goes on
    // to QWidget.
    if (event->key() == Qt::Key_Escape && m_cancelIndex >= 0) {
        buttonTapped(m_cancelIndex);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlertView::show()
{
    if (isOpen())
        return;
    m_closing = false;
    QWidget *host = Window::instance();
    // Touches on the dimmed layer do nothing while an alert is up.
    auto *backdrop = new OverlayBackdrop(host, QColor(0, 0, 0, 102), [self = QPointer<AlertView>(this)] {
        // The callback holds a QPointer, so it does nothing once the alert is deleted.
        if (self)
            self->layoutPanel();
    });
    backdrop->setObjectName(QStringLiteral("alertBackdrop"));
    m_backdrop = backdrop;
    // Once parented to the backdrop, layoutPanel centres the panel against it, and deleting the
    // backdrop in finish deletes the panel too.
    setParent(backdrop);
    layoutPanel();
    // The call goes to QWidget::setVisible directly because this class's own show() hides
    // QWidget::show.
    QWidget::setVisible(true);
    // The alert is appended as the newest; restack then shows its backdrop and hides the older
    // ones.
    openList() << this;
    restack();
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool AlertView::isOpen() const
{
    // The const_cast is there only to match the list's element type for the comparison.
    return openList().contains(const_cast<AlertView *>(this));
}

QList<AlertView *> AlertView::openAlerts()
{
    QList<AlertView *> out;
    for (const auto &alert : std::as_const(openList()))
        if (alert)
            out << alert.data();
    return out;
}

void AlertView::restack()
{
    const QList<AlertView *> open = openAlerts();
    for (int i = 0; i < open.size(); ++i) {
        QWidget *backdrop = open.at(i)->m_backdrop;
        if (!backdrop)
            continue;
        // Only the newest backdrop is visible; older ones stay hidden, with their panels, until
        // the alerts above them close.
        const bool top = i == open.size() - 1;
        backdrop->setVisible(top);
        if (top) {
            backdrop->raise();
            // Focus returns to the first field of the alert that comes back on top.
            if (!open.at(i)->m_fields.isEmpty())
                open.at(i)->m_fields.first()->setFocus(Qt::OtherFocusReason);
        }
    }
}

void AlertView::buttonTapped(int index)
{
    // Taps are ignored while the alert is closing, and on an alert that is not in the open list.
    if (m_closing || !isOpen())
        return;
    // A handler of clickedButtonAtIndex may delete the alert; the QPointer then turns null and
    // finish is skipped.
    QPointer<AlertView> self(this);
    Q_EMIT clickedButtonAtIndex(index);
    if (self)
        finish(index);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool)
{
    if (!isOpen())
        return;
    finish(buttonIndex);
}

void AlertView::finish(int buttonIndex)
{
    // Re-entry guard: a second answer during closing, or a call from a dismiss handler, returns
    // here.
    if (m_closing)
        return;
    m_closing = true;
    // The alert is removed before restack so that the alert below becomes the top one.
    openList().removeAll(this);
    QWidget *backdrop = m_backdrop;
    if (backdrop)
        backdrop->hide();
    restack();
    QPointer<AlertView> self(this);
    // The signal is emitted after the alert has left the list, so openAlerts called from a handler
    // no longer includes it.
    Q_EMIT didDismissWithButtonIndex(buttonIndex);
    // Deleting the backdrop deletes the panel as its child; without a backdrop, the alert deletes
    // itself.
    if (backdrop)
        backdrop->deleteLater();
    else if (self)
        deleteLater();
}
