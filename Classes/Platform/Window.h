#pragma once

#include <QPointer>
#include <QWidget>

#include "ViewController.h"

// The app's one top-level window: a root screen, the screens presented over it, and a layer
// above both for overlays (alerts, action sheets, pickers).
class Window : public QWidget
{
    Q_OBJECT

public:
    // The portrait tablet the layouts are computed for.
    static constexpr int DefaultWidth = 768;
    static constexpr int DefaultHeight = 1024;

    static Window *instance();
    static bool exists();
    // Tests tear the window down between cases.
    static void destroyInstance();

    // Swaps the root screen. The old root, and whatever was presented over it, leave the window
    // and are discarded.
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const { return m_root; }

    // Shows the window at the tablet size (smaller when the screen is smaller).
    void makeKeyAndVisible();

    // The screen the user currently sees: the top of the presented stack, else the root.
    ViewController *topmostViewController() const;
    QList<ViewController *> presentedViewControllers() const;

    // Parent for window-wide overlays (alerts, sheets): the window itself. Screens live in a
    // container below, so an overlay that raises itself stays above every screen.
    QWidget *overlayLayer() { return this; }

    // Used by ViewController's presentation.
    void present(ViewController *presenter, ViewController *controller);
    void dismiss(ViewController *controller);

Q_SIGNALS:
    void rootViewControllerChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    Window();
    void layoutChildren();

    QPointer<ViewController> m_root;
    QList<QPointer<ViewController>> m_presented;
    QWidget *m_screens;
};
