#pragma once

#include "Theme.h"
#include "ViewController.h"

#include <optional>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedLayout;

// The bar at the top of a navigation controller: the top screen's title, a back button when
// there is a screen to go back to, and the top screen's own bar buttons.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);
    QString titleText() const;
    QPushButton *backButton() const { return m_back; }

    // Appearance shared by every bar. Set once at start-up; a bar takes it when it shows, so bars
    // made before it was set (the launch scene's) look the same as later ones.
    struct Appearance
    {
        QString backgroundImage;      // image name, stretched over the bar; empty: the bar colour
        QColor barColor = Theme::ActionBlue;
        QColor tintColor{Qt::white};  // bar buttons
        QColor titleColor{Qt::white};
        QFont titleFont = defaultTitleFont();

        bool operator==(const Appearance &) const = default;
    };
    static Appearance &appearance();
    static QFont defaultTitleFont();

Q_SIGNALS:
    void backTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class NavigationController;
    void applyAppearance();
    void showItems(ViewController *top, bool canGoBack);

    QLabel *m_title;
    QPushButton *m_back;
    QHBoxLayout *m_left;
    QHBoxLayout *m_right;
    std::optional<Appearance> m_applied;
};

// A stack of screens under a navigation bar. Only the top screen is shown; popped screens are
// discarded (deleted once their pending answers are in).
class NavigationController : public ViewController
{
    Q_OBJECT

public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationBar *navigationBar() const { return m_bar; }

    // The area the screens get: the controller's size less the bar when it shows.
    QRect contentRect() const;

protected:
    void viewDidLoad() override;
    QList<ViewController *> appearanceChildren() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void replaceStack(const QList<ViewController *> &next, bool animated);
    void layoutContent();
    void refreshBar();

    NavigationBar *m_bar;
    QWidget *m_content;
    QList<QPointer<ViewController>> m_stack;
    bool m_barHidden = false;
};
