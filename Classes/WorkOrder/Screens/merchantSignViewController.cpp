/*
 * Builds the signature screen: viewDidLoad wraps a white landscape widget in a graphics-scene
 * proxy turned a quarter turn. That widget holds the signing surface, lowered under a hint label
 * and five buttons. layoutContent sizes and places the content on every resize, and the event
 * filter passes touch cancellations from the view's viewport on to the surface. Confirm renders
 * the surface to an image for the delegate. Confirm and cancel both close the screen once, guarded
 * by m_closing, by popping it from the navigation stack or dismissing it.
 */
#include "merchantSignViewController.h"

#include "NavigationController.h"
#include "Theme.h"
#include "merchantSignView.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int Margin = 24;
constexpr int ButtonWidth = 104;
constexpr int ButtonHeight = 48;
constexpr int ButtonGap = 14;

// Without auto-fill a child widget paints nothing behind itself and shows its parent; with it the
// Window role, set to white here, is filled first.
void paintWhite(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

} // namespace

merchantSignViewController::merchantSignViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("merchantSignViewController"));
}

void merchantSignViewController::viewDidLoad()
{
    paintWhite(this);

    m_scene = new QGraphicsScene(this);
    m_stage = new QGraphicsView(m_scene, this);
    m_stage->setObjectName(QStringLiteral("signStage"));
    m_stage->setFrameShape(QFrame::NoFrame);
    m_stage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stage->setBackgroundBrush(Qt::white);
    m_stage->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The viewport is what receives the screen's touches; the filter installed on it lets
    // eventFilter see TouchCancel.
    m_stage->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_stage->viewport()->installEventFilter(this);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("signContent"));
    paintWhite(m_content);

    m_merSignView = new merchantSignView(m_content);
    // Resets the surface to colour 3 and width 0 with no strokes.
    m_merSignView->newCreate();
    paintWhite(m_merSignView);

    m_hint = new QLabel(QStringLiteral("请商户在空白处签名"), m_content);
    m_hint->setObjectName(QStringLiteral("signHint"));
    m_hint->setStyleSheet(QStringLiteral("color: #a0a0a0; font-size: 18px;"));
    // Strokes may start on the hint.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The buttons are added in the order clear, undo, redo, cancel, confirm, and layoutContent
    // places them from the end of m_buttons leftwards. Confirm therefore sits at the right and
    // clear at the left. Each lambda captures its button so the slot receives it as sender.
    QPushButton *clear = addButton(QStringLiteral("clearBtn"), QStringLiteral("清除"), false);
    connect(clear, &QPushButton::clicked, this, [this, clear] { clearBtn(clear); });
    connect(addButton(QStringLiteral("revocationBtn"), QStringLiteral("撤销"), false), &QPushButton::clicked,
            m_merSignView, &merchantSignView::revocation);
    connect(addButton(QStringLiteral("refromBtn"), QStringLiteral("恢复"), false), &QPushButton::clicked, m_merSignView,
            &merchantSignView::refrom);
    QPushButton *cancel = addButton(QStringLiteral("cancelBtn"), QStringLiteral("取消"), false);
    connect(cancel, &QPushButton::clicked, this, [this, cancel] { cancelBtn(cancel); });
    QPushButton *confirm = addButton(QStringLiteral("confirmBtn"), QStringLiteral("确定"), true);
    connect(confirm, &QPushButton::clicked, this, [this, confirm] { confirmBtn(confirm); });
    // The surface lies under the hint and the buttons.
    m_merSignView->lower();

    // The proxy turns about its own origin, the content's top-left corner, so rotating by 90
    // degrees swings the content clockwise to the left of x 0 until setPos moves it back.
    m_proxy = m_scene->addWidget(m_content);
    m_proxy->setAcceptTouchEvents(true);
    m_proxy->setRotation(90);
    // Called here as well because a resize before this point returns early while m_proxy is null.
    layoutContent();
}

QPushButton *merchantSignViewController::addButton(const QString &name, const QString &title, bool prominent)
{
    auto *button = new QPushButton(title, m_content);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    const QString blue = Theme::ActionBlue.name();
    button->setStyleSheet(
        prominent ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                   " font-size: 19px; font-weight: bold; }"
                                   "QPushButton:pressed { background: #4063a8; }")
                        .arg(blue)
                  : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                   " border-radius: 6px; font-size: 19px; }"
                                   "QPushButton:pressed { background: #e4ebf7; }")
                        .arg(blue));
    m_buttons.append(button);
    return button;
}

void merchantSignViewController::layoutContent()
{
    if (!m_proxy)
        return;
    const QSize screen = size();
    // For a 768 by 1024 portrait screen the content is 1024 by 768. Placed at (768, 0), its corner
    // (0, 0) lands at scene (768, 0) and its corner (1024, 768) at (0, 1024), filling the screen.
    const QSize landscape(screen.height(), screen.width());
    m_stage->setGeometry(rect());
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(screen)));
    m_proxy->resize(landscape);
    // Turned about its top-left corner, the content's top edge runs down the screen's right edge.
    m_proxy->setPos(screen.width(), 0);

    m_merSignView->setGeometry(QRect(QPoint(0, 0), landscape));
    m_hint->setGeometry(Margin, Margin / 2, landscape.width() - 2 * Margin, 32);
    // With the 1024 by 768 content, buttons sit at y 768 - 24 - 48 = 696 and x 896, 778, 660, 542
    // and 424, each 104 + 14 left of the one after it.
    int x = landscape.width() - Margin - ButtonWidth;
    const int y = landscape.height() - Margin - ButtonHeight;
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
        (*it)->setGeometry(x, y, ButtonWidth, ButtonHeight);
        x -= ButtonWidth + ButtonGap;
    }
}

void merchantSignViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutContent();
}

bool merchantSignViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The graphics view hands touches to the surface but not their cancellation, which the
    // surface needs to end its stroke.
    if (event->type() == QEvent::TouchCancel && m_stage && watched == m_stage->viewport() && m_merSignView)
        QCoreApplication::sendEvent(m_merSignView, event);
    // The cancellation is not consumed: after the copy sent to the surface, the viewport still
    // gets the event.
    return ViewController::eventFilter(watched, event);
}

QPoint merchantSignViewController::mapFromContent(const QPointF &point) const
{
    if (!m_proxy)
        return point.toPoint();
    // Goes from content coordinates through the proxy's turn into the scene, then into the
    // viewport's pixels. Before viewDidLoad the point is only rounded.
    return m_stage->mapFromScene(m_proxy->mapToScene(point));
}

QWidget *merchantSignViewController::stage() const
{
    return m_stage ? m_stage->viewport() : nullptr;
}

void merchantSignViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Hidden on the way in and shown again in viewWillDisappear, with the same animation flag.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void merchantSignViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

QImage merchantSignViewController::signatureImage() const
{
    if (!m_merSignView)
        return {};
    // Opaque, one pixel per point: what the surface draws, its white background included.
    QImage image(m_merSignView->size(), QImage::Format_RGB32);
    // Ratio 1 keeps one pixel per point whatever the screen's scale.
    image.setDevicePixelRatio(1);
    image.fill(Qt::black);
    // DrawWindowBackground paints the white palette background over the black fill. Since
    // DrawChildren is not passed, the surface's own child widgets, if any, are left out.
    m_merSignView->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

void merchantSignViewController::clearBtn(QObject *)
{
    if (m_merSignView)
        m_merSignView->clear();
}

void merchantSignViewController::confirmBtn(QObject *)
{
    // A second tap while the screen goes must neither hand the image over again nor close the
    // screen below.
    if (m_closing)
        return;
    // Never reset, so one screen hands over at most one image and closes at most once.
    m_closing = true;
    const QImage image = signatureImage();
    // Without a delegate the image is dropped and the screen still closes.
    if (MerchantSignDelegate *owner = delegate())
        owner->getImage(image);
    close();
}

void merchantSignViewController::cancelBtn(QObject *)
{
    if (m_closing)
        return;
    m_closing = true;
    close();
}

void merchantSignViewController::close()
{
    NavigationController *navigation = navigationController();
    // Popping applies only when this screen is on top of the stack. Otherwise it is dismissed if
    // something presented it; when neither holds, nothing closes.
    if (navigation && navigation->topViewController() == this)
        navigation->popViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
}
