/*
 * Base of every screen. It loads its view once, keeps the navigation item (title, bar buttons,
 * back-button flag) and signals each change to it, follows segues through Storyboard, and presents
 * or dismisses through Window from the outermost screen. Appearance callbacks pass down to
 * appearanceChildren. discard() hides and unparents a screen, but deletion waits until neither it
 * nor any screen inside it holds a KeepAlive token, checked on a later turn of the event loop.
 */
#include "ViewController.h"

#include "Log.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "Window.h"

#include <QAbstractButton>
#include <QMetaObject>

ViewController::ViewController(QWidget *parent) : QWidget(parent)
{
    // Layouts are computed in viewDidLoad from the view's size: give every screen the tablet's
    // size until a container places it.
    resize(Window::DefaultWidth, Window::DefaultHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

ViewController::~ViewController()
{
    *m_alive = false;
    // Bar buttons live in the navigation bar while shown, but they are this screen's.
    for (const auto &button : std::as_const(m_rightButtons))
        delete button.data();
    // A button already destroyed elsewhere leaves a null QPointer, and deleting null does nothing.
    for (const auto &button : std::as_const(m_leftButtons))
        delete button.data();
}

void ViewController::loadViewIfNeeded()
{
    // viewDidLoad runs at most once per screen; beginAppearanceTransition calls this before the
    // first viewWillAppear.
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    // The nearest enclosing NavigationController among the ancestors, or null when there is none.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *navigation = qobject_cast<NavigationController *>(w))
            return navigation;
    return nullptr;
}

void ViewController::setTitle(const QString &title)
{
    // No signal when the title is unchanged.
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT navigationItemChanged();
}

// Drops the buttons whose QPointer has gone null because they were destroyed.
static QList<QAbstractButton *> alive(const QList<QPointer<QAbstractButton>> &buttons)
{
    QList<QAbstractButton *> out;
    for (const auto &b : buttons)
        if (b)
            out << b.data();
    return out;
}

QList<QAbstractButton *> ViewController::rightBarButtons() const
{
    return alive(m_rightButtons);
}

// The screen owns its bar buttons: buttons it no longer shows go.
static void replaceButtons(QList<QPointer<QAbstractButton>> &current, const QList<QAbstractButton *> &next)
{
    // Buttons that are also in next are kept; the others are deleted on a later event loop turn
    // rather than at once.
    for (const auto &old : std::as_const(current))
        if (old && !next.contains(old.data()))
            old->deleteLater();
    current.clear();
    for (QAbstractButton *b : next)
        current << b;
}

void ViewController::setRightBarButtons(const QList<QAbstractButton *> &buttons)
{
    replaceButtons(m_rightButtons, buttons);
    // Sent even when the new list equals the old one.
    Q_EMIT navigationItemChanged();
}

QList<QAbstractButton *> ViewController::leftBarButtons() const
{
    return alive(m_leftButtons);
}

void ViewController::setLeftBarButtons(const QList<QAbstractButton *> &buttons)
{
    replaceButtons(m_leftButtons, buttons);
    Q_EMIT navigationItemChanged();
}

void ViewController::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    Q_EMIT navigationItemChanged();
}

void ViewController::setStoryboardIdentity(const QString &storyboard, const QString &scene)
{
    m_storyboardName = storyboard;
    m_sceneIdentifier = scene;
}

void ViewController::performSegue(const QString &identifier, QObject *sender)
{
    Storyboard::SegueTarget target;
    bool found = false;
    // Walks from the most derived class towards the base classes and stops at the first one with
    // that segue, so a segue registered for a base class also serves its subclasses, and a
    // subclass's own registration wins.
    for (const QMetaObject *mo = metaObject(); mo && !found; mo = mo->superClass())
        found = Storyboard::segueTarget(QString::fromLatin1(mo->className()), identifier, &target);
    if (!found) {
        qCWarning(lcApp).noquote() << metaObject()->className() << "has no segue" << identifier;
        return;
    }
    ViewController *destination = Storyboard::instantiate(target.storyboard, target.scene);
    // instantiate has already logged an unknown scene; the segue just does nothing.
    if (!destination)
        return;
    StoryboardSegue segue(identifier, this, destination);
    // The source configures the destination before it is pushed or presented.
    prepareForSegue(segue, sender);
    NavigationController *navigation = navigationController();
    // Pushed only for a Push segue inside a navigation controller; otherwise, including a Push
    // segue with no navigation controller, it is presented.
    if (target.kind == Storyboard::SegueKind::Push && navigation)
        navigation->pushViewController(destination, true);
    else
        presentViewController(destination, true);
}

// The screen that owns a presentation: the outermost screen around this one.
static ViewController *outermost(const ViewController *controller)
{
    // Starts at the screen itself and keeps the last ViewController found going up, which is the
    // outermost one.
    ViewController *result = const_cast<ViewController *>(controller);
    for (QWidget *w = controller->parentWidget(); w; w = w->parentWidget())
        if (auto *vc = qobject_cast<ViewController *>(w))
            result = vc;
    return result;
}

bool ViewController::isInWindowHierarchy() const
{
    if (!Window::exists())
        return false;
    ViewController *top = outermost(this);
    // A discarded outermost screen counts as off screen even if still referenced.
    if (top->isDiscarded())
        return false;
    Window *window = Window::instance();
    return top == window->rootViewController() || window->presentedViewControllers().contains(top);
}

void ViewController::presentViewController(ViewController *controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller)
        return;
    // The outermost screen presents, so a screen inside a container presents for the whole
    // container.
    ViewController *presenter = outermost(this);
    if (!isInWindowHierarchy()) {
        qCWarning(lcApp).noquote() << "cannot present" << controller->metaObject()->className() << "from"
                                   << metaObject()->className() << "which is not on screen";
        // The refused controller is discarded and goes once idle rather than staying around
        // unparented.
        controller->discard();
        return;
    }
    // Only one presentation at a time per outermost screen.
    if (presenter->m_presented) {
        qCWarning(lcApp).noquote() << "cannot present" << controller->metaObject()->className() << "while"
                                   << presenter->m_presented->metaObject()->className() << "is presented";
        controller->discard();
        return;
    }
    Q_UNUSED(animated);
    Window::instance()->present(presenter, controller);
    // Runs synchronously right after present; animated is ignored.
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    Q_UNUSED(animated);
    ViewController *top = outermost(this);
    // If the outermost screen has presented one, that one goes; if it is itself presented, it
    // goes; otherwise nothing is dismissed, yet completion still runs.
    ViewController *target = top->m_presented ? top->m_presented.data() : (top->m_presenting ? top : nullptr);
    if (target && Window::exists())
        Window::instance()->dismiss(target);
    if (completion)
        completion();
}

ViewController::KeepAlive ViewController::keepAlive()
{
    // m_holds counts the tokens still alive; each keepAlive call adds one and its token's release
    // removes one.
    ++m_holds;
    QPointer<ViewController> self(this);
    KeepAlive hold;
    // The deleter runs once, when the last copy of the token goes; it never deletes the pointer it
    // is given, and m_alive is the flag the destructor sets false.
    hold.m_token = std::shared_ptr<void>(static_cast<void *>(this), [self, alive = m_alive](void *) {
        // Alive first: let go by a child the widget is tearing down, the screen is a bare QWidget
        // by then, and even asking the pointer would treat it as a ViewController.
        if (*alive && self)
            self->holdReleased();
    });
    return hold;
}

void ViewController::holdReleased()
{
    --m_holds;
    if (m_holds > 0)
        return;
    // The outermost discarded screen around this one may now be free to go.
    ViewController *candidate = nullptr;
    // Inner screens of a discarded screen still have it as an ancestor, so the walk finds the
    // outermost discarded screen above this one.
    for (QWidget *w = this; w; w = w->parentWidget())
        if (auto *vc = qobject_cast<ViewController *>(w); vc && vc->m_discarded)
            candidate = vc;
    if (candidate)
        deleteIfIdle(candidate);
}

bool ViewController::isIdle() const
{
    if (m_holds > 0)
        return false;
    // findChildren searches recursively, so a hold on any screen nested at any depth keeps the
    // whole tree.
    const auto inner = findChildren<ViewController *>();
    for (const ViewController *vc : inner)
        if (vc->m_holds > 0)
            return false;
    return true;
}

void ViewController::deleteIfIdle(ViewController *controller)
{
    // Decided on the next turn of the event loop, so that a screen taken back in the meantime
    // (popped and pushed again, a root installed anew) stays.
    QPointer<ViewController> target(controller);
    QMetaObject::invokeMethod(
        controller,
        [target] {
            // Rechecked at that time: still existing, still discarded and holding no token
            // anywhere inside.
            if (target && target->m_discarded && target->isIdle())
                target->deleteLater();
        },
        Qt::QueuedConnection);
}

void ViewController::discard()
{
    // Discarding twice does nothing more.
    if (m_discarded)
        return;
    m_discarded = true;
    // The presented chain is discarded with it, one level per call.
    if (m_presented)
        m_presented->discard();
    hide();
    // Unparented, so the old container neither shows nor deletes it; deleteIfIdle decides when it
    // goes.
    setParent(nullptr);
    deleteIfIdle(this);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Stored for the matching endAppearanceTransition, which passes it to the did-callbacks.
    m_transitionAnimated = animated;
    if (appearing) {
        // A second begin in the same direction is ignored, children included, so each
        // will-callback fires once per transition.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Children get the transition after the screen's own callback.
    for (ViewController *child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        // An end with no begin before it does nothing, and the children are left alone.
        return;
    }
    for (ViewController *child : appearanceChildren())
        child->endAppearanceTransition();
}
