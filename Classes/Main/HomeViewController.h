#pragma once

#include "ViewController.h"

#include <QPixmap>
#include <QPointer>

class DIYButton;
class PanGestureRecognizer;
class PictureButton;
class ProgressHud;
class QLabel;
class QScrollArea;
class QVariantAnimation;
class leftView;

// The root of the home navigation: eight tiles that open the features, badges with the counts
// of pending work on three of them (asked for each time the screen comes into view), a drawer
// that slides in from the left with the user's picture and the account entries, and log-out.
class HomeViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int DrawerWidth = 150;
    static constexpr int TileWidth = 84;
    static constexpr int TileHeight = 120;
    static constexpr int ContentHeight = 644;
    // A drawer drag released faster than this (points per second, rightwards) opens it.
    static constexpr qreal OpenVelocity = 150.0;
    static constexpr int AnimationMs = 300;

    explicit HomeViewController(QWidget *parent = nullptr);

    // One tile: its tag, the scene it opens, the key of its count in the badge answer, its column.
    struct Tile
    {
        int tag;
        const char *field;
        const char *storyboard;
        const char *scene;
        const char *badgeKey; // nullptr: no badge
        int column;
        const char *title;
        const char *image;
        void (HomeViewController::*action)();
    };
    static const QList<Tile> &tiles();

    DIYButton *treatyCollectBtn() const { return m_treatyCollectBtn; }
    DIYButton *merchantSearchBtn() const { return m_merchantSearchBtn; }
    DIYButton *progressSearchBtn() const { return m_progressSearchBtn; }
    DIYButton *treatyBackBtn() const { return m_treatyBackBtn; }
    DIYButton *taskSearchBtn() const { return m_taskSearchBtn; }
    DIYButton *TMSBtn() const { return m_TMSBtn; }
    DIYButton *myTaskBtn() const { return m_myTaskBtn; }
    DIYButton *taskBackBtn() const { return m_taskBackBtn; }
    DIYButton *tileWithTag(int tag) const;

    QWidget *mainView() const { return m_mainView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    ::leftView *leftview() const { return m_leftview; }
    PanGestureRecognizer *panRecognizer() const { return m_pan; }
    ProgressHud *hud() const { return m_hud; }
    QPixmap image() const { return m_image; }
    bool isLeftShow() const { return m_isLeftShow; }
    bool isLeftDragging() const { return m_isLeftDragging; }
    // True while the drawer slides to where a drag or the toggle sent it.
    bool isDrawerMoving() const;

public Q_SLOTS:
    // The tiles.
    void toTreatyCollect();
    void toMerchantSearch();
    void toScheduleSearch();
    void treatyReturnBtn();
    void toTaskSearch();
    void toTmsUpdate();
    void toMyTask();
    void taskReturnBtn();

    void getBadgeNum();

    void handlePan(PanGestureRecognizer *recognizer);
    void openAndCloseState();
    // The bar's drawer button.
    void leftView();

    // The drawer's entries.
    void me();
    void edition();
    void showImage();
    void changGesturePwd();
    // The drawer's name and organisation: the user's own page.
    void showMe();

    void getPicFor(PictureButton *button);
    void loginOut();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadScene();
    void buildView();
    void layoutMainView();
    void layoutTiles();
    void openScene(const QString &storyboard, const QString &scene);
    void openTile(int tag);
    void placeDrawer(int mainX);
    void slideDrawer(int target);
    void applyBadges(const QVariantMap &counts);

    DIYButton *m_treatyCollectBtn = nullptr;
    DIYButton *m_merchantSearchBtn = nullptr;
    DIYButton *m_progressSearchBtn = nullptr;
    DIYButton *m_treatyBackBtn = nullptr;
    DIYButton *m_taskSearchBtn = nullptr;
    DIYButton *m_TMSBtn = nullptr;
    DIYButton *m_myTaskBtn = nullptr;
    DIYButton *m_taskBackBtn = nullptr;

    QWidget *m_mainView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    ::leftView *m_leftview = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
    QVariantAnimation *m_slide = nullptr;
    ProgressHud *m_hud = nullptr;
    QLabel *m_footer = nullptr;
    QPixmap m_image;
    bool m_isLeftShow = false;
    bool m_isLeftDragging = false;
    bool m_badgeRequestOut = false;
};
