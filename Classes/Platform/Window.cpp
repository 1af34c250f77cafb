/*
 * Keeps the app's single top-level window, which holds a root screen and a stack of screens
 * presented over it, all children of one screens container sized to the window.
 * setRootViewController, present and dismiss change which screen is on top. Only while the window
 * is visible, they wrap each change in appearance transitions: begin calls before the widgets are
 * shown, end calls after. Screens that leave the window are discarded last, after their
 * transitions have ended. The stack holds guarded pointers, so a deleted screen simply drops out
 * of presentedViewControllers.
 */
#include "Window.h"

#include "ViewController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Created on the first instance() call and cleared by destroyInstance; exists() asks without
// creating one.
Window *s_window = nullptr;
}

Window *Window::instance()
{
    if (!s_window)
        s_window = new Window;
    return s_window;
}

bool Window::exists()
{
    return s_window != nullptr;
}

void Window::destroyInstance()
{
    // Resetting the pointer lets the next instance() build a fresh window.
    delete s_window;
    s_window = nullptr;
}

Window::Window()
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Fieldpad"));
    // Screens live under this container, so an overlay parented to the window itself and raised
    // stays above every screen.
    m_screens = new QWidget(this);
    m_screens->setObjectName(QStringLiteral("screens"));
    resize(DefaultWidth, DefaultHeight);
}

void Window::layoutChildren()
{
    m_screens->setGeometry(rect());
    if (m_root)
        m_root->setGeometry(m_screens->rect());
    for (const auto &vc : std::as_const(m_presented))
        if (vc)
            vc->setGeometry(m_screens->rect());
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

bool Window::event(QEvent *event)
{
    // On close, the topmost screen gets a full, unanimated disappear transition, so its disappear
    // hooks run before the window goes.
    if (event->type() == QEvent::Close) {
        // The app's life ends with its window.
        if (ViewController *top = topmostViewController()) {
            top->beginAppearanceTransition(false, false);
            top->endAppearanceTransition();
        }
    }
    return QWidget::event(event);
}

QList<ViewController *> Window::presentedViewControllers() const
{
    QList<ViewController *> out;
    // Null entries (screens already deleted) are skipped.
    for (const auto &vc : m_presented)
        if (vc)
            out << vc.data();
    return out;
}

ViewController *Window::topmostViewController() const
{
    const QList<ViewController *> presented = presentedViewControllers();
    // With root R and A then B presented, this is B; with nothing presented it is the root, which
    // may be null.
    return presented.isEmpty() ? m_root.data() : presented.last();
}

void Window::setRootViewController(ViewController *controller)
{
    // Setting the current root again keeps the presented stack and makes no transitions.
    if (controller == m_root)
        return;
    // Captured before m_presented is cleared, since afterwards topmostViewController would already
    // answer the new root.
    ViewController *oldTop = topmostViewController();
    ViewController *oldRoot = m_root;
    const QList<ViewController *> oldPresented = presentedViewControllers();

    m_presented.clear();
    m_root = controller;
    if (controller) {
        // Clears the discarded mark, so a screen taken back after being discarded is not deleted
        // when idle.
        controller->reclaim();
        controller->setParent(m_screens);
        controller->setGeometry(m_screens->rect());
        // The view is built before the appearance hooks run, so viewWillAppear sees its children.
        controller->loadViewIfNeeded();
    }
    // In a hidden window no appearance calls are made; makeKeyAndVisible makes them later for
    // whatever is topmost.
    const bool onScreen = isVisible();
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, false);
        if (controller)
            controller->beginAppearanceTransition(true, false);
    }
    if (controller) {
        controller->show();
        controller->raise();
    }
    if (onScreen) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (controller)
            controller->endAppearanceTransition();
    }
    // What was shown before leaves the window with the old root.
    for (ViewController *vc : oldPresented)
        vc->discard();
    if (oldRoot)
        oldRoot->discard();
    Q_EMIT rootViewControllerChanged();
}

void Window::makeKeyAndVisible()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // A screen smaller than the tablet gets a smaller window; screens lay out from their size.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QSize available = screen->availableSize();
            // Keeps 40 px below the available height, e.g. an available 1280x800 gives min(768,
            // 1280) = 768 by min(1024, 760) = 760.
            resize(qMin(DefaultWidth, available.width()), qMin(DefaultHeight, available.height() - 40));
        }
    }
    // The screen gets ready to appear before the window shows, so that the first frame is already
    // the one it wants (a navigation bar it hides is never shown).
    ViewController *top = topmostViewController();
    if (top)
        top->beginAppearanceTransition(true, false);
    show();
    if (top)
        top->endAppearanceTransition();
}

void Window::present(ViewController *presenter, ViewController *controller)
{
    // Read before the push, so this is the screen about to be covered.
    ViewController *below = topmostViewController();
    controller->reclaim();
    controller->setParent(m_screens);
    controller->setGeometry(m_screens->rect());
    controller->loadViewIfNeeded();
    // Both links are set so dismissViewController works from either the presenter or the presented
    // screen.
    controller->m_presenting = presenter;
    presenter->m_presented = controller;
    m_presented << controller;
    const bool onScreen = isVisible();
    if (onScreen) {
        if (below)
            below->beginAppearanceTransition(false, true);
        controller->beginAppearanceTransition(true, true);
    }
    controller->show();
    controller->raise();
    // The covered screen is hidden; only the top of the stack stays visible.
    if (below)
        below->hide();
    if (onScreen) {
        if (below)
            below->endAppearanceTransition();
        controller->endAppearanceTransition();
    }
}

void Window::dismiss(ViewController *controller)
{
    const QList<ViewController *> presented = presentedViewControllers();
    const int index = presented.indexOf(controller);
    // A screen that is not in the presented stack is ignored.
    if (index < 0)
        return;
    // Dismissing a screen also removes everything above it: with stack [A, B, C], dismissing B
    // gives index 1, removed [B, C], top C, below A, and the stack left is [A].
    const QList<ViewController *> removed = presented.mid(index);
    ViewController *top = presented.last();
    ViewController *below = index > 0 ? presented.at(index - 1) : m_root.data();
    m_presented.clear();
    for (ViewController *vc : presented.mid(0, index))
        m_presented << vc;

    const bool onScreen = isVisible();
    if (onScreen) {
        // Only the old top and the screen it uncovers get transitions; screens between them in
        // removed get none.
        top->beginAppearanceTransition(false, true);
        if (below)
            below->beginAppearanceTransition(true, true);
    }
    // Shown again because present hid it when covering it.
    if (below)
        below->show();
    if (onScreen) {
        top->endAppearanceTransition();
        if (below)
            below->endAppearanceTransition();
    }
    for (ViewController *vc : removed) {
        // Both sides of the presentation link are cleared before the screen is discarded.
        if (ViewController *presenter = vc->m_presenting)
            presenter->m_presented = nullptr;
        vc->m_presenting = nullptr;
        vc->discard();
    }
}
