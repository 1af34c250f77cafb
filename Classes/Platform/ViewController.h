#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class NavigationController;
class QAbstractButton;

// One segue on its way: made by performSegue, shown to prepareForSegue, then carried out.
class StoryboardSegue
{
public:
    StoryboardSegue(QString identifier, class ViewController *source, class ViewController *destination)
        : m_identifier(std::move(identifier)), m_source(source), m_destination(destination) {}
    QString identifier() const { return m_identifier; }
    ViewController *sourceViewController() const { return m_source; }
    ViewController *destinationViewController() const { return m_destination; }

private:
    QString m_identifier;
    ViewController *m_source;
    ViewController *m_destination;
};

// A screen. The widget is the screen's view: viewDidLoad builds its children the first time the
// screen is needed, and containers (navigation, window, presentation) call the appearance hooks.
class ViewController : public QWidget
{
    Q_OBJECT

public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // Builds the view on first need; viewDidLoad runs exactly once.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }

    // The nearest navigation controller this screen sits in (none for a bare screen).
    NavigationController *navigationController() const;

    // Title and bar items shown by the navigation bar while this screen is on top.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QList<QAbstractButton *> rightBarButtons() const;
    void setRightBarButtons(const QList<QAbstractButton *> &buttons);
    QList<QAbstractButton *> leftBarButtons() const;
    // Left items replace the back button when set.
    void setLeftBarButtons(const QList<QAbstractButton *> &buttons);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // Segues registered for this screen's class (see Storyboard). An unknown identifier is logged
    // and does nothing.
    void performSegue(const QString &identifier, QObject *sender);

    // Modal presentation over the whole window. A screen that is not on screen cannot present
    // (logged, nothing shown). dismissViewController on the presenter dismisses what it presented;
    // on the presented screen, it dismisses that screen.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // The storyboard and scene this screen was made from; empty for screens made in code.
    QString storyboardName() const { return m_storyboardName; }
    QString sceneIdentifier() const { return m_sceneIdentifier; }
    void setStoryboardIdentity(const QString &storyboard, const QString &scene);

    // True while this screen is part of what the window shows (root, pushed or presented).
    bool isInWindowHierarchy() const;

    // Lifetime: a screen taken off (popped, dismissed, replaced) is not deleted while answers it
    // waits for are outstanding. Each pending callback holds a KeepAlive; the screen is deleted
    // once it is discarded and nothing holds it or any screen inside it.
    class KeepAlive
    {
    public:
        KeepAlive() = default;
        bool isNull() const { return !m_token; }

    private:
        friend class ViewController;
        std::shared_ptr<void> m_token;
    };
    KeepAlive keepAlive();
    // Marks the screen (and everything in it) as no longer shown; deleted once idle.
    void discard();
    bool isDiscarded() const { return m_discarded; }

    // Appearance transitions; containers call these, screens override the hooks below.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

Q_SIGNALS:
    void navigationItemChanged();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void prepareForSegue(StoryboardSegue &segue, QObject *sender) {}

    // Screens inside this one whose appearance follows this one's (a navigation controller's top).
    virtual QList<ViewController *> appearanceChildren() const { return {}; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void holdReleased();
    // A container took the screen (back): it is no longer on its way out.
    void reclaim() { m_discarded = false; }
    bool isIdle() const;
    static void deleteIfIdle(ViewController *controller);

    bool m_viewLoaded = false;
    bool m_discarded = false;
    bool m_hidesBackButton = false;
    bool m_transitionAnimated = false;
    int m_holds = 0;
    // False once the screen's own destructor has run: a hold let go by one of its children while
    // the widget is tearing them down must not call back into it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Appearance m_appearance = Appearance::Disappeared;
    QString m_title;
    QString m_storyboardName;
    QString m_sceneIdentifier;
    QList<QPointer<QAbstractButton>> m_rightButtons;
    QList<QPointer<QAbstractButton>> m_leftButtons;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;

    friend class Window;
    friend class NavigationController;
};
