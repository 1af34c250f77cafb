/*
 * Builds the merchant-satisfaction page, a caption and four rating boxes one per row, and reports
 * the ticked rating. Every tap goes through tick, so at most one box shows ticked. The box number
 * n (1 to 4) is shared by rating, the buttons' object names and m_selected, so m_selected at 0
 * reads back as an empty rating.
 */
#include "SatisfactionBackView.h"

#include "CheckBoxButton.h"

#include <QLabel>

SatisfactionBackView *SatisfactionBackView::satisfactionBackView(QWidget *parent)
{
    return new SatisfactionBackView(parent);
}

SatisfactionBackView::SatisfactionBackView(QWidget *parent) : TaskPage(parent)
{
    setObjectName(QStringLiteral("SatisfactionBackView"));
    QLabel *caption = TaskPages::caption(QStringLiteral("商户满意度"), this);
    caption->setObjectName(QStringLiteral("satisfactionLabel"));
    TaskPages::placeLine(caption, QRectF(15, 15, 150, 15));
    for (int n = 1; n <= 4; ++n) {
        auto *button = new CheckBoxButton(rating(n), this);
        button->setObjectName(QStringLiteral("btn%1").arg(n));
        // Each button captures its own n, so tapping btn3 runs tick(3), as the btn3Tapped slot
        // does.
        connect(button, &QAbstractButton::clicked, this, [this, n] { tick(n); });
        m_buttons[n - 1] = button;
    }
    layoutPage();
}

void SatisfactionBackView::layoutPage()
{
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setGeometry(TaskPages::checkRowFrame(i, width()));
}

void SatisfactionBackView::tick(int n)
{
    m_selected = n;
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setTicked(i + 1 == n);
}

QString SatisfactionBackView::rating(int n)
{
    switch (n) {
    case 1:
        return QStringLiteral("非常满意");
    case 2:
        return QStringLiteral("满意");
    case 3:
        return QStringLiteral("一般");
    case 4:
        return QStringLiteral("不满意");
    default:
        // Lets rating(m_selected) give an empty evaluation while m_selected is still 0.
        return QStringLiteral("");
    }
}

QVariantMap SatisfactionBackView::getSatisfactionBackInfo() const
{
    return {
        {QStringLiteral("merchantEvaluation"), rating(m_selected)},
        {QStringLiteral("merchantRecommend"), QStringLiteral("")},
        {QStringLiteral("merchantSignPic"), QStringLiteral("")},
        {QStringLiteral("feedBackDate"), today()},
    };
}
