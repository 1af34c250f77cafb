/*
 * Builds the merchant-advice page: a caption and text box for the merchant's words, then a caption
 * and a signature area, with the two boxes sharing the page height equally. A tap on the signature
 * area reaches the delegate through MerchantSignBtn. The signature image comes back through
 * SignatureButton::setBackgroundImage, which repaints the area. getAdviceBackInfo reads the typed
 * text and today's date into a new map.
 */
#include "AdviceBackView.h"

#include "Image.h"
#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

SignatureButton::SignatureButton(QWidget *parent) : QAbstractButton(parent)
{
    TaskPages::setUpTouchButton(this);
}

void SignatureButton::setBackgroundImage(const QImage &image)
{
    m_image = image;
    update();
}

void SignatureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Grey while pressed gives touch feedback; white otherwise, under both the signature and the
    // hint.
    p.fillRect(rect(), isDown() ? Theme::PanelGrey : QColor(Qt::white));
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The 4-point inset keeps the fitted signature clear of the border drawn last.
        Image::drawFitted(p, QRectF(rect()).adjusted(4, 4, -4, -4), m_image);
    } else {
        p.setPen(QColor(150, 150, 150));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("点击此处，请商户签名"));
    }
    // Painted after the content so neither the signature nor the hint covers the border.
    Theme::paintHairlineBorder(p, this);
}

AdviceBackView *AdviceBackView::adviceBackView(QWidget *parent)
{
    return new AdviceBackView(parent);
}

AdviceBackView::AdviceBackView(QWidget *parent)
    : TaskPage(parent),
      m_merAdviceLabel(TaskPages::caption(QStringLiteral("商户意见"), this)),
      m_merchantAdviceTextView(TaskPages::textView(this)),
      m_merSignLabel(TaskPages::caption(QStringLiteral("商户签名"), this)),
      m_merchsantSignBtn(new SignatureButton(this))
{
    setObjectName(QStringLiteral("AdviceBackView"));
    m_merAdviceLabel->setObjectName(QStringLiteral("merAdviceLabel"));
    m_merchantAdviceTextView->setObjectName(QStringLiteral("MerchantAdviceTextView"));
    m_merchantAdviceTextView->setPlaceholderText(QStringLiteral("请填写商户的意见和建议"));
    m_merSignLabel->setObjectName(QStringLiteral("merSignLabel"));
    m_merchsantSignBtn->setObjectName(QStringLiteral("MerchsantSignBtn"));
    connect(m_merchsantSignBtn, &QAbstractButton::clicked, this, &AdviceBackView::MerchantSignBtn);
    layoutPage();
}

void AdviceBackView::layoutPage()
{
    const qreal w = width();
    // k is the height of each of the two boxes; 80 points go to the margins and captions. For a
    // height of 480, k = 200: text box 35–235, signature caption at 250, signature area 270–470.
    const qreal k = (height() - 80) / 2.0;
    TaskPages::placeLine(m_merAdviceLabel, QRectF(15, 15, 150, 15));
    TaskPages::place(m_merchantAdviceTextView, QRectF(15, 35, w - 30, k));
    TaskPages::placeLine(m_merSignLabel, QRectF(15, k + 50, 150, 15));
    TaskPages::place(m_merchsantSignBtn, QRectF(15, k + 70, w - 30, k));
}

void AdviceBackView::MerchantSignBtn()
{
    // With no delegate set, or one get() no longer returns, the tap does nothing.
    if (AdviceBackViewDelegate *owner = m_delegate.get())
        owner->merSignEvent();
}

QVariantMap AdviceBackView::getAdviceBackInfo() const
{
    return {
        {QStringLiteral("merchantSuggest"), m_merchantAdviceTextView->toPlainText()},
        {QStringLiteral("feedBackDate"), today()},
    };
}
