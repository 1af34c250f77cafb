// The gallery's table: one entry per screen (or per state of a screen a user meets), each bringing
// the window there through the app's own scenes. A new screen adds its entry here.
#include "Gallery.h"

#include "AlertView.h"
#include "ChangePwdViewController.h"
#include "DIYButton.h"
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "EditionViewController.h"
#include "GesturePasswordController.h"
#include "HomeViewController.h"
#include "Image.h"
#include "LocationManager.h"
#include "LoginViewController.h"
#include "MeViewController.h"
#include "MerPhotoView.h"
#include "MessageCodeViewController.h"
#include "MyTaskViewController.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "PhotoViewController.h"
#include "ProgressHud.h"
#include "ScriptedPositionSource.h"
#include "TaskMapViewController.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScenes.h"
#include "leftView.h"
#include "showImageViewController.h"

#include <QAbstractButton>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace PN = PhotoNotifications;

namespace {

// A photograph for the demo photo section: a shop front with its sign, in the colours of a
// snapshot, since the sandbox has no pictures of its own.
QImage shopPhoto(const QString &sign, const QColor &awning)
{
    QImage image(960, 720, QImage::Format_RGB32);
    image.fill(QColor(214, 230, 244));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(142, 186, 229));
    sky.setColorAt(1, QColor(214, 230, 244));
    painter.fillRect(0, 0, 960, 360, sky);
    painter.fillRect(0, 560, 960, 160, QColor(150, 150, 146));
    painter.fillRect(120, 140, 720, 440, QColor(236, 229, 214));
    painter.fillRect(120, 140, 720, 110, awning);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(120, 140, 720, 110), Qt::AlignCenter, sign);
    painter.fillRect(200, 300, 240, 280, QColor(96, 128, 150));
    painter.fillRect(520, 300, 240, 200, QColor(120, 160, 186));
    return image;
}

// The photo section as the work-order and application screens will embed it: one strip per
// document type, photographs taken earlier in their slots; a filled slot opens the viewer.
class PhotoHost : public ViewController, public PhotoViewControllerDelegate
{
    Q_OBJECT

public:
    PhotoHost() { setTitle(QStringLiteral("商户照片")); }
    ~PhotoHost() override
    {
        PN::stopObserving(this, PN::OpenPhotoOperating);
        PN::stopObserving(this, PN::OpenCameraTouchDown);
    }

    MerPhotoView *section() const { return m_section; }

    void photoDidRemove(QAbstractButton *button) override
    {
        NotificationCenter::defaultCenter().post(PN::DidPhotoOperating,
                                                 QVariantMap {{PN::Button, PN::buttonPayload(button)}});
    }
    void photoDidRetake(QAbstractButton *button, const QImage &image) override
    {
        NotificationCenter::defaultCenter().post(
            PN::DidPhotoOperating, QVariantMap {{PN::Button, PN::buttonPayload(button)}, {PN::Image, image}});
    }

protected:
    void viewDidLoad() override
    {
        const QList<QPair<QString, QString>> types = {
            {QStringLiteral("1"), QStringLiteral("门头照")},
            {QStringLiteral("2"), QStringLiteral("营业执照")},
            {QStringLiteral("3"), QStringLiteral("收银台照")},
        };
        QVariantList typeList;
        for (const auto &type : types)
            typeList << QVariantMap {{QStringLiteral("documentTypeId"), type.first},
                                     {QStringLiteral("documentTypeName"), type.second}};
        QVariantList records;
        const QList<QPair<QString, QColor>> photos = {{QStringLiteral("便利店"), QColor(200, 64, 56)},
                                                      {QStringLiteral("水果店"), QColor(66, 140, 80)}};
        for (int k = 0; k < photos.size(); ++k) {
            const QString name = QStringLiteral("gallery-shop%1.jpg").arg(k + 1);
            shopPhoto(photos.at(k).first, photos.at(k).second).save(Paths::documentFile(name), "JPEG", 80);
            records << QVariantMap {{QStringLiteral("typeId"), QStringLiteral("1")}, {QStringLiteral("filePath"), name}};
        }
        m_section = MerPhotoView::merPhotoView(this);
        m_section->setDocumentTypeList(typeList);
        m_section->setMerPhotoList(records);
        m_section->buildView();
        PN::startObserving(this, PN::OpenPhotoOperating, [this](const Notification &n) {
            performSegue(PhotoViewController::SegueIdentifier, PN::buttonFrom(n.object));
        });
        // No camera here: a tap on an empty slot is answered with nothing taken.
        PN::startObserving(this, PN::OpenCameraTouchDown,
                           [](const Notification &) { NotificationCenter::defaultCenter().post(PN::DidCameraFinished); });
    }

    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override
    {
        PhotoViewController::preparePhotoSegue(segue, sender, this);
    }

private:
    MerPhotoView *m_section = nullptr;
};

// A search screen's criteria box as the search screens will show it over their list.
class SearchHost : public ViewController, public DIYMessageGetBoxDelegate
{
    Q_OBJECT

public:
    SearchHost() { setTitle(QStringLiteral("商户查询")); }
    void ClickBtnEvent() override { }

protected:
    void viewDidLoad() override
    {
        setAutoFillBackground(true);
        auto *box = new DIYMessageGetBox(rect(), 3, this);
        box->setObjectName(QStringLiteral("searchBox"));
        box->setDelegate(this);
        auto *name = new DIYTextField;
        name->setPlaceholderText(QStringLiteral("商户名称"));
        box->addTextFieldWithField(name, 1);
        auto *number = new DIYTextField;
        number->setPlaceholderText(QStringLiteral("商户编号"));
        box->addTextFieldWithField(number, 2);
        auto *state = new DIYSelectField;
        state->setTitle(QStringLiteral("全部"));
        state->setImage(Image::named(QStringLiteral("down_dark0")));
        box->addDIYSelectFieldWithField(state, 3);
        box->BoxShow();
    }
};

using Gallery::Context;

HomeViewController *home(Context &context)
{
    return context.toHome() ? context.shownAs<HomeViewController>() : nullptr;
}

// Opens the drawer and waits until it has slid in.
HomeViewController *homeWithDrawer(Context &context)
{
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    screen->leftView();
    if (!Context::waitFor([screen] {
            return !screen->isDrawerMoving() && screen->mainView()->x() == HomeViewController::DrawerWidth;
        })) {
        context.fail(QStringLiteral("the drawer did not open"));
        return nullptr;
    }
    return screen;
}

// Taps a drawer entry and waits for the screen it opens.
template<typename T> bool fromDrawer(Context &context, const char *entry)
{
    HomeViewController *screen = homeWithDrawer(context);
    if (!screen)
        return false;
    UiTest::tap(UiTest::find<QAbstractButton>(screen->leftview(), QString::fromLatin1(entry)));
    return context.shownAs<T>() || context.fail(QStringLiteral("the drawer's %1 opened nothing").arg(entry));
}

// The picture has arrived and the loading overlay is gone.
template<typename T> bool pictureLoaded(Context &context, T *screen)
{
    if (!screen || !Context::waitFor([screen] { return !screen->image().isNull(); }))
        return context.fail(QStringLiteral("no picture from the picture service"));
    return Context::waitFor([] { return UiTest::visibleHudText().isNull(); })
        || context.fail(QStringLiteral("the loading overlay stays"));
}

bool openList(Context &context, const char *field, const char *list)
{
    if (!context.toSignIn())
        return false;
    auto *login = context.shownAs<LoginViewController>();
    UiTest::tap(UiTest::find<DIYSelectField>(login, QString::fromLatin1(field)));
    auto *view = UiTest::find<DIYSelectView>(login, QString::fromLatin1(list));
    return (view && view->isVisible()) || context.fail(QStringLiteral("%1 opened no list").arg(field));
}

// My work orders opened from the home tile, their map opened from its bar button, with the user
// standing among the work orders, the tiles and the position in.
TaskMapViewController *taskMap(Context &context)
{
    registerWorkOrderScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    UiTest::tap(screen->myTaskBtn());
    auto *list = context.shownAs<MyTaskViewController>();
    if (!list || !Context::waitFor([list] { return !list->tableListArr().isEmpty() && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("my work orders did not list"));
        return nullptr;
    }
    UiTest::tap(UiTest::find<QPushButton>(list->navigationController()->navigationBar(), QStringLiteral("mapButton")));
    auto *map = context.shownAs<TaskMapViewController>();
    if (!map || !map->mapView()) {
        context.fail(QStringLiteral("the map button opened no map"));
        return nullptr;
    }
    // The user stands in Haidian, among the demo user's work orders.
    auto *source = new ScriptedPositionSource;
    map->mapView()->setLocationManager(new LocationManager(source, map->mapView()));
    source->moveTo(QGeoCoordinate(39.9792, 116.3336), 35);
    MapView *view = map->mapView();
    if (!Context::waitFor([view] { return view->userLocation()->isKnown() && view->tilesSettled(); })) {
        context.fail(QStringLiteral("the map got no position or no tiles"));
        return nullptr;
    }
    return map;
}

} // namespace

namespace Gallery {

const QList<Screen> &screens()
{
    static const QList<Screen> table = {
        {QStringLiteral("launch"), QStringLiteral("The launch scene, while the app decides between the password and the pattern."),
         [](Context &c) {
             c.forgetUser();
             c.launch();
             return true;
         },
         false},
        {QStringLiteral("sign-in"),
         QStringLiteral("Sign-in on a first start: line, organisation (the first of the list), user name, password."),
         [](Context &c) { return c.toSignIn(); }},
        {QStringLiteral("sign-in-organisations"),
         QStringLiteral("The choice list of organisations, grouped by pinyin initial with a letter strip."),
         [](Context &c) { return openList(c, "orgField", "orgList"); }},
        {QStringLiteral("sign-in-lines"), QStringLiteral("A short choice list: the communication lines."),
         [](Context &c) { return openList(c, "lineField", "lineList"); }},
        {QStringLiteral("sign-in-refused"), QStringLiteral("A refused sign-in: the back end's reason in the overlay."),
         [](Context &c) {
             if (!c.toSignIn())
                 return false;
             auto *login = c.shownAs<LoginViewController>();
             UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("nameField")), Context::userName());
             UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("pwdField")), QStringLiteral("000000"));
             UiTest::tap(UiTest::find<QPushButton>(login, QStringLiteral("loginButton")));
             return UiTest::waitForHudText(QStringLiteral("用户名或密码错误"), 10000)
                 || c.fail(QStringLiteral("no refusal shown"));
         }},
        {QStringLiteral("gesture-create"), QStringLiteral("After the first password sign-in: draw a new pattern."),
         [](Context &c) { return c.toNewPattern(); }},
        {QStringLiteral("gesture-create-repeat"), QStringLiteral("The new pattern drawn once: draw it again to confirm."),
         [](Context &c) { return c.toNewPattern() && c.draw(Context::pattern()); }},
        {QStringLiteral("gesture-verify"), QStringLiteral("A later start: the pattern signs the user in again."),
         [](Context &c) {
             if (!c.toHome())
                 return false;
             c.launch();
             auto *gesture = c.shownAs<GesturePasswordController>();
             return (gesture && gesture->type() == GesturePasswordTypeVerify)
                 || c.fail(QStringLiteral("the launch did not ask for the pattern"));
         }},
        {QStringLiteral("home"), QStringLiteral("Home: the eight tiles with the counts of pending work."),
         [](Context &c) { return c.toHome(); }},
        {QStringLiteral("home-drawer"), QStringLiteral("Home with the drawer open: the user's QR code, name and entries."),
         [](Context &c) { return homeWithDrawer(c) != nullptr; }},
        {QStringLiteral("me"), QStringLiteral("The user's own page (the drawer's name): name, organisation, QR code."),
         [](Context &c) {
             return fromDrawer<MeViewController>(c, "meInfoBtn")
                 && pictureLoaded(c, c.shownAs<MeViewController>());
         }},
        {QStringLiteral("qr-code"), QStringLiteral("The user's QR code, large (the drawer's picture)."),
         [](Context &c) {
             return fromDrawer<showImageViewController>(c, "imgBtn")
                 && pictureLoaded(c, c.shownAs<showImageViewController>());
         }},
        {QStringLiteral("change-password"), QStringLiteral("The change of password (the drawer's 修改密码)."),
         [](Context &c) { return fromDrawer<ChangePwdViewController>(c, "meBtn"); }},
        {QStringLiteral("gesture-change"), QStringLiteral("The change of pattern (the drawer's 修改手势密码)."),
         [](Context &c) { return fromDrawer<GesturePasswordController>(c, "changGesturePwdBtn"); }},
        {QStringLiteral("edition"), QStringLiteral("The app's name and version (the drawer's 版本信息)."),
         [](Context &c) { return fromDrawer<EditionViewController>(c, "editionBtn"); }},
        {QStringLiteral("sms-code"), QStringLiteral("The entry of a code sent by SMS."),
         [](Context &c) { return c.pushOnHome(new MessageCodeViewController); }},
        {QStringLiteral("photo-section"),
         QStringLiteral("The photo section of the work-order and application screens: a strip of six slots per "
                        "document type."),
         [](Context &c) {
             PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoHost"), QStringLiteral("Gallery"));
             auto *host = new PhotoHost;
             return c.pushOnHome(host)
                 && (Context::waitFor([host] { return !host->section()->photoViews().value(0)->slotButtons().value(0)->image().isNull(); })
                     || c.fail(QStringLiteral("the photographs did not show")));
         }},
        {QStringLiteral("photo-viewer"), QStringLiteral("A photograph opened from its slot: back, remove, retake."),
         [](Context &c) {
             PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoHost"), QStringLiteral("Gallery"));
             auto *host = new PhotoHost;
             if (!c.pushOnHome(host))
                 return false;
             PhotoSlot *slot = host->section()->photoViews().value(0)->slotButtons().value(0);
             if (!Context::waitFor([slot] { return !slot->image().isNull(); }))
                 return c.fail(QStringLiteral("the photograph did not show"));
             UiTest::tap(slot);
             return c.shownAs<PhotoViewController>() != nullptr || c.fail(QStringLiteral("no viewer opened"));
         }},
        {QStringLiteral("search-box"), QStringLiteral("A search screen's box of criteria over its list."),
         [](Context &c) { return c.pushOnHome(new SearchHost); }},
        {QStringLiteral("work-order-map"),
         QStringLiteral("The map of the work orders to do (my work orders' 地图): a bubble per work order with the "
                        "merchant's name, the user's position, the scale bar."),
         [](Context &c) { return taskMap(c) != nullptr; }},
        {QStringLiteral("work-order-map-confirm"),
         QStringLiteral("A work order's pin touched on the map: execute it?"),
         [](Context &c) {
             TaskMapViewController *map = taskMap(c);
             if (!map)
                 return false;
             MapView *view = map->mapView();
             for (const MapAnnotationPtr &annotation : view->annotations()) {
                 AnnotationView *pin = view->viewForAnnotation(annotation);
                 if (pin && view->rect().contains(view->convertCoordinate(annotation->coordinate()).toPoint())) {
                     UiTest::tapAt(view, view->convertCoordinate(annotation->coordinate()).toPoint());
                     break;
                 }
             }
             return !AlertView::openAlerts().isEmpty() || c.fail(QStringLiteral("no alert for the pin"));
         }},
    };
    return table;
}

} // namespace Gallery

#include "GalleryScreens.moc"
