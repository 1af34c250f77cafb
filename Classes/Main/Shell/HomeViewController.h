#pragma once

#include "RemoteCall.h"
#include "ViewController.h"

#include <QHash>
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

    // One tile: everything the screen knows of it. The table makes the tiles, places them and
    // opens their scenes; a new feature is a new row.
    struct Tile
    {
        int tag;
        const char *name; // the tile's objectName (its outlet)
        const char *title; // UTF-8
        const char *icon; // image name
        const char *storyboard;
        const char *scene; // pushed onto the home navigation
        const char *badgeKey; // its count in the badge answer; nullptr: no badge
        int section; // the card it sits in (0: 商户服务, 1: 工单与终端)
        int row; // within the card
        int column; // 1 to 3
    };
    static const QList<Tile> &tiles();

    DIYButton *tileWithTag(int tag) const { return m_tiles.value(tag); }
    DIYButton *treatyCollectBtn() const { return tileWithTag(100); }
    DIYButton *merchantSearchBtn() const { return tileWithTag(101); }
    DIYButton *progressSearchBtn() const { return tileWithTag(102); }
    DIYButton *treatyBackBtn() const { return tileWithTag(103); }
    DIYButton *taskSearchBtn() const { return tileWithTag(200); }
    DIYButton *TMSBtn() const { return tileWithTag(201); }
    DIYButton *myTaskBtn() const { return tileWithTag(202); }
    DIYButton *taskBackBtn() const { return tileWithTag(203); }

    // A tile's action: pushes its scene onto the home navigation.
    void openTile(const Tile &tile);

    QWidget *mainView() const { return m_mainView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    ::leftView *leftview() const { return m_leftview; }
    PanGestureRecognizer *panRecognizer() const { return m_pan; }
    ProgressHud *hud() const { return m_hud; }
    QPixmap image() const { return m_image; }
    // The drawer is open, or on its way there: by a drag or by the bar's button.
    bool isLeftShow() const { return m_isLeftShow; }
    bool isLeftDragging() const { return m_isLeftDragging; }
    // True while the drawer slides to where a drag or the toggle sent it.
    bool isDrawerMoving() const;

public Q_SLOTS:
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
    void placeDrawer(int mainX);
    void slideDrawer(int target);
    void applyBadges(const QVariantMap &counts);

    // The tiles by tag, as the table made them.
    QHash<int, DIYButton *> m_tiles;
    // The white cards behind the tiles, one per section, and the banner above them.
    QList<QWidget *> m_cards;
    QWidget *m_banner = nullptr;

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
    OneAtATime m_badgeQuery;
};
