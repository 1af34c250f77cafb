/*
 * Builds the sign-for page inside a vertical scroll area: five item boxes and a terminal count,
 * with minus and plus buttons around a digits-only field. Unlike the satisfaction page, each box
 * toggles on its own, so any number of items can be ticked. The count is kept only as the field's
 * text, and terNum rereads it on every step and report. getSigninBackInfo joins the ticked items,
 * which still carry their trailing commas, into one string.
 */
#include "SigninBackView.h"

#include "CheckBoxButton.h"
#include "DIYTextField.h"
#include "TaskScreens.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>

namespace {

// These are content coordinates of the terminal-count row. The caption sits at y 300 and the
// controls 25 below it, at y 325, 40 high.
constexpr int CountCaptionY = 300;
constexpr int CountY = 325;
constexpr int CountHeight = 40;
constexpr int StepButtonWidth = 50;
constexpr int CountWidth = 100;
constexpr int Gap = 8;

QPushButton *stepButton(const QString &title, QWidget *parent, const char *name)
{
    QPushButton *button = TaskScreens::paintedButton(
        title, {Qt::white, Theme::PanelGrey, Theme::ActionBlue, Theme::BorderGrey, 24}, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

SigninBackView *SigninBackView::signinBackView(QWidget *parent)
{
    return new SigninBackView(parent);
}

SigninBackView::SigninBackView(QWidget *parent)
    : TaskPage(parent), m_scrollView(TaskPages::verticalScrollArea(this, "scrollView")), m_content(new QWidget)
{
    setObjectName(QStringLiteral("SigninBackView"));
    m_scrollView->setWidget(m_content);

    QLabel *items = TaskPages::caption(QStringLiteral("签收物品"), m_content);
    TaskPages::placeLine(items, QRectF(15, 15, 150, 15));
    for (int n = 1; n <= 5; ++n) {
        QString shown = item(n);
        // The stored item ends in a comma because that is how it is sent. chop(1) drops the comma
        // for the box's visible text.
        shown.chop(1);
        auto *button = new CheckBoxButton(shown, m_content);
        button->setObjectName(QStringLiteral("btn%1").arg(n));
        connect(button, &QAbstractButton::clicked, this, [this, n] { flip(n); });
        m_buttons[n - 1] = button;
    }

    QLabel *count = TaskPages::caption(QStringLiteral("终端数量"), m_content);
    TaskPages::placeLine(count, QRectF(15, CountCaptionY, 150, 15));
    m_reduceButton = stepButton(QStringLiteral("−"), m_content, "reduceBtn");
    connect(m_reduceButton, &QAbstractButton::clicked, this, &SigninBackView::reduceBtn);
    auto *number = new DIYTextField(m_content);
    number->setObjectName(QStringLiteral("terminalNum"));
    number->setAlignment(Qt::AlignCenter);
    number->setText(QStringLiteral("1"));
    number->setInputMethodHints(Qt::ImhDigitsOnly);
    // Only a count can be typed; an empty field stands for no number yet.
    number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), number));
    m_terminalNum = number;
    m_addButton = stepButton(QStringLiteral("+"), m_content, "addBtn");
    connect(m_addButton, &QAbstractButton::clicked, this, &SigninBackView::addBtn);
    layoutPage();
}

void SigninBackView::layoutPage()
{
    m_scrollView->setGeometry(0, 0, width(), height());
    // A page shorter than 469 keeps 469 of content and scrolls. A taller page makes the content as
    // tall as itself.
    const int contentHeight = qMax(height(), MinimumContentHeight);
    const int contentWidth = TaskPages::contentWidth(m_scrollView, width(), height(), contentHeight);
    m_content->resize(contentWidth, contentHeight);
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->setGeometry(TaskPages::checkRowFrame(i, contentWidth));
    m_reduceButton->setGeometry(15, CountY, StepButtonWidth, CountHeight);
    // With these constants the minus button spans x 15 to 65, the field 73 to 173 and the plus
    // button 181 to 231.
    m_terminalNum->setGeometry(15 + StepButtonWidth + Gap, CountY, CountWidth, CountHeight);
    m_addButton->setGeometry(15 + StepButtonWidth + Gap + CountWidth + Gap, CountY, StepButtonWidth, CountHeight);
}

void SigninBackView::flip(int n)
{
    // Toggles only box n, so several items can be ticked at once.
    m_select[n - 1] = !m_select[n - 1];
    m_buttons[n - 1]->setTicked(m_select[n - 1]);
}

qint64 SigninBackView::terNum() const
{
    // toLongLong yields 0 for empty text, so an empty field counts as 0. The six-digit validator
    // keeps typed values well inside qint64.
    return m_terminalNum->text().toLongLong();
}

void SigninBackView::reduceBtn()
{
    const qint64 number = terNum();
    // From 1, or from an empty field that reads as 0, nothing changes, so this button never takes
    // the count below 1.
    if (number < 2)
        return;
    m_terminalNum->setText(QString::number(number - 1));
}

void SigninBackView::addBtn()
{
    // From an empty field this gives 0 + 1, shown as "1".
    m_terminalNum->setText(QString::number(terNum() + 1));
}

QString SigninBackView::item(int n)
{
    static const QStringList items
        = {QStringLiteral("Quorin标牌,"), QStringLiteral("Quorin挂牌,"), QStringLiteral("签购单,"),
           QStringLiteral("pos机具,"), QStringLiteral("密码键盘,")};
    // value() returns an empty string for any n outside 1 to 5.
    return items.value(n - 1);
}

QVariantMap SigninBackView::getSigninBackInfo() const
{
    QString objects;
    // Items are joined in box order, so ticking box 3 before box 1 still sends item 1 then item 3,
    // the last ending in a comma.
    for (int n = 1; n <= 5; ++n)
        if (m_select[n - 1])
            objects += item(n);
    return {
        {QStringLiteral("terminalnNum"), QString::number(terNum())},
        {QStringLiteral("objectInfo"), objects},
        {QStringLiteral("feedBackDate"), today()},
    };
}
