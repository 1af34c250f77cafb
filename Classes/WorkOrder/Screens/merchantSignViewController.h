#pragma once

#include "MerchantSignDelegate.h"
#include "ViewController.h"
#include "WeakDelegate.h"
#include "merchantSignView.h"

#include <QImage>
#include <QPointer>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;

// The signature pad's screen: the whole screen, turned a quarter turn clockwise so that the
// merchant signs on a landscape surface with the tablet on its side, without the navigation bar.
// Confirm hands the drawing to the delegate as an image and closes; cancel closes without one.
//
// The turned content is a widget of its own inside a graphics view, so its buttons are not
// children of the screen: reach them through contentView().
class merchantSignViewController : public ViewController
{
    Q_OBJECT

public:
    explicit merchantSignViewController(QWidget *parent = nullptr);

    MerchantSignDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MerchantSignDelegate *delegate) { m_delegate.set(delegate); }

    merchantSignView *merSignView() const { return m_merSignView; }
    // The landscape content (surface and buttons), before the turn.
    QWidget *contentView() const { return m_content; }
    // The widget that takes the screen's touches and clicks, and where a point of the content
    // lies on it.
    QWidget *stage() const;
    QPoint mapFromContent(const QPointF &point) const;

    // The surface as an opaque image of its size at one pixel per point.
    QImage signatureImage() const;

public Q_SLOTS:
    void clearBtn(QObject *sender = nullptr);
    void confirmBtn(QObject *sender = nullptr);
    void cancelBtn(QObject *sender = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *addButton(const QString &name, const QString &title, bool prominent);
    void layoutContent();
    void close();

    WeakDelegate<MerchantSignDelegate> m_delegate;
    QGraphicsView *m_stage = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QPointer<QWidget> m_content;
    QPointer<merchantSignView> m_merSignView;
    QLabel *m_hint = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_closing = false;
};
