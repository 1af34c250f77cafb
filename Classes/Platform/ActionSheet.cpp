/*
 * Shows a sheet of buttons at the bottom of a window: an optional title, one rounded group of
 * buttons with the destructive one in red, and the cancel button apart below it in bold. m_titles
 * is the one source: every change to the titles or to the cancel and destructive indexes rebuilds
 * all buttons and lays them out again in layoutSheet. showInView reparents the sheet into an
 * OverlayBackdrop over the host window, which relays resizes and outside taps. A button, Escape or
 * an outside tap emits clickedButtonAtIndex and then finish, which emits didDismissWithButtonIndex
 * and deletes the backdrop, and with it the sheet, later.
 */
#include "ActionSheet.h"

#include "OverlayBackdrop.h"
#include "Theme.h"
#include "ViewController.h"
#include "Window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

const QColor DestructiveRed(224, 54, 44);
constexpr int MaxSheetWidth = 520;
constexpr int SideMargin = 16;
constexpr int BottomMargin = 16;
constexpr int GroupGap = 8;
constexpr int RowHeight = 56;
constexpr int TitlePadding = 14;
constexpr int CornerRadius = 12;

} // namespace

// Index order: the destructive title first (index 0) when given, then the others, then the cancel;
// a null title, not an empty one, leaves that button out. E.g. cancel 取消, no destructive, others
// {删除} gives 删除 at 0 and 取消 at 1, cancel index 1.
ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                         const QStringList &otherButtonTitles)
    : QWidget(nullptr), m_titleLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("ActionSheet"));
    // Presses on the sheet, even between its buttons, do not reach the backdrop, its parent once
    // shown.
    setAttribute(Qt::WA_NoMousePropagation);
    // Strong focus lets the sheet take Escape once showInView gives it focus.
    setFocusPolicy(Qt::StrongFocus);

    m_titleLabel->setObjectName(QStringLiteral("actionSheetTitle"));
    // Plain text: a title with markup shows the tags as typed.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(14);
    m_titleLabel->setFont(titleFont);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 134));
    m_titleLabel->setPalette(palette);
    m_titleLabel->setText(title);

    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_titles << destructiveButtonTitle;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }
    rebuildButtons();
}

ActionSheet::~ActionSheet()
{
    // Deleted while open: its backdrop must not stay over the window.
    if (m_backdrop && !m_closing) {
        m_backdrop->hide();
        m_backdrop->deleteLater();
    }
}

QString ActionSheet::title() const
{
    return m_titleLabel->text();
}

void ActionSheet::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    layoutSheet();
}

// The cancel and destructive indexes stay as they were, so a title added after the cancel gets a
// higher index, yet the cancel is still laid out alone at the bottom.
int ActionSheet::addButtonWithTitle(const QString &title)
{
    m_titles << title;
    rebuildButtons();
    return int(m_titles.size()) - 1;
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles.at(index) : QString();
}

void ActionSheet::setCancelButtonIndex(int index)
{
    // An index out of range, e.g. -1, clears the cancel, and that title then joins the group.
    m_cancelIndex = index >= 0 && index < m_titles.size() ? index : -1;
    rebuildButtons();
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructiveIndex = index >= 0 && index < m_titles.size() ? index : -1;
    rebuildButtons();
}

// E.g. destructive at 0 and cancel at 2 give 1; -1 when every title is cancel or destructive.
int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_titles.size(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    return -1;
}

void ActionSheet::rebuildButtons()
{
    // All buttons are remade each time, so each one's index in its clicked handler matches its
    // place in m_titles.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new QPushButton(m_titles.at(i), this);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { buttonTapped(i); });
        button->show();
        m_buttons << button;
    }
    layoutSheet();
}

void ActionSheet::layoutSheet()
{
    // Until showInView the sheet has no parent, and its width is worked out for a host 768 wide.
    QWidget *backdrop = parentWidget();
    const int hostWidth = backdrop ? backdrop->width() : 768;
    // Example: a host 768 wide gives min(520, max(200, 736)) = 520; one 300 wide gives 268; one
    // 150 wide still gives 200.
    const int width = std::min(MaxSheetWidth, std::max(200, hostWidth - 2 * SideMargin));
    const int textWidth = width - 2 * TitlePadding;
    const QString r = QString::number(CornerRadius);
    auto style = [](const QColor &colour, bool bold, const QString &radii) {
        return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 19px; "
                              "font-weight: %2; %3 }"
                              "QPushButton:pressed { background: rgba(0, 0, 0, 22); }")
            .arg(colour.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"), radii);
    };

    m_separators.clear();
    int y = 0;
    // An empty title hides the label, and the group starts at y 0 with its first row taking the
    // top corners.
    const bool hasTitle = !m_titleLabel->text().isEmpty();
    m_titleLabel->setVisible(hasTitle);
    if (hasTitle) {
        // At least 18 high, with TitlePadding above and below: a one-line title of 18 puts the
        // first button at y 46.
        const int h = std::max(m_titleLabel->heightForWidth(textWidth), 18);
        m_titleLabel->setGeometry(TitlePadding, TitlePadding, textWidth, h);
        y = h + 2 * TitlePadding;
    }
    // Every button but the cancel is in the group, in index order; the destructive one is only
    // coloured red, not moved.
    QList<int> group;
    for (int i = 0; i < m_buttons.size(); ++i)
        if (i != m_cancelIndex)
            group << i;
    for (int n = 0; n < group.size(); ++n) {
        const int index = group.at(n);
        // Only the first row under no title rounds its top and only the last rounds its bottom, so
        // the pressed shade follows the panel's corners.
        const bool first = n == 0 && !hasTitle;
        const bool last = n == group.size() - 1;
        QString radii;
        if (first)
            radii += QStringLiteral("border-top-left-radius: %1px; border-top-right-radius: %1px;").arg(r);
        if (last)
            radii += QStringLiteral("border-bottom-left-radius: %1px; border-bottom-right-radius: %1px;").arg(r);
        m_buttons.at(index)->setGeometry(0, y, width, RowHeight);
        m_buttons.at(index)->setStyleSheet(
            style(index == m_destructiveIndex ? DestructiveRed : Theme::ActionBlue, false, radii));
        // No line above a row at y 0; under a title, a line parts it from the first button.
        if (y > 0)
            m_separators << QLine(0, y, width, y);
        y += RowHeight;
    }
    // m_groupRect spans the title and the group rows, the area paintEvent fills as one rounded
    // panel.
    m_groupRect = QRect(0, 0, width, y);
    m_cancelRect = QRect();
    if (m_cancelIndex >= 0 && m_cancelIndex < m_buttons.size()) {
        // The gap parts the cancel from the group only when something is above it.
        if (y > 0)
            y += GroupGap;
        m_cancelRect = QRect(0, y, width, RowHeight);
        m_buttons.at(m_cancelIndex)->setGeometry(m_cancelRect);
        m_buttons.at(m_cancelIndex)
            ->setStyleSheet(style(Theme::ActionBlue, true, QStringLiteral("border-radius: %1px;").arg(r)));
        y += RowHeight;
    }
    // Example: a host 768 by 600, no title, two group buttons and a cancel give 520 by 56*2+8+56 =
    // 176, placed at x 124, y 600-16-176 = 408.
    resize(width, y);
    if (backdrop)
        move((backdrop->width() - width) / 2, std::max(0, backdrop->height() - BottomMargin - y));
    update();
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor panel(250, 250, 250);
    // Each non-empty rect gets its own rounded panel; the buttons on top are transparent but for
    // their pressed shade.
    for (const QRect &r : {m_groupRect, m_cancelRect}) {
        if (r.isEmpty())
            continue;
        QPainterPath path;
        path.addRoundedRect(QRectF(r), CornerRadius, CornerRadius);
        painter.fillPath(path, panel);
    }
    // Antialiasing off keeps the one-pixel separators sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    for (const QLine &line : std::as_const(m_separators))
        painter.drawLine(line);
}

void ActionSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape answers like the cancel button; with no cancel it still closes, with index -1.
        buttonTapped(m_cancelIndex);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActionSheet::showInView(QWidget *view)
{
    // A second call while open is ignored.
    if (m_open)
        return;
    // The backdrop covers the given view's window, or Window::instance() when view is null.
    QWidget *host = view ? view->window() : Window::instance();
    // The callbacks hold a QPointer, so a backdrop outliving a deleted sheet calls nothing on it.
    const QPointer<ActionSheet> self(this);
    // A touch outside the sheet answers like the cancel button, as outside the tablet's popover.
    auto *backdrop = new OverlayBackdrop(
        host, QColor(0, 0, 0, 90),
        [self] {
            if (self)
                self->layoutSheet();
        },
        [self] {
            if (self)
                self->buttonTapped(self->m_cancelIndex);
        });
    backdrop->setObjectName(QStringLiteral("actionSheetBackdrop"));
    m_backdrop = backdrop;
    // As the backdrop's child the sheet takes its width from it in layoutSheet and goes when the
    // backdrop is deleted.
    setParent(backdrop);
    m_open = true;
    m_closing = false;
    layoutSheet();
    QWidget::setVisible(true);
    backdrop->show();
    backdrop->raise();
    setFocus(Qt::OtherFocusReason);
}

void ActionSheet::buttonTapped(int index)
{
    // Taps before showing or after closing began are ignored, so a double tap emits only once.
    if (!m_open || m_closing)
        return;
    QPointer<ActionSheet> self(this);
    // A receiver may delete the sheet in its slot; the QPointer tells, and finish is then skipped.
    Q_EMIT clickedButtonAtIndex(index);
    if (self)
        finish(index);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool)
{
    // Closes without clickedButtonAtIndex; only didDismissWithButtonIndex is emitted.
    if (m_open)
        finish(buttonIndex);
}

void ActionSheet::finish(int buttonIndex)
{
    if (m_closing)
        return;
    // m_closing is set before anything is emitted, so a tap or finish reached from a slot returns
    // at once, and the destructor leaves the backdrop to the deleteLater below.
    m_closing = true;
    m_open = false;
    QWidget *backdrop = m_backdrop;
    if (backdrop)
        backdrop->hide();
    QPointer<ActionSheet> self(this);
    Q_EMIT didDismissWithButtonIndex(buttonIndex);
    // Deleting the backdrop later takes the sheet, its child, with it; with no backdrop the sheet
    // deletes itself, unless a slot already did.
    if (backdrop)
        backdrop->deleteLater();
    else if (self)
        deleteLater();
}
