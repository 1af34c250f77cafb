/*
 * Builds and runs the home screen: a sliding main view with a banner, a scroll area of tiles set
 * on white cards from the static tile table, and a drawer kept just left of the main view.
 * viewDidLoad calls loadScene, which creates the widgets, and then buildView, which sizes the
 * content, lays out the tiles and creates the drawer, the pan recogniser and the slide animation.
 * The drawer's state is the main view's x: placeDrawer moves the two together, handlePan drags
 * them, and slideDrawer animates them. Each time the screen appears it asks the back end for
 * counts and writes them to the tiles that have a badge key.
 */
#include "HomeViewController.h"

#include "BarButton.h"
#include "DIYButton.h"
#include "ExitToLogin.h"
#include "Formats.h"
#include "GesturePasswordType.h"
#include "HandOver.h"
#include "Image.h"
#include "Log.h"
#include "NavigationController.h"
#include "PanGestureRecognizer.h"
#include "ProgressHud.h"
#include "QueryString.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "Storyboard.h"
#include "Theme.h"
#include "UserInfo.h"
#include "UserPicture.h"
#include "UserRecord.h"
#include "leftView.h"
#include "showImageViewController.h"

#include <QDate>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVariantAnimation>

#include <limits>

namespace {

// The tile area: two cards of up to two rows of three tiles; the table says where each tile goes.
constexpr int CardMargin = 24;
constexpr int CardTitleHeight = 44;
constexpr int HomeRowGap = 8;
// Also the y at which the scroll area starts in layoutMainView, so the tiles begin below the
// banner.
constexpr int BannerHeight = 188;

// A card's name and its y within the scroll content. A tile's section field indexes Sections, so
// this order must match the 0 and 1 used in the tile table.
struct Section
{
    const char *title;
    int top;
};
const Section Sections[] = {{"商户服务", 16}, {"工单与终端", 336}};

// A tile's y in the scroll content is its card's top, below the title strip, plus one row pitch
// per row. For example, section 1, row 1 gives 336 + 44 + 1 × (120 + 8) = 508.
int tileTop(const HomeViewController::Tile &tile)
{
    return Sections[tile.section].top + CardTitleHeight + tile.row * (HomeViewController::TileHeight + HomeRowGap);
}

// A white card behind a group of tiles, with the group's name.
class TileSection : public QWidget
{
public:
    TileSection(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
    {
        // The card never takes a mouse event itself; events go to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The card is inset by a pixel, and by two at the bottom, so that the shadow drawn 1.5
        // lower still falls inside the widget.
        const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(card.translated(0, 1.5), 14, 14);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(card, 14, 14);
        // The group's name after a short bar in the app's blue.
        painter.setBrush(Theme::ActionBlue);
        painter.drawRoundedRect(QRectF(20, 15, 4, 16), 2, 2);
        QFont f = font();
        f.setPixelSize(16);
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(QColor(50, 56, 66));
        painter.drawText(QRect(32, 8, width() - 48, 30), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
};

// The top of the home screen: who is signed in, where, and today's date.
class HomeBanner : public QWidget
{
public:
    explicit HomeBanner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("homeBanner"));
        const QString name = UserInfo::displayName();
        // The first character of the display name is drawn in the avatar circle; with no name it
        // is empty and the circle stays blank.
        m_initial = name.left(1);

        // Without a display name, the greeting leaves out the name instead of showing an empty
        // one.
        m_greeting = new QLabel(name.isEmpty() ? QStringLiteral("您好") : QStringLiteral("%1，您好").arg(name), this);
        m_greeting->setObjectName(QStringLiteral("greetingLabel"));
        m_greeting->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
        m_org = new QLabel(UserRecord::stored().orgName(), this);
        m_org->setObjectName(QStringLiteral("orgInfoLabel"));
        m_org->setStyleSheet(QStringLiteral("color: rgba(255,255,255,210); font-size: 16px;"));

        const QLocale chinese(QLocale::Chinese, QLocale::China);
        const QDate today = QDate::currentDate();
        // The day number and the month and weekday come from the date at construction, formatted
        // in the Chinese locale; nothing here updates them afterwards.
        m_day = new QLabel(chinese.toString(today, QStringLiteral("d")), this);
        m_day->setObjectName(QStringLiteral("dayLabel"));
        m_day->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        m_day->setStyleSheet(QStringLiteral("color: white; font-size: 44px; font-weight: bold;"));
        m_date = new QLabel(chinese.toString(today, Formats::MonthAndWeekday), this);
        m_date->setObjectName(QStringLiteral("dateLabel"));
        m_date->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_date->setStyleSheet(QStringLiteral("color: rgba(255,255,255,210); font-size: 15px;"));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The labels are centred on the banner's mid-height: greeting above the middle,
        // organisation below it. Both start at x 132, which clears the avatar circle whose right
        // edge is 72 + 40 = 112. The date block is 190 wide and sits 40 from the right edge. With
        // a width of 768, the text labels get 768 − 332 = 436 pixels.
        const int w = width();
        const int mid = height() / 2;
        m_greeting->setGeometry(132, mid - 40, w - 132 - 200, 40);
        m_org->setGeometry(132, mid + 4, w - 132 - 200, 26);
        m_day->setGeometry(w - 230, mid - 58, 190, 58);
        m_date->setGeometry(w - 230, mid + 4, 190, 26);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, width(), height());
        shade.setColorAt(0, QColor(98, 140, 218));
        shade.setColorAt(1, QColor(64, 100, 178));
        painter.fillRect(rect(), shade);
        // Two faint rings for depth.
        painter.setPen(QPen(QColor(255, 255, 255, 22), 26));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(width() - 90, -10), 150, 150);
        painter.drawEllipse(QPointF(width() * 0.42, height() + 60), 110, 110);
        // The user's initial in a circle.
        const QPointF centre(CardMargin + 48, height() / 2.0);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 3));
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawEllipse(centre, 40, 40);
        QFont f = font();
        f.setPixelSize(34);
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(centre.x() - 40, centre.y() - 40, 80, 80), Qt::AlignCenter, m_initial);
        // The line between banner and tiles is the cards' own shadow: nothing more here.
    }

private:
    QString m_initial;
    QLabel *m_greeting;
    QLabel *m_org;
    QLabel *m_day;
    QLabel *m_date;
};

int countOf(const QVariant &value)
{
    // Counts come as numbers, sometimes as numeric text; anything else (or nothing) is 0.
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // Text such as "3.7" fails toLongLong and is truncated to 3 here; an empty or non-numeric
    // value reads as 0.
    if (!ok)
        return int(value.toDouble());
    // Clamping keeps a count beyond the int range from wrapping into a wrong badge number.
    return int(qBound(qlonglong(std::numeric_limits<int>::min()), n, qlonglong(std::numeric_limits<int>::max())));
}

} // namespace

HomeViewController::HomeViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("HomeViewController"));
}

// A function-local static, built on the first call. Its rows live for the rest of the program,
// which is what lets loadScene's click handlers hold a reference to a row. Tags must be unique,
// because m_tiles is keyed by tag and the named accessors look tiles up by these values.
const QList<HomeViewController::Tile> &HomeViewController::tiles()
{
    // clang-format off
    static const QList<Tile> table = {
        // tag, name, title, icon, storyboard, scene, badge key, section, row, column
        {100, "treatyCollectBtn",  "商户进件", "home_treatyCollect",  "TreatyCollect",  "TreatyCollectNavi",  nullptr,              0, 0, 1},
        {101, "merchantSearchBtn", "商户查询", "home_merchantSearch", "MerchantSearch", "MerchantSearchNavi", nullptr,              0, 0, 2},
        {102, "progressSearchBtn", "进度查询", "home_scheduleSearch", "ScheduleSearch", "ScheduleSearchNavi", nullptr,              0, 0, 3},
        {103, "treatyBackBtn",     "退回进件", "home_treatyReturn",   "TreatyReturn",   "TreatyReturn",       "agreeMentBackCount", 0, 1, 1},
        {202, "myTaskBtn",         "我的工单", "home_myTask",         "MyTask",         "MyTaskNavi",         "myTask",             1, 0, 1},
        {200, "taskSearchBtn",     "工单查询", "home_taskSearch",     "TaskSearch",     "TaskSearchNavi",     nullptr,              1, 0, 2},
        {203, "taskBackBtn",       "退回工单", "home_taskReturn",     "TaskReturn",     "TaskReturn",         "taskBack",           1, 0, 3},
        {201, "TMSBtn",            "终端管理", "home_tmsUpdate",      "TMSUpdate",      "TMSUpdateNavi",      nullptr,              1, 1, 1},
    };
    // clang-format on
    return table;
}

void HomeViewController::viewDidLoad()
{
    // Order matters: buildView reads the scroll area and content widget that loadScene creates.
    loadScene();
    buildView();
}

// What the home scene holds before it is laid out: the sliding content with its banner, the
// tiles in their cards (at their rows), the bar's drawer and log-out buttons, the overlay.
void HomeViewController::loadScene()
{
    setTitle(QStringLiteral("外勤服务"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(30, 38, 54));
    setPalette(p);

    // Everything that slides lives under m_mainView; its x is the drawer's offset, from 0 (closed)
    // to DrawerWidth (open).
    m_mainView = new QWidget(this);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    ScreenLook::fill(m_mainView, Theme::ScreenBackground);

    m_banner = new HomeBanner(m_mainView);

    m_scrollView = new QScrollArea(m_mainView);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is sized by hand to ContentHeight, in buildView and resizeEvent, so the scroll
    // range stays fixed at 644 rather than following the tiles.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    m_scrollView->setWidget(content);
    // The cards lie straight on the screen's background.
    content->setAutoFillBackground(false);

    // One card per Sections entry, in the same order, so m_cards.at(i) matches Sections[i] in
    // layoutTiles.
    for (const Section &section : Sections) {
        auto *card = new TileSection(QString::fromUtf8(section.title), content);
        card->setObjectName(QStringLiteral("section%1").arg(section.top));
        m_cards << card;
    }
    for (const Tile &tile : tiles()) {
        auto *button = new DIYButton(content);
        button->setObjectName(QString::fromLatin1(tile.name));
        button->setTag(tile.tag);
        button->setText(QString::fromUtf8(tile.title));
        button->setImage(Image::named(QString::fromLatin1(tile.icon)));
        // Only the y is final here; x stays 0 until layoutTiles spreads the columns across the
        // view's width.
        button->setFrame(QRect(0, tileTop(tile), TileWidth, TileHeight));
        // The table outlives every screen: the row is safe to keep.
        connect(button, &DIYButton::clicked, this, [this, &tile] { openTile(tile); });
        // A duplicate tag would replace the earlier button in the hash, leaving that button
        // unplaced and without a badge.
        m_tiles.insert(tile.tag, button);
    }

    m_footer = new QLabel(QStringLiteral("外勤服务 · 让每一次上门更高效"), m_mainView);
    m_footer->setObjectName(QStringLiteral("footerLabel"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setStyleSheet(QStringLiteral("color: rgb(160, 166, 178); font-size: 13px;"));
    // The footer lies over the bottom of the scroll area, so it lets mouse events through to the
    // tiles beneath it.
    m_footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Runs before the drawer exists; it only touches the main view, banner, scroll area and footer
    // made above.
    layoutMainView();

    QPushButton *drawerButton = BarButton::item(QStringLiteral("leftViewBtn"), QString(), QStringLiteral("nav_menu"));
    drawerButton->setToolTip(QStringLiteral("我的"));
    connect(drawerButton, &QPushButton::clicked, this, &HomeViewController::leftView);
    setLeftBarButtons({drawerButton});
    QPushButton *logout
        = BarButton::item(QStringLiteral("loginOutBtn"), QStringLiteral("注销"), QStringLiteral("nav_logout"));
    connect(logout, &QPushButton::clicked, this, &HomeViewController::loginOut);
    setRightBarButtons({logout});

    m_hud = new ProgressHud(this);
}

void HomeViewController::buildView()
{
    // The content scrolls up and down only, over the tiles' height.
    QWidget *content = m_scrollView->widget();
    // The content takes the scroll area's current width but a fixed height, so only vertical
    // scrolling is possible.
    content->resize(m_scrollView->width(), ContentHeight);

    layoutTiles();

    m_leftview = ::leftView::CreateView(this);
    // The drawer starts one drawer width left of the main view, just off screen. Raising the main
    // view makes it cover the drawer wherever the two overlap.
    m_leftview->setGeometry(-DrawerWidth, 0, DrawerWidth, height());
    m_mainView->raise();

    connect(m_leftview->meBtn(), &QPushButton::clicked, this, &HomeViewController::me);
    connect(m_leftview->editionBtn(), &QPushButton::clicked, this, &HomeViewController::edition);
    connect(m_leftview->imgBtn(), &QAbstractButton::clicked, this, &HomeViewController::showImage);
    connect(m_leftview->changGesturePwdBtn(), &QPushButton::clicked, this, &HomeViewController::changGesturePwd);
    connect(m_leftview->meInfoBtn(), &QPushButton::clicked, this, &HomeViewController::showMe);
    m_leftview->nameLabel()->setText(UserInfo::userName());
    m_leftview->orgLabel()->setText(UserRecord::stored().orgName());
    // The picture arrives asynchronously and fills the drawer's picture button once it comes.
    getPicFor(m_leftview->imgBtn());

    // Drags are recognised on the main view only, so the drawer is dragged by its sliding
    // neighbour.
    m_pan = new PanGestureRecognizer(m_mainView);
    connect(m_pan, &PanGestureRecognizer::action, this, &HomeViewController::handlePan);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(AnimationMs);
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { placeDrawer(value.toInt()); });
}

void HomeViewController::layoutTiles()
{
    // Three columns with equal gaps: g, tile, g, tile, g, tile, g.
    const int w = width();
    // For example, a width of 768 gives a gap of (768 − 252) / 4 = 129, and columns 1, 2 and 3 at
    // x 129, 342 and 555.
    const int gap = (w - 3 * TileWidth) / 4;
    for (const Tile &tile : tiles()) {
        const int x = gap * tile.column + TileWidth * (tile.column - 1);
        m_tiles.value(tile.tag)->setFrame(QRect(x, tileTop(tile), TileWidth, TileHeight));
    }
    // The cards follow the content's width, not the view's; the two agree once the content has
    // been resized to the scroll area.
    const int cardWidth = m_scrollView->widget()->width() - 2 * CardMargin;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setGeometry(CardMargin, Sections[i].top, cardWidth,
                                   CardTitleHeight + 2 * TileHeight + HomeRowGap + 12);
}

void HomeViewController::layoutMainView()
{
    const int h = height();
    // Keeping the current x means a resize does not close an open drawer.
    m_mainView->setGeometry(m_mainView->x(), 0, width(), h);
    m_banner->setGeometry(0, 0, width(), BannerHeight);
    m_scrollView->setGeometry(0, BannerHeight, width(), h - BannerHeight);
    m_footer->setGeometry(0, h - 40, width(), 28);
    // Raised so that the scroll area, which overlaps the bottom of the view, never hides it.
    m_footer->raise();
}

void HomeViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Before buildView the drawer is null and the content is unsized. Resizes arriving then are
    // skipped, and buildView does the first full layout.
    if (!m_leftview)
        return;
    // The window may change size (a desktop window): everything follows the view's new size.
    layoutMainView();
    m_scrollView->widget()->resize(m_scrollView->width(), ContentHeight);
    layoutTiles();
    m_leftview->setGeometry(m_mainView->x() - DrawerWidth, 0, DrawerWidth, height());
}

void HomeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The badges are refreshed on every appearance, so counts changed on pushed screens show up on
    // return.
    getBadgeNum();
    // Our navigation has no back-swipe of its own: horizontal drags here always belong to the
    // drawer.
}

void HomeViewController::openScene(const QString &storyboard, const QString &scene)
{
    // A scene whose subsystem is not in the app yet is logged by the registry; nothing opens.
    ViewController *controller = Storyboard::instantiate(storyboard, scene);
    // A null controller means nothing is pushed.
    if (!controller)
        return;
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(controller, true);
    else
        controller->discard();
}

void HomeViewController::openTile(const Tile &tile)
{
    openScene(QString::fromLatin1(tile.storyboard), QString::fromLatin1(tile.scene));
}

void HomeViewController::getBadgeNum()
{
    // Every appearance asks, but with a slow back end one refresh at a time is plenty: the answer
    // that is out serves this appearance too.
    const UserRecord user = UserRecord::stored();
    ScreenRequest request;
    request.background = true;
    // Requests that share m_badgeQuery are limited to one in flight, so quick re-appearances do
    // not pile up.
    request.oneAtATime = &m_badgeQuery;
    request.path = QueryString::format(QStringLiteral("personnel/getMessageNum?userId=%@&orgCode=%@"),
                                       {user.userId(), user.orgId()});
    request.hideDelay = 0.5;
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QJsonArray list = answer.list();
        // An answer without its record of counts says nothing about them: the badges stay.
        if (list.isEmpty() || !list.first().isObject())
            return;
        applyBadges(list.first().toObject().toVariantMap());
    };
    sendScreenRequest(this, m_hud, request);
}

void HomeViewController::applyBadges(const QVariantMap &counts)
{
    // A count that is missing is 0, and hides its badge.
    for (const Tile &tile : tiles())
        if (tile.badgeKey)
            m_tiles.value(tile.tag)->setBadgeNum(countOf(counts.value(QString::fromLatin1(tile.badgeKey))));
}

bool HomeViewController::isDrawerMoving() const
{
    // False before buildView, when there is no animation yet.
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

void HomeViewController::placeDrawer(int mainX)
{
    // Only x changes; the main view keeps its y, and the drawer is re-fitted to the view's current
    // height.
    m_mainView->move(mainX, m_mainView->y());
    m_leftview->setGeometry(mainX - DrawerWidth, 0, DrawerWidth, height());
}

void HomeViewController::slideDrawer(int target)
{
    // Stopping first makes the start value the current x, so a new slide taken up mid-slide
    // continues smoothly from where the views are.
    m_slide->stop();
    m_slide->setStartValue(m_mainView->x());
    m_slide->setEndValue(target);
    m_slide->start();
}

void HomeViewController::handlePan(PanGestureRecognizer *recognizer)
{
    // A drag taking hold of a sliding drawer takes it where it is.
    m_slide->stop();
    // A drag moves the drawer if it is shown, or once any event of the drag reports a rightward
    // velocity while it is closed. A leftward drag on a closed drawer leaves it in place.
    if (m_isLeftShow)
        m_isLeftDragging = true;
    else if (!m_isLeftDragging && recognizer->velocityInView().x() > 0)
        m_isLeftDragging = true;

    const qreal dx = recognizer->translationInView().x();
    // The translation is reset after each read, so dx is the movement since the last event. The x
    // is clamped to 0 to 150, so the main view never goes left of the screen or further than the
    // drawer's width.
    recognizer->setTranslation(QPointF(0, 0));
    int x = m_mainView->x();
    if (m_isLeftDragging)
        x = qBound(0, qRound(x + dx), DrawerWidth);
    placeDrawer(x);

    const PanGestureRecognizer::State state = recognizer->state();
    // Only the release or cancellation decides where the drawer settles; every other event just
    // follows the finger.
    if (state != PanGestureRecognizer::State::Ended && state != PanGestureRecognizer::State::Cancelled)
        return;
    int target = 0;
    // Only a fast rightward release opens the drawer. For example, a drag slowly released at x 120
    // and 100 points per second closes it, while the same drag released at 200 points per second
    // opens it to 150.
    if (!m_isLeftDragging) {
        target = 0;
    } else if (recognizer->velocityInView().x() > OpenVelocity) {
        m_isLeftShow = true;
        target = DrawerWidth;
    } else {
        m_isLeftShow = false;
        target = 0;
    }
    // The drag is over: the next one decides afresh whether it moves the drawer.
    m_isLeftDragging = false;
    slideDrawer(target);
}

void HomeViewController::openAndCloseState()
{
    // While a slide runs, its destination counts as the state, so a second press reverses it. For
    // example, a press while the drawer closes toward 0 sends it back to 150.
    const int model = isDrawerMoving() ? m_slide->endValue().toInt() : m_mainView->x();
    const int target = model == 0 ? DrawerWidth : 0;
    // The drawer is open or closed however it got there: an open one follows the next drag,
    // leftwards too, as one opened by a drag does.
    m_isLeftShow = target == DrawerWidth;
    slideDrawer(target);
}

void HomeViewController::leftView()
{
    openAndCloseState();
}

void HomeViewController::me()
{
    openScene(QStringLiteral("Me"), QStringLiteral("changePwdVC"));
}

void HomeViewController::edition()
{
    openScene(QStringLiteral("Edition"), QStringLiteral("EditionVC"));
}

void HomeViewController::showImage()
{
    // The picture for the destination screen is handed over in prepareForSegue.
    performSegue(QStringLiteral("showImage"), nullptr);
}

void HomeViewController::showMe()
{
    openScene(QStringLiteral("Me"), QStringLiteral("MeVC"));
}

void HomeViewController::changGesturePwd()
{
    ViewController *gesture = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("gestureVerify"));
    if (!gesture)
        return;
    // The gesture screen is told it is changing an existing pattern, not creating one.
    HandOver::set(gesture, "type", GesturePasswordTypeChange);
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(gesture, true);
    else
        gesture->discard();
}

void HomeViewController::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    Q_UNUSED(sender);
    // Any other segue, or a destination of a different type, gets nothing.
    if (segue.identifier() == QLatin1String("showImage"))
        if (auto *picture = qobject_cast<showImageViewController *>(segue.destinationViewController()))
            picture->setImage(m_image);
}

void HomeViewController::getPicFor(PictureButton *button)
{
    // The QPointer lets the callback notice that the button was deleted before the picture
    // arrived. m_image is still kept in that case, for the showImage segue.
    const QPointer<PictureButton> target(button);
    UserPicture::fetch(this, UserInfo::userName(), [this, target](const QPixmap &picture) {
        m_image = picture;
        if (!target)
            return;
        target->setBackgroundImage(picture);
        // A null picture leaves placeholder text in place of an empty button.
        if (picture.isNull())
            target->setPlaceholderText(QStringLiteral("二维码\n暂不可用"));
    });
}

void HomeViewController::loginOut()
{
    ScreenRequest request;
    request.path = QueryString::format(QStringLiteral("pad/isLogout?userId=%@"), {UserRecord::stored().userId()});
    request.overlayText = QStringLiteral("正在注销");
    request.hideDelay = 0.5;
    request.successLogPrefix = QStringLiteral("yes");
    // An expired sign-in is as good as a log-out: either way the user goes to the sign-in screen.
    request.whenExpired = RemoteCall::WhenExpired::Succeeded;
    request.onSuccess = [this](const AnswerEnvelope &) {
        // The overlay is hidden at once, before leaving the screen, instead of waiting for the
        // hide delay.
        m_hud->hide(false);
        exitToLogin(this, true);
    };
    sendScreenRequest(this, m_hud, request);
}
