#pragma once

#include "TaskPage.h"
#include "WeakDelegate.h"

#include <QAbstractButton>
#include <QImage>
#include <QVariantMap>

class QLabel;
class QPlainTextEdit;

// Asked by the advice page for the merchant's signature: the owner opens the signature pad and
// puts the signature on the page's button (SignatureButton::setBackgroundImage).
class AdviceBackViewDelegate
{
public:
    virtual ~AdviceBackViewDelegate() = default;
    virtual void merSignEvent() = 0;
};

// The area the merchant's signature is asked from and shown in: a bordered white box that says
// what a tap does until it holds the signature, then shows the signature as large as it fits.
class SignatureButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SignatureButton(QWidget *parent = nullptr);

    QImage backgroundImage() const { return m_image; }
    void setBackgroundImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The merchant's advice: a text the merchant's words are written into, and below it the area
// where the merchant signs (the owner takes the signature).
class AdviceBackView : public TaskPage
{
    Q_OBJECT

public:
    static AdviceBackView *adviceBackView(QWidget *parent = nullptr);
    explicit AdviceBackView(QWidget *parent = nullptr);

    // Not owned: the owner must outlive the page or reset it.
    AdviceBackViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdviceBackViewDelegate *delegate) { m_delegate.set(delegate); }

    QLabel *merAdviceLabel() const { return m_merAdviceLabel; }
    QPlainTextEdit *MerchantAdviceTextView() const { return m_merchantAdviceTextView; }
    QLabel *merSignLabel() const { return m_merSignLabel; }
    SignatureButton *MerchsantSignBtn() const { return m_merchsantSignBtn; }

    // "merchantSuggest" (the advice typed) and "feedBackDate" (today). A new map on every call.
    QVariantMap getAdviceBackInfo() const;

public Q_SLOTS:
    // The signature area was tapped: asks the owner for the signature.
    void MerchantSignBtn();

protected:
    void layoutPage() override;

private:
    WeakDelegate<AdviceBackViewDelegate> m_delegate;
    QLabel *m_merAdviceLabel;
    QPlainTextEdit *m_merchantAdviceTextView;
    QLabel *m_merSignLabel;
    SignatureButton *m_merchsantSignBtn;
};
