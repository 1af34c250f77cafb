/*
 * Keeps a stack of screens in a content area below a fixed-height bar and shows only the top one.
 * Every stack change (push, pop, pop-to, or a full replacement) builds the next list and goes
 * through replaceStack. replaceStack reparents the screens into the content widget, hides all but
 * the new top, brackets the change with appearance transitions when the controller is on screen,
 * refreshes the bar and discards screens that left the stack. The bar takes the shared appearance
 * when it shows and lists the top screen's title and buttons; its back button pops one screen. The
 * stack holds guarded pointers, so a screen deleted elsewhere drops out of viewControllers.
 */
#include "NavigationController.h"

#include "Image.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

// The back button's arrow, drawn in the bar's tint so that it matches the button text.
static QIcon backChevron()
{
    // 24×40 device pixels at ratio 2 is 12×20 logical points, the back button's icon size; the
    // polyline coordinates are in those logical points.
    QPixmap pixmap(QSize(24, 40));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint is read at call time, so applyAppearance rebuilds the chevron each time the shared
    // appearance has changed.
    painter.setPen(QPen(NavigationBar::appearance().tintColor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(9, 3), QPointF(2.5, 10), QPointF(9, 17)}));
    return QIcon(pixmap);
}

NavigationBar::Appearance &NavigationBar::appearance()
{
    // A function-local static: one Appearance for every bar, created on first call and changed
    // through the returned reference.
    static Appearance a;
    return a;
}

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(Height);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);

    m_back = new QPushButton(QStringLiteral("返回"), this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, &NavigationBar::backTapped);

    // Left group (back button, then the screen's left buttons), a stretch, then the right group.
    // The title is not in the layout; it is given the whole bar's rect and kept centred.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    m_left = new QHBoxLayout;
    m_right = new QHBoxLayout;
    m_left->setSpacing(4);
    m_right->setSpacing(4);
    m_left->addWidget(m_back);
    row->addLayout(m_left);
    row->addStretch(1);
    row->addLayout(m_right);

    m_back->setIconSize(QSize(12, 20));
    // Styled when it first shows (showEvent), with the appearance set by then: a bar made before
    // start-up has set it, or one that stays hidden (the launch scene's), is styled once or not at all.
}

QFont NavigationBar::defaultTitleFont()
{
    QFont font;
    font.setBold(true);
    font.setPixelSize(17);
    return font;
}

void NavigationBar::applyAppearance()
{
    const Appearance &a = appearance();
    // m_applied starts empty, so the first show always styles; later shows do nothing until the
    // shared appearance differs under the defaulted operator==.
    if (m_applied == a)
        return;
    m_applied = a;
    m_back->setIcon(backChevron());
    m_title->setFont(a.titleFont);
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, a.titleColor);
    m_title->setPalette(p);
    // The rule covers QToolButton too, so buttons a screen supplies of either kind get the same
    // tint and flat look.
    setStyleSheet(QStringLiteral("QPushButton, QToolButton { color: %1; border: none; "
                                 "background: transparent; font-size: 16px; padding: 6px 8px; }")
                      .arg(a.tintColor.name()));
    update();
}

void NavigationBar::showEvent(QShowEvent *event)
{
    applyAppearance();
    QWidget::showEvent(event);
}

QString NavigationBar::titleText() const
{
    return m_title->text();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance &a = appearance();
    const QPixmap background = Image::named(a.backgroundImage);
    // A null pixmap falls back to a flat fill in barColor; otherwise the image is stretched over
    // the whole bar.
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    else
        painter.fillRect(rect(), a.barColor);
}

// Walks backwards so that takeAt does not shift the indices still to visit. Widgets are hidden,
// not deleted, because they come from a screen's button lists and may be added again; items with
// no widget stay.
static void clearLayout(QHBoxLayout *layout, QWidget *keep)
{
    for (int i = layout->count() - 1; i >= 0; --i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (!w || w == keep)
            continue;
        delete layout->takeAt(i);
        w->hide();
    }
}

void NavigationBar::showItems(ViewController *top, bool canGoBack)
{
    clearLayout(m_left, m_back);
    clearLayout(m_right, nullptr);
    m_title->setText(top ? top->title() : QString());
    const QList<QAbstractButton *> left = top ? top->leftBarButtons() : QList<QAbstractButton *>();
    // E.g. a stack of two whose top has one left button: the back button is hidden, since that
    // button takes its place.
    m_back->setVisible(canGoBack && left.isEmpty() && top && !top->hidesBackButton());
    for (QAbstractButton *b : left) {
        b->setParent(this);
        m_left->addWidget(b);
        b->show();
    }
    if (top)
        for (QAbstractButton *b : top->rightBarButtons()) {
            b->setParent(this);
            m_right->addWidget(b);
            b->show();
        }
    // The title stays centred on the bar whatever the buttons take.
    m_title->setGeometry(rect());
    // Lowered beneath the buttons, so clicks on a button overlapping the full-width title reach
    // the button.
    m_title->lower();
}

NavigationController::NavigationController(ViewController *root, QWidget *parent) : ViewController(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(this);
    connect(m_bar, &NavigationBar::backTapped, this, [this] { popViewController(true); });
    // Runs before the root is added, so the content widget already has its size when replaceStack
    // sizes the root to it.
    layoutContent();
    // A null root leaves the stack empty.
    if (root)
        setViewControllers({root}, false);
}

void NavigationController::viewDidLoad()
{
    layoutContent();
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    // Entries whose screen was deleted are null and skipped, so the list can be shorter than
    // m_stack.
    for (const auto &vc : m_stack)
        if (vc)
            out << vc.data();
    return out;
}

ViewController *NavigationController::topViewController() const
{
    // Walks from the end, so a deleted top falls through to the next live screen.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

QList<ViewController *> NavigationController::appearanceChildren() const
{
    // Only the top screen takes part in appearance forwarding; screens beneath it get none.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

QRect NavigationController::contentRect() const
{
    if (m_barHidden)
        return rect();
    // E.g. a 1024×768 controller gives screens 1024×724, starting 44 points down.
    return rect().adjusted(0, NavigationBar::Height, 0, 0);
}

void NavigationController::layoutContent()
{
    m_bar->setGeometry(0, 0, width(), NavigationBar::Height);
    // A bar never hidden shows with the controller. Shown here, before the controller is on
    // screen, it would lay out its title and buttons at once (their fonts loaded for it), even for
    // the launch scene, which hides the bar before the first frame.
    if (m_barHidden || m_bar->testAttribute(Qt::WA_WState_ExplicitShowHide))
        m_bar->setVisible(!m_barHidden);
    // Each live screen fills the content area; the title is then refitted to the bar's new width.
    m_content->setGeometry(contentRect());
    for (ViewController *vc : viewControllers())
        vc->setGeometry(m_content->rect());
    m_bar->m_title->setGeometry(m_bar->rect());
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutContent();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    // No-op when unchanged; animated is ignored.
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    layoutContent();
}

void NavigationController::refreshBar()
{
    // Counts live screens only: with two on the stack the bar offers back, with one it does not.
    m_bar->showItems(topViewController(), viewControllers().size() > 1);
}

void NavigationController::replaceStack(const QList<ViewController *> &next, bool animated)
{
    const QList<ViewController *> previous = viewControllers();
    ViewController *oldTop = topViewController();
    ViewController *newTop = next.isEmpty() ? nullptr : next.last();

    // Every old screen is disconnected and every kept or new one connected again, so a screen has
    // exactly one connection and a removed one no longer refreshes the bar.
    for (ViewController *vc : previous)
        disconnect(vc, &ViewController::navigationItemChanged, this, &NavigationController::refreshBar);
    m_stack.clear();
    for (ViewController *vc : next) {
        vc->reclaim();
        // Only screens coming from elsewhere are reparented and sized; ones already in the content
        // widget keep the geometry layoutContent gave them.
        if (vc->parentWidget() != m_content) {
            vc->setParent(m_content);
            vc->setGeometry(m_content->rect());
        }
        m_stack << vc;
        connect(vc, &ViewController::navigationItemChanged, this, &NavigationController::refreshBar);
    }
    if (newTop)
        newTop->loadViewIfNeeded();

    // Appearance follows the navigation controller's own: a stack changed while it is off
    // screen tells its new top when the controller itself appears.
    const bool onScreen = isAppeared();
    const bool changedTop = oldTop != newTop;
    // Transitions run only when the controller is on screen and the top changes; begin comes
    // before the visibility swap and end after the bar refresh.
    if (onScreen && changedTop) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    // Only the new top stays visible, raised above its siblings.
    for (ViewController *vc : viewControllers())
        vc->setVisible(vc == newTop);
    if (newTop)
        newTop->raise();
    refreshBar();
    if (onScreen && changedTop) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
    }
    // Screens in both lists are kept; the rest are discarded, after their appearance transition
    // has ended.
    for (ViewController *vc : previous)
        if (!next.contains(vc))
            vc->discard();
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    replaceStack(controllers, animated);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // Null or already stacked screens are ignored: pushing one that lies lower down does not move
    // it to the top.
    if (!controller || viewControllers().contains(controller))
        return;
    QList<ViewController *> next = viewControllers();
    next << controller;
    replaceStack(next, animated);
}

ViewController *NavigationController::popViewController(bool animated)
{
    QList<ViewController *> next = viewControllers();
    // The last screen is never popped; a stack of one or none returns nullptr.
    if (next.size() <= 1)
        return nullptr;
    ViewController *popped = next.takeLast();
    replaceStack(next, animated);
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    QList<ViewController *> next = viewControllers();
    const int index = next.indexOf(controller);
    if (index < 0)
        return {};
    // E.g. stack [A, B, C, D] and controller B: index 1, popped [C, D], next [A, B]. If controller
    // is the top, nothing is popped and the stack is left alone.
    const QList<ViewController *> popped = next.mid(index + 1);
    next = next.mid(0, index + 1);
    if (!popped.isEmpty())
        replaceStack(next, animated);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> all = viewControllers();
    // Pops to the first live screen; an empty stack returns an empty list.
    if (all.isEmpty())
        return {};
    return popToViewController(all.first(), animated);
}
