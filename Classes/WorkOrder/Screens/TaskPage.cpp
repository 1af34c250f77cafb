/*
 * Provides the base of the work-order pages, plus the TaskPages helpers they share for captions,
 * rounded placement, scroll areas and text boxes. A page starts at its default size with the
 * screen background, ends editing on a background tap, and calls the subclass's layoutPage on
 * every resize. setFrame also lays out a page that is hidden, because such a page gets no resize
 * event at once. now() reads m_clock when one is set and the system time otherwise; today()
 * formats that time.
 */
#include "TaskPage.h"

#include "EndEditing.h"
#include "Formats.h"
#include "ScreenLook.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

TaskPage::TaskPage(QWidget *parent) : QWidget(parent)
{
    resize(DefaultWidth, DefaultHeight);
    ScreenLook::fill(this, Theme::ScreenBackground);
    EndEditing::onBackgroundTap(this);
}

void TaskPage::setFrame(const QRect &frame)
{
    const bool resized = frame.size() != size();
    setGeometry(frame);
    // A resize lays out through resizeEvent at once only for a visible page.
    if (resized && !testAttribute(Qt::WA_WState_Visible))
        layoutPage();
}

QDateTime TaskPage::now() const
{
    // With an empty clock, this is the system's local time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString TaskPage::today() const
{
    return now().toString(Formats::DashedDay);
}

void TaskPage::exit()
{
    // Ends any editing in the page's fields, such as an open keyboard.
    EndEditing::endEditing(this);
}

void TaskPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void TaskPage::mousePressEvent(QMouseEvent *event)
{
    // Presses that no control took end here (their end of editing is EndEditing's): the screen
    // behind the page does not see them.
    event->accept();
}

namespace TaskPages {

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *label = ScreenLook::plainLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QRect placedRect(const QRectF &frame)
{
    const int left = qRound(frame.left());
    const int top = qRound(frame.top());
    // Rounds the edges rather than the size, so frames that share an edge meet. For left 0.5 and
    // width 100.2, the rect spans 1 to 101, giving width 100.
    return QRect(left, top, qRound(frame.right()) - left, qRound(frame.bottom()) - top);
}

void place(QWidget *widget, const QRectF &frame)
{
    widget->setGeometry(placedRect(frame));
}

void placeLine(QLabel *label, const QRectF &frame)
{
    // The line keeps its vertical centre but is never shorter than the font's line height. A
    // 15-high frame with a 17-point line grows to 17 and starts 1 higher.
    const qreal height = qMax<qreal>(frame.height(), QFontMetrics(label->font()).height());
    place(label, QRectF(frame.left(), frame.center().y() - height / 2, frame.width(), height));
}

QScrollArea *verticalScrollArea(QWidget *parent, const char *name)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QString::fromLatin1(name));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

int contentWidth(const QScrollArea *area, int width, int height, int contentHeight)
{
    // Returns the full width when the content fits or the vertical bar is off. Otherwise it
    // returns the width less the bar's extent, never below zero.
    if (contentHeight <= height || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return width;
    return qMax(0, width - area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area->verticalScrollBar()));
}

void setUpTouchButton(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(15);
    button->setFont(font);
}

QRect checkRowFrame(int n, int contentWidth)
{
    // Row n sits at 45 + 50n, so row 2 is at 145. Its width is contentWidth - 30, capped at 240.
    return QRect(15, 45 + 50 * n, qMin(240, contentWidth - 30), 40);
}

QPlainTextEdit *textView(QWidget *parent)
{
    auto *view = new QPlainTextEdit(parent);
    // Lines wrap at the view's width: there is nothing to scroll to sideways.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScreenLook::setBoxLook(view, Theme::BorderGrey, view->palette().color(QPalette::Text), 15);
    return view;
}

} // namespace TaskPages
