// The gallery's table: one entry per screen (or per state of a screen a user meets), each bringing
// the window there through the app's own scenes. A new screen adds its entry here.
#include "Gallery.h"

#include "AlertView.h"
#include "ChangePwdViewController.h"
#include "CollectViewController.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYButton.h"
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "EditionViewController.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "GesturePasswordController.h"
#include "HandOver.h"
#include "HomeViewController.h"
#include "Image.h"
#include "LocationManager.h"
#include "LoginViewController.h"
#include "MeViewController.h"
#include "AppDetailViewController.h"
#include "BranchDetailsViewController.h"
#include "ChangeMaterialViewController.h"
#include "MerchantDetailViewController.h"
#include "MerchantScenes.h"
#include "MerchantViewController.h"
#include "AddTMSViewController.h"
#include "BarcodeReader.h"
#include "BarcodeReaderView.h"
#include "TMSUpdateViewController.h"
#include "MoreAppViewController.h"
#include "TouchScrollArea.h"
#include "MerApplyView.h"
#include "MerBaseView.h"
#include "MerTerminalView.h"
#include "MerPhotoView.h"
#include "MerchantApplicationScenes.h"
#include "ApplicationStore.h"
#include "UserRecord.h"
#include "MerPhoto.h"
#include "ReturnedTreaty.h"
#include "SubmissionJournal.h"
#include "TestBackend.h"
#include "TreatyResend.h"
#include "MessageCodeViewController.h"
#include "MyTaskDetailViewController.h"
#include "MyTaskViewController.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PhotoOwner.h"
#include "PhotoTestSupport.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "PhotoViewController.h"
#include "RowTable.h"
#include "PhotographView.h"
#include "ProgressHud.h"
#include "SandboxServer.h"
#include "ScheduleInfoViewController.h"
#include "ScheduleViewController.h"
#include "TreatyReturnViewController.h"
#include "TreatyViewController.h"
#include "ScriptedPositionSource.h"
#include "SegmentedControl.h"
#include "SubmissionEnding.h"
#include "SubmissionFixture.h"
#include "TaskChoiceLists.h"
#include "TaskDetailViewController.h"
#include "LockedFields.h"
#include "SubmissionJournal.h"
#include "TaskFeedBackView.h"
#include "TaskInfo.h"
#include "TaskMapViewController.h"
#include "TaskPageDemo.h"
#include "TaskPerformController.h"
#include "TemporaryTaskDemo.h"
#include "TemporaryTaskForm.h"
#include "TemporaryTaskPhotos.h"
#include "Storyboard.h"
#include "TreatyListModel.h"
#include "TreatyViewController.h"
#include "TaskReturnViewController.h"
#include "TaskSearchDriver.h"
#include "TaskSearchViewController.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScenes.h"
#include "leftView.h"
#include "merchantSignViewController.h"
#include "showImageViewController.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <functional>

namespace {

// A photograph for the demo photo section: a shop front with its sign, in the colours of a
// snapshot, since the sandbox has no pictures of its own.
QImage shopPhoto(const QString &sign, const QColor &awning)
{
    // Starts with a 960×720 RGB32 image filled with the pale colour the sky gradient ends on, so
    // whatever the painted blocks below leave uncovered shows that colour rather than
    // uninitialised pixels.
    QImage image(960, 720, QImage::Format_RGB32);
    image.fill(QColor(214, 230, 244));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs vertically from y 0 to y 360, the same height as the sky rectangle filled
    // next, so its last stop falls exactly on the band's lower edge and the band blends into the
    // fill below it.
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(142, 186, 229));
    sky.setColorAt(1, QColor(214, 230, 244));
    painter.fillRect(0, 0, 960, 360, sky);
    // Ground strip: the bottom 160 rows, from y 560 to the image's last row at 719.
    painter.fillRect(0, 560, 960, 160, QColor(150, 150, 146));
    // Façade 720 wide and centred (120 + 720 + 120 = 960), from y 140 down to y 580, so it
    // overlaps the ground strip by 20 rows and stands on it.
    painter.fillRect(120, 140, 720, 440, QColor(236, 229, 214));
    // The awning is the façade's top 110 rows in the caller's colour; the sign is drawn centred in
    // exactly this rectangle a few steps below.
    painter.fillRect(120, 140, 720, 110, awning);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A pixel size rather than a point size keeps the lettering 72 pixels high on any screen
    // density, so it fits the 110-pixel awning on every machine the gallery runs on.
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    // Text wider than 720 pixels is neither elided nor wrapped, so callers pass short signs;
    // seedSavedApplications, for one, cuts the merchant's name to its first four characters.
    painter.drawText(QRect(120, 140, 720, 110), Qt::AlignCenter, sign);
    // Two darker blocks on the façade; the first reaches down to y 580, the façade's bottom edge,
    // while the second stops at y 500.
    painter.fillRect(200, 300, 240, 280, QColor(96, 128, 150));
    painter.fillRect(520, 300, 240, 200, QColor(120, 160, 186));
    return image;
}

// The photo section as the work-order and application screens will embed it: one strip per
// document type, photographs taken earlier in their slots; an empty slot offers the camera and
// the photo library, a filled slot opens the viewer.
class PhotoHost : public ViewController, public PhotoOwnerDelegate
{
    Q_OBJECT

public:
    // The PhotoOwner receives this host as both of its constructor arguments; its questions about
    // files are answered by the delegate overrides below, which all work on m_names.
    PhotoHost() : m_photos(new PhotoOwner(this, this)) { setTitle(QStringLiteral("商户照片")); }

    // Null until viewDidLoad has run; the photo entries only read it after pushOnHome has put the
    // host on screen.
    MerPhotoView *section() const { return m_section; }

    // The owner asks whether a file belongs to this screen; only names in m_names count, which
    // starts with the two demo photographs and then follows every take and removal.
    bool photoOwnerListsFile(const QString &name) const override { return m_names.contains(name); }
    // A take records only the file name; the map of details that comes with it is not kept.
    void photoOwnerDidTakePhoto(const QString &name, const QVariantMap &) override { m_names << name; }
    // Removal never refuses; removeAll drops every copy of the name, so a name that was appended
    // twice disappears in one call.
    bool photoOwnerDidRemovePhoto(const QString &name) override
    {
        m_names.removeAll(name);
        return true;
    }

protected:
    // Builds the section from fixed data instead of the back end: three document types and two
    // photographs, both filed under type "1", so only the first strip holds pictures and its first
    // slot is the one the entries wait on.
    void viewDidLoad() override
    {
        const QList<QPair<QString, QString>> types = {
            {QStringLiteral("1"), QStringLiteral("门头照")},
            {QStringLiteral("2"), QStringLiteral("营业执照")},
            {QStringLiteral("3"), QStringLiteral("收银台照")},
        };
        QVariantList typeList;
        // Each type becomes a map with the documentTypeId and documentTypeName keys, the shape
        // setDocumentTypeList is given.
        for (const auto &type : types)
            typeList << QVariantMap {{QStringLiteral("documentTypeId"), type.first},
                                     {QStringLiteral("documentTypeName"), type.second}};
        QVariantList records;
        const QList<QPair<QString, QColor>> photos = {{QStringLiteral("便利店"), QColor(200, 64, 56)},
                                                      {QStringLiteral("水果店"), QColor(66, 140, 80)}};
        // k counts from 0 while the file names count from 1, giving gallery-shop1.jpg and
        // gallery-shop2.jpg.
        for (int k = 0; k < photos.size(); ++k) {
            const QString name = QStringLiteral("gallery-shop%1.jpg").arg(k + 1);
            // The JPEG at quality 80 is written into the documents folder each time the view
            // loads, replacing the file of an earlier entry or run; the entries' waits on the
            // first slot's image are what notice a file that is not there.
            shopPhoto(photos.at(k).first, photos.at(k).second).save(Paths::documentFile(name), "JPEG", 80);
            // The record carries the bare file name, the same name the picture was just saved
            // under through Paths::documentFile, and the type id "1" of the first document type.
            records << QVariantMap {{QStringLiteral("typeId"), QStringLiteral("1")}, {QStringLiteral("filePath"), name}};
            // Recording the name here lets photoOwnerListsFile accept the demo files as this
            // screen's own before any take happens.
            m_names << name;
        }
        m_section = MerPhotoView::merPhotoView(this);
        m_section->setDocumentTypeList(typeList);
        m_section->setMerPhotoList(records);
        // buildView runs after both lists are set, since the strips are built from the types and
        // records given just before.
        m_section->buildView();
    }

    // Observation is tied to visibility: it starts each time the host is about to appear,
    // including the return from the photo viewer.
    void viewWillAppear(bool) override { m_photos->startObserving(); }
    // Stops when the host is about to leave, which also happens when a slot pushes the photo
    // viewer over it.
    void viewWillDisappear(bool) override { m_photos->stopObserving(); }

    // Segues started from the slots, such as the one to the viewer registered under "PhotoHost" in
    // the table, are handed to the owner unchanged.
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override { m_photos->prepareForSegue(segue, sender); }

private:
    // Created in the constructor, so it exists before viewDidLoad and the appear and disappear
    // calls reach it.
    PhotoOwner *m_photos;
    MerPhotoView *m_section = nullptr;
    // File names the owner may treat as this screen's; filled in viewDidLoad and kept in step by
    // the delegate methods.
    QStringList m_names;
};

// A search screen's criteria box as the search screens will show it over their list.
class SearchHost : public ViewController, public DIYMessageGetBoxDelegate
{
    Q_OBJECT

public:
    // The title shows in the navigation bar when the host is pushed onto home.
    SearchHost() { setTitle(QStringLiteral("商户查询")); }
    // Delegate callback for the box's button; the picture needs nothing to happen on a tap, so it
    // is empty.
    void ClickBtnEvent() override { }

protected:
    void viewDidLoad() override
    {
        // Without autoFillBackground the host's background is not painted and whatever lies
        // beneath would show around the box.
        setAutoFillBackground(true);
        // The box takes the host's rect as it is at load time and is not laid out again
        // afterwards, since this host has no resizeEvent.
        auto *box = new DIYMessageGetBox(rect(), 3, this);
        box->setObjectName(QStringLiteral("searchBox"));
        box->setDelegate(this);
        // Each field is created without a parent and handed to the box, which places it.
        auto *name = new DIYTextField;
        name->setPlaceholderText(QStringLiteral("商户名称"));
        box->addTextFieldWithField(name, 1);
        auto *number = new DIYTextField;
        number->setPlaceholderText(QStringLiteral("商户编号"));
        box->addTextFieldWithField(number, 2);
        auto *state = new DIYSelectField;
        state->setTitle(QStringLiteral("全部"));
        // The select field shows the image named down_dark0 beside its title, as the search
        // screens' state fields do.
        state->setImage(Image::named(QStringLiteral("down_dark0")));
        box->addDIYSelectFieldWithField(state, 3);
        // BoxShow comes last, once all three fields have been added to the box.
        box->BoxShow();
    }
};

// The grey of the form screens behind a host's page or section.
void formBackground(QWidget *host)
{
    // Without autoFillBackground the palette's Window colour is never painted and the parent's
    // background shows through.
    host->setAutoFillBackground(true);
    // The palette is copied, changed and set back; only the Window role changes, so text and
    // button colours keep their defaults.
    QPalette p = host->palette();
    p.setColor(QPalette::Window, QColor(249, 249, 249));
    host->setPalette(p);
}

// A page of the perform screen as that screen will show it: the step's segment at the top, the
// page in the page area below, filled with the demo work order.
class TaskPageHost : public ViewController
{
    Q_OBJECT

public:
    // pageName picks both the segment's caption, through TaskPageDemo::stepName, and the page
    // TaskPageDemo::make builds; the table passes names such as "DefineView" and
    // "FaultFeedBackView".
    explicit TaskPageHost(const QString &pageName) : m_pageName(pageName)
    {
        setTitle(QStringLiteral("执行工单"));
    }

    // Null until viewDidLoad; showPage waits until it is non-null and visible before the entry
    // counts as ready.
    QWidget *page() const { return m_page; }

protected:
    void viewDidLoad() override
    {
        formBackground(this);
        // A control with a single segment, the step of this page, selected below so it draws as
        // the current step.
        auto *steps = new SegmentedControl({TaskPageDemo::stepName(m_pageName)}, this);
        // Fixed at (5, 10), 140 by 35, so it ends at y 45, above the page area that starts at y
        // 56.
        steps->setGeometry(5, 10, 140, 35);
        steps->setSelectedSegmentIndex(0);
        // The page is made with the frame as it stands at load; resizeEvent keeps it matched to
        // the host afterwards. At 768 × 1024 the frame would be 768 wide and 883 high from y 56.
        m_page = TaskPageDemo::make(m_pageName, this, pageFrame());
    }

    // A resize can arrive before viewDidLoad has made the page, hence the null check before
    // setting its geometry.
    void resizeEvent(QResizeEvent *event) override
    {
        ViewController::resizeEvent(event);
        // Only the page follows the size; the segment control keeps its fixed place.
        if (m_page)
            m_page->setGeometry(pageFrame());
    }

    // Under the steps, above the room the screen keeps for its next and submit buttons.
    QRect pageFrame() const { return QRect(0, 56, width(), height() - 141); }

private:
    // Kept for viewDidLoad, which runs after construction.
    QString m_pageName;
    // Stays null until viewDidLoad, which resizeEvent and page() both allow for.
    QWidget *m_page = nullptr;
};

// A section of the collection form as the form will hold it: the form's section bar above (the
// section's segment chosen), its button below, the section between.
class MerSectionHost : public ViewController
{
    Q_OBJECT

public:
    // segment is the index (0 to 3) of the four sections to highlight and also picks the button's
    // title; make builds the section widget, receiving this host as its parent.
    MerSectionHost(int segment, std::function<QWidget *(ViewController *host)> make)
        : m_segment(segment), m_make(std::move(make))
    {
        // The title shows in the navigation bar once the host is pushed onto home.
        setTitle(QStringLiteral("商户信息采集"));
    }

    QWidget *sectionView() const { return m_sectionView; }

protected:
    void viewDidLoad() override
    {
        formBackground(this);
        // The four section names in the form's order; the entries pass 0 for the base information,
        // 1 for the application and 3 for the terminal section.
        auto *sections = new SegmentedControl(
            {QStringLiteral("基本信息"), QStringLiteral("申请信息"), QStringLiteral("影像资料"), QStringLiteral("终端信息")}, this);
        // All four segments share 560 pixels at a fixed place near the top-left corner.
        sections->setGeometry(5, 5, 560, 35);
        // The control is only highlighted here; nothing connects it, so tapping another segment
        // does not swap the section.
        sections->setSelectedSegmentIndex(m_segment);
        // Index 3, the last section, gets "保存"; every other index gets "下一步".
        m_next = new QPushButton(m_segment == 3 ? QStringLiteral("保存") : QStringLiteral("下一步"), this);
        m_next->setStyleSheet(QStringLiteral("QPushButton { background: rgb(82, 123, 201); color: white; border: none;"
                                             " border-radius: 6px; font-size: 18px; }"));
        // The section is made after the segments and button, so the button exists by the time
        // layoutParts runs.
        m_sectionView = m_make(this);
        // Shown explicitly because a Qt child widget created after its parent is already visible
        // stays hidden until show is called.
        m_sectionView->show();
        // A resize that arrived before this point found no section and returned early, so the
        // first layout happens here.
        layoutParts();
    }

    void resizeEvent(QResizeEvent *event) override
    {
        // The base class handles the resize first, then the parts are placed for the new size.
        ViewController::resizeEvent(event);
        layoutParts();
    }

private:
    void layoutParts()
    {
        // Guards resizes that come before viewDidLoad; m_next is set before m_sectionView, so a
        // non-null section also means the button exists.
        if (!m_sectionView)
            return;
        // MerBaseView::frameIn gives the section rectangle for this host size, and every section
        // kind the entries make is placed with it.
        m_sectionView->setGeometry(MerBaseView::frameIn(size()));
        // The button is 50 high with 20 pixels on each side and its bottom 15 above the host's; at
        // a width of 768 it is 728 wide starting at x 20.
        m_next->setGeometry(20, height() - 65, width() - 40, 50);
    }

    // Read in viewDidLoad for both the highlighted segment and the button's title.
    int m_segment;
    // Called once, in viewDidLoad; the widget it returns becomes m_sectionView.
    std::function<QWidget *(ViewController *host)> m_make;
    QWidget *m_sectionView = nullptr;
    QPushButton *m_next = nullptr;
};

// The base-information section in position mode at the demo position (the sandbox's geocoder
// answers for it) with a merchant's name typed in.
class MerBaseHost : public MerSectionHost
{
    Q_OBJECT

public:
    // Segment 0: the base-information section, built by the lambda below.
    MerBaseHost()
        : MerSectionHost(0, [](ViewController *host) {
              // The section is created with the host passed to the maker, so it lives in the host.
              MerBaseView *section = MerBaseView::merBaseView(host);
              // The position comes from a scripted source moved to one fixed coordinate, so the
              // section's location lookup gets the same point on every run.
              auto *source = new ScriptedPositionSource;
              source->moveTo(QGeoCoordinate(39.90872, 116.39750));
              // The LocationManager is made with the scripted source and a null second argument
              // before position mode is switched on.
              section->setLocationManager(new LocationManager(source, nullptr));
              // The base section's starting values, given the demo user's display name.
              section->setValues(CollectFields::initialValues(CollectSection::Base, QStringLiteral("张伟")));
              section->textField(QStringLiteral("merNameField"))->setText(QStringLiteral("北京华联便利店有限公司"));
              section->textField(QStringLiteral("merIntroField"))->setText(QStringLiteral("华联便利"));
              // Position mode is switched on last, after the values and names are in; merBase then
              // waits until the lookup has filled the area, road and county list.
              section->setIsLocation(true);
              return section;
          })
    {
    }

    // The static_cast holds because the constructor's maker always returns a MerBaseView; the
    // result is null before viewDidLoad.
    MerBaseView *section() const { return static_cast<MerBaseView *>(sectionView()); }
};

// A merchant's signature on the pad, drawn with the mouse through the turned screen: a few
// flowing strokes and an underline, each a chain of cubic curves in the surface's coordinates.
bool signOnPad(merchantSignViewController *pad)
{
    using Curve = std::array<QPointF, 4>;
    // Each inner list is one stroke and each Curve the four control points of a cubic Bézier;
    // inside a stroke each curve starts where the last ended (360,365 for instance), so the stroke
    // is one continuous drag. The fourth stroke, a single curve from x 285 to 830, is the
    // underline.
    const QList<QList<Curve>> strokes = {
        {{QPointF(300, 300), QPointF(380, 250), QPointF(430, 300), QPointF(360, 365)},
         {QPointF(360, 365), QPointF(315, 405), QPointF(420, 425), QPointF(470, 380)}},
        {{QPointF(480, 310), QPointF(520, 230), QPointF(560, 430), QPointF(600, 330)},
         {QPointF(600, 330), QPointF(620, 285), QPointF(655, 300), QPointF(660, 365)}},
        {{QPointF(690, 320), QPointF(705, 250), QPointF(745, 262), QPointF(735, 340)},
         {QPointF(735, 340), QPointF(728, 400), QPointF(785, 392), QPointF(805, 335)}},
        {{QPointF(285, 455), QPointF(450, 432), QPointF(650, 475), QPointF(830, 432)}},
    };
    // Mouse events go to the stage widget; without one nothing can be drawn, so the signature
    // fails at once.
    QWidget *stage = pad->stage();
    if (!stage)
        return false;
    for (const QList<Curve> &stroke : strokes) {
        // Press at the first control point of the stroke's first curve, mapped from the surface's
        // coordinates to the stage's through the pad's turn.
        QTest::mousePress(stage, Qt::LeftButton, {}, pad->mapFromContent(stroke.first()[0]));
        // Remembers the last mapped point so the release happens where the drag ended, not where
        // it began.
        QPoint last;
        for (const Curve &c : stroke) {
            // 24 samples per curve, t from 1/24 to 1; t = 0 is skipped because it is either the
            // press point or the end of the previous curve. A two-curve stroke therefore sends 48
            // moves.
            for (int i = 1; i <= 24; ++i) {
                const qreal t = i / 24.0;
                const qreal u = 1 - t;
                // Bernstein form of the cubic: at t = 1 it gives c[3] exactly; at t = 0.5 the
                // weights are 1/8, 3/8, 3/8 and 1/8.
                const QPointF p = u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
                // Each sample is mapped through the turned surface before it is sent, just as the
                // press point was.
                last = pad->mapFromContent(p);
                QTest::mouseMove(stage, last);
            }
        }
        // Release at the final sample, ending the stroke before the next press.
        QTest::mouseRelease(stage, Qt::LeftButton, {}, last);
    }
    // Succeeds only when the view recorded one stroke per press and release, four here; a stroke
    // lost or split in two fails the entry.
    return pad->merSignView()->strokes().size() == strokes.size();
}

using Gallery::Context;

// A failed push has already set its error through pushOnHome, so only the wait adds its own
// message; the && keeps the wait from running after a failed push.
bool showPage(Context &context, TaskPageHost *host)
{
    return context.pushOnHome(host)
        && (Context::waitFor([host] { return host->page() && host->page()->isVisible(); })
            || context.fail(QStringLiteral("the page did not show")));
}

HomeViewController *home(Context &context)
{
    // Null when toHome fails, with the reason already set on the context.
    return context.toHome() ? context.shownAs<HomeViewController>() : nullptr;
}

// Opens the drawer and waits until it has slid in.
HomeViewController *homeWithDrawer(Context &context)
{
    // Gets home through toHome, so the drawer is always opened from a fresh launch.
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // Calling leftView starts the drawer opening; its result is not used.
    screen->leftView();
    // Open means the slide has finished and the main view has moved right by exactly DrawerWidth;
    // checking only the position would also accept a drawer still passing through on its way.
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
    // Each drawer entry starts from a fresh home with the drawer open.
    HomeViewController *screen = homeWithDrawer(context);
    if (!screen)
        return false;
    // The entry is found by object name inside leftview and tapped; a name that is not there
    // reaches UiTest::tap unchanged.
    UiTest::tap(UiTest::find<QAbstractButton>(screen->leftview(), QString::fromLatin1(entry)));
    // shownAs waits up to its default 10 seconds for a T on top; anything else on top counts as
    // opening nothing.
    return context.shownAs<T>() || context.fail(QStringLiteral("the drawer's %1 opened nothing").arg(entry));
}

// The picture has arrived and the loading overlay is gone.
template<typename T> bool pictureLoaded(Context &context, T *screen)
{
    // A null screen counts as no picture; the picture is waited for first and the overlay only
    // after it.
    if (!screen || !Context::waitFor([screen] { return !screen->image().isNull(); }))
        return context.fail(QStringLiteral("no picture from the picture service"));
    // The overlay check runs second, so a screen that shows its picture under a still fading
    // overlay is not pictured yet.
    return Context::waitFor([] { return !UiTest::hudShowing(); })
        || context.fail(QStringLiteral("the loading overlay stays"));
}

bool openList(Context &context, const char *field, const char *list)
{
    // Every list entry starts from a first start, so the sign-in screen has its organisation list
    // before the field is tapped.
    if (!context.toSignIn())
        return false;
    auto *login = context.shownAs<LoginViewController>();
    // field and list are object names on the sign-in screen; the list is searched under that
    // screen after the tap.
    UiTest::tap(UiTest::find<DIYSelectField>(login, QString::fromLatin1(field)));
    auto *view = UiTest::find<DIYSelectView>(login, QString::fromLatin1(list));
    // The list must both exist and be visible; a list that exists but stays hidden fails the
    // entry.
    return (view && view->isVisible()) || context.fail(QStringLiteral("%1 opened no list").arg(field));
}

// The temporary work order of a demo merchant as the merchant detail opens it, both first answers
// in and the loading overlay gone.
CreateTemporaryTaskViewController *temporaryTask(Context &context)
{
    // The work-order scenes are registered only after home is reached, and only when missing.
    if (!context.toHome())
        return nullptr;
    // Each entry starts with the shell's scenes only.
    if (!Storyboard::hasScene(QStringLiteral("MerchantSearch"), QStringLiteral("CreateTemporaryTask")))
        registerWorkOrderScenes();
    // TemporaryTaskDemo::open is handed home's navigation controller and returns the screen its
    // segue opened, or null.
    CreateTemporaryTaskViewController *screen
        = TemporaryTaskDemo::open(context.shownAs<HomeViewController>()->navigationController());
    if (!screen) {
        context.fail(QStringLiteral("the merchant detail's segue opened nothing"));
        return nullptr;
    }
    // Loaded means isLoaded is true and no overlay shows over this screen; both first answers have
    // to be in.
    if (!Context::waitFor([screen] { return screen->isLoaded() && !UiTest::hudShowing(screen); })) {
        context.fail(QStringLiteral("the merchant and the business types did not load"));
        return nullptr;
    }
    return screen;
}

// Filled as on site: the second sub-branch with one of its terminals, urgent, a remark.
CreateTemporaryTaskViewController *filledTemporaryTask(Context &context)
{
    // Starts from a fresh, loaded temporary work order each time.
    CreateTemporaryTaskViewController *screen = temporaryTask(context);
    if (!screen)
        return nullptr;
    TemporaryTaskForm *form = screen->form();
    // Three lists in turn (sub-branch, terminal, urgency), each set to row 1, the second entry;
    // the && chain stops at the first list that does not open or choose.
    const bool chosen = UiTest::chooseRow(
                            TemporaryTaskDemo::openList(screen, form->subbranchNameSelectField(), QStringLiteral("subbranchNameSelectView")), 1)
        && UiTest::chooseRow(
            TemporaryTaskDemo::openList(screen, form->terminalCodeSelectField(), QStringLiteral("terminalCodeSelectView")), 1)
        && UiTest::chooseRow(
            TemporaryTaskDemo::openList(screen, form->urgencyDegreeSelectField(), QStringLiteral("urgencyDegreeSelectView")), 1);
    if (!chosen) {
        context.fail(QStringLiteral("the form's lists did not choose"));
        return nullptr;
    }
    // The remark is set directly through setPlainText, without key events.
    form->taskRemarkTextView()->setPlainText(QStringLiteral("收银台刷卡机无法联网，商户要求今天下午上门检修。"));
    return screen;
}

// The photo page with photographs of the shop front (two) and of the terminal (one), taken
// through the page's own slots from the photo library.
CreateTemporaryTaskViewController *temporaryTaskWithPhotos(Context &context)
{
    // The photo page is reached only from a filled form, since the submit below moves the form on
    // to its photographs.
    CreateTemporaryTaskViewController *screen = filledTemporaryTask(context);
    if (!screen)
        return nullptr;
    // Tapping submit on the filled form leads to the photo page, one strip per document type.
    UiTest::tap(screen->submitBtn());
    // Three strips must be present and the overlay gone before any slot is tapped.
    if (!Context::waitFor([screen] {
            return screen->photoView()->photoViews().size() == 3 && !UiTest::hudShowing(screen);
        })) {
        context.fail(QStringLiteral("the photo page did not load"));
        return nullptr;
    }
    // A scripted camera is installed as the picker source so that taking a photograph opens no
    // real camera.
    auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(camera);
    // Slot groups 0, 0 and 2: two photographs in the first document type's strip and one in the
    // third; the chain stops at the first take that fails.
    const bool taken = TemporaryTaskDemo::takePhoto(screen, 0, *camera, shopPhoto(QStringLiteral("华联便利"), QColor(200, 64, 56)))
        && TemporaryTaskDemo::takePhoto(screen, 0, *camera, shopPhoto(QStringLiteral("知春路店"), QColor(52, 110, 170)))
        && TemporaryTaskDemo::takePhoto(screen, 2, *camera, shopPhoto(QStringLiteral("收银台"), QColor(66, 140, 80)));
    // The source is cleared whether the takes succeeded or not, so later entries start with no
    // scripted camera.
    ImagePicker::setSource(nullptr);
    if (!taken) {
        context.fail(QStringLiteral("the photographs were not taken"));
        return nullptr;
    }
    return screen;
}

// The merchant search from its home tile, its box shown.
MerchantViewController *openMerchantSearch(Context &context)
{
    // Checks for a work-order scene before registering, so repeated entries do not register twice.
    if (!Storyboard::hasScene(QStringLiteral("MerchantSearch"), QStringLiteral("CreateTemporaryTask")))
        registerWorkOrderScenes();
    // The merchant scenes are checked and registered the same way, after the work-order ones.
    if (!Storyboard::hasScene(QStringLiteral("MerchantSearch"), QStringLiteral("MerchantSearchNavi")))
        registerMerchantScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // The tile with tag 101 is expected to open the merchant search, which the shownAs check right
    // after verifies.
    UiTest::tap(screen->tileWithTag(101));
    auto *search = context.shownAs<MerchantViewController>();
    // The search counts as open only when its box is visible.
    if (!search || !Context::waitFor([search] { return search->msgBox()->isVisible(); })) {
        context.fail(QStringLiteral("the merchant tile opened no search box"));
        return nullptr;
    }
    return search;
}

// The merchants of 张伟's organisation: the search with an empty box.
MerchantViewController *searchedMerchants(Context &context)
{
    MerchantViewController *search = openMerchantSearch(context);
    if (!search)
        return nullptr;
    // The query button is pressed with every criterion empty, so the search lists all the
    // organisation's merchants.
    UiTest::tap(UiTest::find<QPushButton>(search->msgBox(), QStringLiteral("queryButton")));
    // Three things must hold: rows have come, the box has hidden itself, and the overlay over the
    // search is gone.
    if (!Context::waitFor([search] {
            return !search->merchantListArr().isEmpty() && search->msgBox()->isHidden() && !UiTest::hudShowing(search);
        })) {
        context.fail(QStringLiteral("the merchant search found nothing"));
        return nullptr;
    }
    return search;
}

// The detail of the found merchant named merchantId, its branches loaded.
MerchantDetailViewController *merchantDetail(Context &context, const QString &merchantId)
{
    MerchantViewController *search = searchedMerchants(context);
    if (!search)
        return nullptr;
    // The rows are copied once, so the loop below reads a fixed list.
    const QVariantList rows = search->merchantListArr();
    int row = 0;
    // Linear scan for the first row whose merchantId equals the one asked for.
    while (row < rows.size() && rows.at(row).toMap().value(QStringLiteral("merchantId")) != merchantId)
        ++row;
    QListView *table = search->tableView();
    // The tap goes to the centre of that row's visual rectangle in the viewport's coordinates, as
    // a finger would land.
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());
    auto *detail = context.shownAs<MerchantDetailViewController>();
    // The detail counts as loaded when it has at least one branch and no overlay is showing.
    if (!detail || !Context::waitFor([detail] { return !detail->subbranchListArr().isEmpty() && !UiTest::hudShowing(detail); })) {
        context.fail(QStringLiteral("the merchant detail did not load its branches"));
        return nullptr;
    }
    return detail;
}

// Branch row of merchantId's detail, opened.
BranchDetailsViewController *branchOf(Context &context, const QString &merchantId, int row)
{
    // Each call opens the detail afresh from home.
    MerchantDetailViewController *detail = merchantDetail(context, merchantId);
    if (!detail)
        return nullptr;
    QListView *table = detail->tableView();
    // The branch table sits inside a scroll area; ensureWidgetVisible scrolls it into view so the
    // tap lands on a visible row.
    detail->backScrollView()->ensureWidgetVisible(table);
    // branchRowRect gives the row's rectangle in the table's viewport, and the tap goes to its
    // centre.
    UiTest::tapAt(table->viewport(), detail->branchRowRect(row).center());
    auto *branch = context.shownAs<BranchDetailsViewController>();
    // A null result carries this message, but the function still returns the null branch.
    if (!branch)
        context.fail(QStringLiteral("the branch row opened nothing"));
    return branch;
}

// The branch of 北京王府井百货大楼 with fifteen terminals, the page scrolled to them.
bool branchDetail(Context &context)
{
    // Merchant M110005, first branch row.
    BranchDetailsViewController *branch = branchOf(context, QStringLiteral("M110005"), 0);
    if (!branch)
        return false;
    // Scrolling to the maximum shows the bottom of the page, where the terminals are listed.
    QScrollBar *bar = branch->branchScrollView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    return true;
}

// The change of material of branch row of merchantId's detail, pre-filled, its region lists in.
ChangeMaterialViewController *openChangeMaterial(Context &context, const QString &merchantId, int row)
{
    // Every change of material is opened from a freshly opened branch.
    if (!branchOf(context, merchantId, row))
        return nullptr;
    // The button is found by object name anywhere in the window, not only in the branch screen.
    UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("Changebutton")));
    auto *change = context.shownAs<ChangeMaterialViewController>();
    // A non-empty title on the area field means the region lists have arrived and been applied.
    if (!change
        || !Context::waitFor([change] { return !change->areaselectfield()->title().isEmpty(); })) {
        context.fail(QStringLiteral("the change of material did not get its regions"));
        return nullptr;
    }
    return change;
}

// The change of material of 北京华联便利店's 知春路店, pre-filled, its region lists in, and the
// telephone and street typed.
bool changeMaterial(Context &context)
{
    // Merchant M110001, branch row 1, the second branch.
    ChangeMaterialViewController *change = openChangeMaterial(context, QStringLiteral("M110001"), 1);
    if (!change)
        return false;
    // Texts are set directly with setText, without key events.
    change->textField(QStringLiteral("contactTellfield"))->setText(QStringLiteral("010-62510003"));
    change->textField(QStringLiteral("roadfield"))->setText(QStringLiteral("知春路"));
    change->textField(QStringLiteral("houseNumberField"))->setText(QStringLiteral("49号"));
    return true;
}

// A camera that shows a terminal's label and reads nothing from it, for the reader's picture.
class LabelCamera : public BarcodeFrameSource
{
public:
    // Always available, so the reader opens its camera view rather than refusing.
    bool isAvailable() const override { return true; }
    // The frame and failure callbacks are ignored, so no frame is ever delivered and the reader
    // shows the picture without reading anything.
    QWidget *start(QWidget *parent, Frames, Failed) override
    {
        // The label is made a child of the parent widget, so Qt deletes it along with that parent.
        auto *view = new QLabel(parent);
        // A 640×480 dark frame with a light label card of 340 by 180 in its middle.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(58, 62, 66));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(236, 236, 230));
        painter.setPen(Qt::NoPen);
        // Rounded card from (150,150) to (490,330) with 8-pixel corners.
        painter.drawRoundedRect(QRectF(150, 150, 340, 180), 8, 8);
        painter.setPen(QColor(40, 40, 40));
        QFont font = painter.font();
        font.setPixelSize(20);
        painter.setFont(font);
        // The serial number line at the top of the card, left-aligned in a 300-wide box.
        painter.drawText(QRectF(170, 165, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("S/N: PX58A2107799"));
        // Bars from x 170 while x stays under 470: the step cycles 2, 3, 4 pixels (i % 3 + 2) and
        // the width alternates 1 and 2 (i % 2 + 1). The first three bars stand at x 170 (width 1),
        // 172 (width 2) and 175 (width 1), the next at 179.
        for (int x = 170, i = 0; x < 470; x += (i % 3) + 2, ++i)
            painter.fillRect(QRectF(x, 210, (i % 2) + 1, 90), QColor(30, 30, 30));
        // The painter is ended before the image is turned into a pixmap, so the painting is
        // complete when it is converted.
        painter.end();
        view->setPixmap(QPixmap::fromImage(picture));
        // Centred in a black background, so the frame appears letterboxed when the label is bigger
        // than 640×480.
        view->setAlignment(Qt::AlignCenter);
        view->setAutoFillBackground(true);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, Qt::black);
        view->setPalette(palette);
        return view;
    }
    // Nothing to release; the label belongs to its parent.
    void stop(QWidget *) override { }
};

// The other applications of 北京华联便利店, after the check.
MoreAppViewController *merchantApps(Context &context)
{
    // The other applications are always opened from merchant M110001's detail.
    MerchantDetailViewController *detail = merchantDetail(context, QStringLiteral("M110001"));
    if (!detail)
        return nullptr;
    // The more-applications button of the detail opens the list checked just below.
    UiTest::tap(detail->searchMoreAppBtn());
    auto *apps = context.shownAs<MoreAppViewController>();
    // Loaded means at least one application row and no overlay over this screen.
    if (!apps || !Context::waitFor([apps] { return !apps->appListArr().isEmpty() && !UiTest::hudShowing(apps); })) {
        context.fail(QStringLiteral("the other applications did not load"));
        return nullptr;
    }
    return apps;
}

// The terminal-management requests from their home tile: today's requests of 张伟 listed.
TMSUpdateViewController *openTMS(Context &context)
{
    // Both scene sets are checked before registration, so repeated entries do not register them
    // twice.
    if (!Storyboard::hasScene(QStringLiteral("MerchantSearch"), QStringLiteral("CreateTemporaryTask")))
        registerWorkOrderScenes();
    if (!Storyboard::hasScene(QStringLiteral("TMSUpdate"), QStringLiteral("TMSUpdateNavi")))
        registerMerchantScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // The TMS tile on home opens the list of requests.
    UiTest::tap(screen->TMSBtn());
    auto *list = context.shownAs<TMSUpdateViewController>();
    // The list counts as loaded once it has at least one request and no overlay is showing.
    if (!list || !Context::waitFor([list] { return !list->TMSArr().isEmpty() && !UiTest::hudShowing(list); })) {
        context.fail(QStringLiteral("the TMS tile listed no requests"));
        return nullptr;
    }
    return list;
}

// A new TMS request, opened by 新增 of the TMS list.
AddTMSViewController *newTMSRequest(Context &context)
{
    TMSUpdateViewController *list = openTMS(context);
    if (!list)
        return nullptr;
    // The create button is found by object name inside the list screen.
    UiTest::tap(UiTest::find<QPushButton>(list, QStringLiteral("createBtn")));
    auto *screen = context.shownAs<AddTMSViewController>();
    // On failure this sets the reason and returns the null screen.
    if (!screen)
        context.fail(QStringLiteral("新增 opened nothing"));
    return screen;
}

// The work-order search from its home tile, its groups loaded and the box on the demo's month.
TaskSearchViewController *openSearch(Context &context)
{
    // Registers the work-order scenes on every call, without the hasScene check the merchant
    // functions use.
    registerWorkOrderScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    UiTest::tap(screen->taskSearchBtn());
    auto *search = context.shownAs<TaskSearchViewController>();
    if (!search) {
        context.fail(QStringLiteral("the home tile opened no search"));
        return nullptr;
    }
    // The groups have to arrive before the demo month can be chosen; either failing gives the same
    // message.
    if (!TaskSearchDriver::waitForGroups(search) || !TaskSearchDriver::chooseDemoMonth(search)) {
        context.fail(QStringLiteral("the search box took no groups or dates"));
        return nullptr;
    }
    return search;
}

// The search for every state in the demo's month, its rows shown.
TaskSearchViewController *searched(Context &context)
{
    TaskSearchViewController *search = openSearch(context);
    if (!search)
        return nullptr;
    // Chooses the entry "全部" in the state list, so the search covers every state.
    if (!TaskSearchDriver::choose(search, search->taskStatusSelectField(), QStringLiteral("全部"))) {
        context.fail(QStringLiteral("the state list did not choose"));
        return nullptr;
    }
    // The search is started through the driver; its outcome is judged by the wait that follows.
    TaskSearchDriver::search(search);
    // Rows must have come and no overlay be showing anywhere.
    if (!Context::waitFor(
            [search] { return !search->taskListArr().isEmpty() && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("the search found nothing"));
        return nullptr;
    }
    return search;
}

// The detail of a work order another member holds, still to do: it offers the receive.
bool searchedDetail(Context &context)
{
    TaskSearchViewController *search = searched(context);
    if (!search)
        return false;
    const QVariantList rows = search->taskListArr();
    // row stays -1 until a row with id 30013 is found; the loop condition stops the scan at the
    // first match.
    int row = -1;
    for (int r = 0; r < rows.size() && row < 0; ++r)
        if (rows.at(r).toMap().value(QStringLiteral("id")) == QStringLiteral("30013"))
            row = r;
    if (row < 0)
        return context.fail(QStringLiteral("the search did not find 30013"));
    QListView *table = search->tableView();
    // Scrolls first, because the row may lie below the visible part of the list; visualRect is
    // read only after scrolling.
    table->scrollTo(table->model()->index(row, 0));
    // Taps 60 right and 29 down from the row's top-left corner rather than at its centre.
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).topLeft() + QPoint(60, 29));
    auto *detail = context.shownAs<TaskDetailViewController>();
    // The detail counts as loaded once its first value view holds text and no overlay shows.
    return (detail && Context::waitFor([detail] {
               return !detail->valueView(0)->toPlainText().isEmpty() && !UiTest::hudShowing();
           }))
        || context.fail(QStringLiteral("the detail did not load"));
}

// The returned work orders from their home tile, the first one checked.
bool returnedList(Context &context)
{
    // Registered on every call, like openSearch.
    registerWorkOrderScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return false;
    // The returned-orders tile on home opens the list.
    UiTest::tap(screen->taskBackBtn());
    auto *list = context.shownAs<TaskReturnViewController>();
    if (!list || !Context::waitFor([list] {
            return !list->taskListArr().isEmpty() && !UiTest::hudShowing();
        }))
        return context.fail(QStringLiteral("the returned work orders did not load"));
    // Taps the centre of row 0's select button, in viewport coordinates.
    UiTest::tapAt(list->tableView()->viewport(), list->selectBtnRect(0).center());
    // value(0) gives 0 on an empty list, so an empty selection fails the same way as an unticked
    // row.
    return list->selectArr().value(0) == 1 || context.fail(QStringLiteral("the check box did not tick"));
}

// The returned applications from their home tile, the first one ticked.
TreatyReturnViewController *returnedApplicationList(Context &context)
{
    // The application scenes are registered before home is reached, on every call.
    registerMerchantApplicationScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // The returned-applications tile on home opens the list.
    UiTest::tap(screen->treatyBackBtn());
    auto *list = context.shownAs<TreatyReturnViewController>();
    // Loaded means at least one returned application and no overlay anywhere.
    if (!list || !Context::waitFor([list] { return !list->returnTreatyArr().isEmpty() && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("the returned applications did not load"));
        return nullptr;
    }
    return list;
}

bool returnedApplications(Context &context)
{
    TreatyReturnViewController *list = returnedApplicationList(context);
    if (!list)
        return false;
    // Taps the centre of row 0's tick box.
    UiTest::tapAt(list->tableView()->viewport(), list->checkBtnRect(0).center());
    // Only a value of 1 for the first row counts as ticked.
    return list->selectArr().value(0) == 1 || context.fail(QStringLiteral("the tick box did not tick"));
}

// The demo's first returned application reopened in the collection form, at its last section,
// whose button sends it back.
bool returnedApplicationForm(Context &context, int row = 0)
{
    // Each call reopens the list from home.
    TreatyReturnViewController *list = returnedApplicationList(context);
    if (!list)
        return false;
    RowTable *table = list->tableView();
    // Tapping the row's centre, away from its tick box, reopens the application in the collection
    // form.
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());
    auto *form = context.shownAs<CollectViewController>();
    // The form is ready when its segments and base view exist and neither the base section's
    // overlay nor the form's own is showing.
    if (!form || !Context::waitFor([form] {
            return form->segmentedControl() && form->baseView() && !form->baseView()->waitHud()->isShowing()
                && !form->waitHud()->isShowing();
        }))
        return context.fail(QStringLiteral("the returned application did not open in the form"));
    SegmentedControl *segments = form->segmentedControl();
    // The last segment's index is one less than the count, so the tap adapts to however many
    // sections the template gives.
    const int last = segments->numberOfSegments() - 1;
    UiTest::tapAt(segments, segments->segmentRect(last).center());
    // The button's title changing to "协议上传" confirms the last section of a returned application is
    // on screen.
    return (Context::waitFor([form] { return form->submitBtn()->text() == QStringLiteral("协议上传"); }))
        || context.fail(QStringLiteral("the form's last section does not send the application back"));
}

// The demo's second returned application, sent without its deposit number (its reason asks for
// it), sent back as it came: the form names the empty required field and opens its section.
bool returnedApplicationIncomplete(Context &context)
{
    // Row 1, the second returned application, is the one sent without its deposit number.
    if (!returnedApplicationForm(context, 1))
        return false;
    // Looked up again because returnedApplicationForm returns only success or failure, not the
    // form.
    auto *form = context.shownAs<CollectViewController>();
    if (!form)
        return context.fail(QStringLiteral("the form is not on top"));
    UiTest::tap(form->submitBtn());
    // Waits up to 3 seconds for an overlay whose text ends with "不能上传".
    return Context::waitFor([form] { return form->waitHud()->labelText().endsWith(QStringLiteral("不能上传")); }, 3000)
        || context.fail(QStringLiteral("the form sent an incomplete application"));
}

// The demo's first returned application whose corrected text the back end took before its
// photographs went: reopened, it shows the text as taken, read-only.
bool returnedApplicationLocked(Context &context)
{
    TreatyReturnViewController *list = returnedApplicationList(context);
    if (!list)
        return false;
    // The protocol id of the first returned row names the journal that the form reads when this
    // application is opened.
    const QString protocolId = ReturnedTreaty::protocolIdOf(list->returnTreatyArr().value(0).toMap());
    SubmissionRecord record;
    // Stage Accepted with a text path and a record id: the text counted as taken, the photographs
    // not yet sent.
    record.stage = SubmissionRecord::Stage::Accepted;
    record.textPath = QStringLiteral("/businessManage/updateMerchantInfo");
    record.recordId = QStringLiteral("GALLERY-UPLOAD");
    // The journal file comes from TreatyResend::journalPath for this protocol id.
    FileSubmissionJournal journal(TreatyResend::journalPath(protocolId));
    RowTable *table = list->tableView();
    // Written before the row is tapped, so the journal is already there when the form opens the
    // application.
    if (!journal.write(record))
        return context.fail(QStringLiteral("the journal could not be written"));
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
    auto *form = context.shownAs<CollectViewController>();
    // Only the base section's overlay has to be gone here; the form's own overlay may still show
    // the locked text.
    if (!form || !Context::waitFor([form] { return form->baseView() && !form->baseView()->waitHud()->isShowing(); }))
        return context.fail(QStringLiteral("the returned application did not open in the form"));
    // Waits up to 3 seconds for the locked text; the result is not used, since the entry's outcome
    // rests on the draft check below.
    UiTest::waitForHudText(ApplicationDraft::LockedText, 3000, form);
    // Fails both when the form has no draft and when the draft is not locked.
    return (form->draft() && form->draft()->isLocked()) || context.fail(QStringLiteral("the form is not locked"));
}

// The progress search from its home tile, its box on the date it opens with.
ScheduleViewController *openScheduleSearch(Context &context)
{
    // The application scenes are registered before home is reached, on every call.
    registerMerchantApplicationScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // The progress tile opens the search with its box shown.
    UiTest::tap(screen->progressSearchBtn());
    auto *search = context.shownAs<ScheduleViewController>();
    // Both a box and its visibility are needed, since msgBox may still be null when the screen
    // first shows.
    if (!search || !Context::waitFor([search] { return search->msgBox() && search->msgBox()->isVisible(); })) {
        context.fail(QStringLiteral("the home tile opened no progress search"));
        return nullptr;
    }
    return search;
}

// The demo's applications of 北京分公司 found since February 2025, their rows shown.
ScheduleViewController *scheduleSearched(Context &context)
{
    ScheduleViewController *search = openScheduleSearch(context);
    if (!search)
        return nullptr;
    // Tapping the start field opens the date picker.
    UiTest::tap(search->startTextField());
    if (!Context::waitFor([search] { return search->datePicker() && search->datePicker()->isVisible(); })) {
        context.fail(QStringLiteral("the date field opened no picker"));
        return nullptr;
    }
    // The date is set on the picker directly, at noon of the day chosen.
    search->datePicker()->setDate(QDateTime(QDate(2025, 2, 1), QTime(12, 0)));
    // A tap at (20,20) on the background view closes the picker so the box's button can take the
    // tap that follows.
    UiTest::tapAt(search->backGroundView(), QPoint(20, 20));
    UiTest::tap(search->msgBox()->button());
    // At least four rows and no overlay; fewer rows fail the entry as if nothing had been found.
    if (!Context::waitFor([search] { return search->merchantArray().size() >= 4 && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("the progress search found nothing"));
        return nullptr;
    }
    return search;
}

// The progress of the demo's first application (3 of 4 terminals), opened from its row.
ScheduleInfoViewController *scheduleProgress(Context &context)
{
    ScheduleViewController *search = scheduleSearched(context);
    if (!search)
        return nullptr;
    RowTable *table = search->tableView();
    // Taps the centre of the first row, which opens the progress of the first application.
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
    auto *detail = context.shownAs<ScheduleInfoViewController>();
    // The progress counts as loaded once its commerce table has rows.
    if (!detail || !Context::waitFor([detail] { return detail->commertable()->model()->rowCount() > 0; })) {
        context.fail(QStringLiteral("the progress did not load"));
        return nullptr;
    }
    // The lists lay their rows out from the event loop.
    Context::settle();
    // The settle runs before returning, so callers that tap on the detail find the rows already
    // laid out.
    return detail;
}

// Applications kept on this tablet, as the collection form leaves them: one a day over a week, one
// of them incomplete, one whose photographs are still to go. Those at the indexes photographed
// have a shop front taken.
bool seedSavedApplications(Context &context, const QList<int> &photographed = {})
{
    // The store's file is removed first, so the list holds exactly the five applications below and
    // no leftovers from earlier entries.
    QFile::remove(ApplicationStore::filePath());
    struct Saved
    {
        const char16_t *merName;
        const char16_t *people;
        TreatyStatus status;
    };
    // Five applications, one per status, in the order the list will show; index 1 is the
    // incomplete one and index 2 the one whose photographs still wait.
    const QList<Saved> saved {
        {u"北京华联便利店（中关村店）", u"王建国", TreatyStatus::Untreated},
        {u"鲜果时光水果超市", u"李秀英", TreatyStatus::Incomplete},
        {u"老北京炸酱面馆", u"赵志强", TreatyStatus::PhotosNotUploaded},
        {u"优品生活百货", u"陈静", TreatyStatus::Failed},
        {u"晨光文具（海淀店）", u"刘洋", TreatyStatus::PhotosNotSynced},
    };
    ApplicationStore store;
    for (int i = 0; i < saved.size(); ++i) {
        // Day 8 + i and hour 9 + i; the minutes are (12 × i) mod 60, so i = 4 gives day 12 at
        // 13:48:30, one application per day.
        const QDateTime at(QDate(2026, 12, 8 + i), QTime(9 + i, 12 * i % 60, 30));
        // The index fills the final character, so the five ids differ only there.
        const QString id = QStringLiteral("6F1C2A4E-0B7D-4C1E-9A3F-00000000000%1").arg(i);
        // Named by its record id, as the form names it: the back end's answer lists what it took by
        // that id.
        const QVariantMap merInfo {{QStringLiteral("merName"), QString::fromUtf16(saved.at(i).merName)},
                                   {QStringLiteral("people"), QString::fromUtf16(saved.at(i).people)},
                                   {QStringLiteral("recordId"), id}};
        QVariantList photos;
        // Only the indexes the caller lists get a photograph; with the default empty list none has
        // one.
        if (photographed.contains(i)) {
            const QString name = QStringLiteral("gallery-application%1.jpg").arg(i);
            // The sign is the first four characters of the merchant's name, short enough for the
            // awning; a failed save ends the whole seeding.
            if (!shopPhoto(QString::fromUtf16(saved.at(i).merName).left(4), QColor(66, 140, 80))
                     .save(Paths::documentFile(name), "JPEG", 80))
                return context.fail(QStringLiteral("the demo photograph could not be written"));
            // A single document type, "1", named as the shop front, for each photographed
            // application.
            const QVariantMap type {{QStringLiteral("documentTypeId"), QStringLiteral("1")},
                                    {QStringLiteral("documentTypeName"), QStringLiteral("门头照")},
                                    {QStringLiteral("branchDocumentTypeId"), QStringLiteral("1")}};
            // The taker is read from the stored user, which is why savedApplications seeds only
            // after sign-in has stored one.
            const UserRecord user = UserRecord::stored();
            photos << MerPhoto::taken(id, type, {user.orgId(), user.userId(), user.serverUrl()}, name).toDictionary();
        }
        // The photograph list goes in next to merInfo, under the keys the saved record holds.
        const QVariantMap submit {{QStringLiteral("merInfo"), merInfo}, {QStringLiteral("merPhotoList"), photos}};
        // Each application is appended with its status and time; the first append that fails ends
        // the seeding with an error.
        if (!store.append(TreatyInfo::collected(id, submit, saved.at(i).status, at)).ok())
            return context.fail(QStringLiteral("the demo applications could not be stored"));
    }
    return true;
}

// The saved applications from the collection tile, the second one ticked.
TreatyViewController *savedApplications(Context &context, const QList<int> &photographed = {})
{
    // The application scenes are registered before home is reached, on every call.
    registerMerchantApplicationScenes();
    HomeViewController *screen = home(context);
    // Seeded once signed in: a photograph records its taker.
    if (!screen || !seedSavedApplications(context, photographed))
        return nullptr;
    // The collection tile opens the list of applications kept on the tablet.
    UiTest::tap(screen->treatyCollectBtn());
    auto *list = context.shownAs<TreatyViewController>();
    // The list is read off the GUI thread, under a spinner until the rows come.
    if (!list || !Context::waitFor([list] { return list->model()->rowCount() == 5 && !UiTest::hudShowing(list); })) {
        context.fail(QStringLiteral("the collection tile opened no list of saved applications"));
        return nullptr;
    }
    // Ticks row 1, the second application and the incomplete one.
    UiTest::tapAt(list->tableView()->viewport(), list->checkBtnRect(1).center());
    // Exactly one ticked id; none, or a tick carried over from elsewhere, fails the entry.
    if (list->model()->checkedIds().size() != 1) {
        context.fail(QStringLiteral("the tick box did not tick"));
        return nullptr;
    }
    return list;
}

// My work orders opened from the home tile, the ones to do listed.
MyTaskViewController *myTasks(Context &context, const std::function<bool()> &atHome = {})
{
    // Registered on every call, like the other tile entries.
    registerWorkOrderScenes();
    HomeViewController *screen = home(context);
    // The hook runs on home before the tile is tapped; returning false ends the call, and the hook
    // is expected to have set the reason itself.
    if (!screen || (atHome && !atHome()))
        return nullptr;
    // The my-work-orders tile on home opens the list.
    UiTest::tap(screen->myTaskBtn());
    auto *list = context.shownAs<MyTaskViewController>();
    // Loaded means at least one work order to do and no overlay anywhere.
    if (!list || !Context::waitFor([list] { return !list->tableListArr().isEmpty() && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("my work orders did not list"));
        return nullptr;
    }
    return list;
}

// The detail of the first of my work orders to do, opened from its row and loaded.
bool myTaskDetail(Context &context)
{
    MyTaskViewController *list = myTasks(context);
    if (!list)
        return false;
    QListView *table = list->tableView();
    // Taps the centre of the first row, opening the first work order to do.
    UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
    auto *detail = context.shownAs<MyTaskDetailViewController>();
    // Loaded once the first value view holds text and no overlay shows.
    return (detail && Context::waitFor([detail] {
               return !detail->valueView(0)->toPlainText().isEmpty() && !UiTest::hudShowing();
           }))
        || context.fail(QStringLiteral("the detail of my work order did not load"));
}

// A temporary work order the demo user sent away from the merchant's site (是否在现场: 否), as the
// sandbox keeps it: without a position, so among the work orders to do but not on the map. Sent
// once per run.
bool offSiteTemporaryTask(Context &context)
{
    // The sandbox server outlives the entries, since run starts one back end for all of them, so
    // what it kept from an earlier entry is still there.
    SandboxServer &sandbox = context.backend().server();
    // Already kept means the order was posted by an earlier entry of this run, so it is not sent
    // twice.
    if (!sandbox.kept(QStringLiteral("temporaryTask")).isEmpty())
        return true;
    // isLocation "0" sends the order without a position; the user and organisation ids match the
    // query string of the post.
    const QJsonObject body {{"userId", "10231"},      {"orgId", "1100"},
                            {"userName", "张伟"},      {"merchantNo", "898110054110001"},
                            {"merchantName", "北京华联便利店（中关村店）"},
                            {"typeName", "巡检"},      {"branchTypeId", "1121"},
                            {"isExpress", "0"},        {"isLocation", "0"},
                            {"remark", "商户来电反映打印不清，补一次巡检"}};
    // Only a reply whose status reads 1 counts as sent; any other value, or none, returns false.
    return context.backend().postJson(QStringLiteral("taskManage/temporaryTask?userId=10231&orgId=1100"), body)
                   .value(QStringLiteral("status"))
                   .toInt()
        == 1;
}

// My work orders' map opened from the list's bar button, with the user standing among the work
// orders, the tiles and the position in.
TaskMapViewController *taskMap(Context &context)
{
    // The hook posts the off-site order on home, before the list opens, so both the list and the
    // map include it.
    MyTaskViewController *list = myTasks(context, [&context] {
        return offSiteTemporaryTask(context)
            || context.fail(QStringLiteral("the temporary work order away from the site was refused"));
    });
    if (!list)
        return nullptr;
    // The map button is found by name in the navigation bar of the list's navigation controller.
    UiTest::tap(UiTest::find<QPushButton>(list->navigationController()->navigationBar(), QStringLiteral("mapButton")));
    auto *map = context.shownAs<TaskMapViewController>();
    // Both the map screen and its map view must exist before a position can be given.
    if (!map || !map->mapView()) {
        context.fail(QStringLiteral("the map button opened no map"));
        return nullptr;
    }
    // The user stands in Haidian, among the demo user's work orders.
    auto *source = new ScriptedPositionSource;
    // A fresh LocationManager is given to the map view with the scripted source.
    map->mapView()->setLocationManager(new LocationManager(source, map->mapView()));
    // The source is moved only after the manager is in place, so the map receives the move.
    source->moveTo(QGeoCoordinate(39.9792, 116.3336), 35);
    MapView *view = map->mapView();
    // Both the user's position and settled tiles are needed, so the picture shows the map filled
    // in and the position drawn.
    if (!Context::waitFor([view] { return view->userLocation()->isKnown() && view->tilesSettled(); })) {
        context.fail(QStringLiteral("the map got no position or no tiles"));
        return nullptr;
    }
    return map;
}


// The perform screen of a demo work order, handed its detail record as the detail hands it, with
// its template in and the loading text gone.
// The base-information section once the position's address has filled the region, road and number.
MerBaseHost *merBase(Context &context)
{
    // A new host each call; pushOnHome deletes it if home cannot be reached.
    auto *host = new MerBaseHost;
    if (!context.pushOnHome(host))
        return nullptr;
    // The section is filled when the area id and road are those the sandbox's geocoder answers for
    // the demo position, its overlay is gone and the county list has finished loading.
    const bool filled = Context::waitFor([host] {
        MerBaseView *section = host->section();
        return section && section->areaId() == QLatin1String("110101")
            && section->textField(QStringLiteral("roadField"))->text() == QStringLiteral("东长安街")
            && !section->waitHud()->isShowing() && !section->region()->isLoading(RegionCascade::County);
    });
    // The comma expression records the reason with fail and then yields nullptr as the result.
    return filled ? host : (context.fail(QStringLiteral("the address did not fill the section")), nullptr);
}

// A new application's collection form from the home tile, its base section loaded.
CollectViewController *newCollectForm(Context &context)
{
    registerMerchantApplicationScenes();
    HomeViewController *screen = home(context);
    if (!screen)
        return nullptr;
    // The collection tile opens the saved list, from which the add button opens a new form.
    UiTest::tap(screen->treatyCollectBtn());
    auto *list = context.shownAs<TreatyViewController>();
    if (!list) {
        context.fail(QStringLiteral("the collection tile opened no list of saved applications"));
        return nullptr;
    }
    // The add button is found by object name anywhere in the window.
    UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("addTreatyButton")));
    auto *form = context.shownAs<CollectViewController>();
    // Built means the base view has an area id, with neither the base section's overlay nor the
    // form's showing.
    if (!form || !Context::waitFor([form] {
            return form->baseView() && !form->baseView()->areaId().isEmpty() && !form->baseView()->waitHud()->isShowing()
                && !form->waitHud()->isShowing();
        })) {
        context.fail(QStringLiteral("the collection form did not build its sections"));
        return nullptr;
    }
    return form;
}

// A stored application opened for editing (as the saved applications hand it over), at one of its
// sections.
// A stored application opened for editing, at a section. delivered: the bulk upload delivered its
// text (status 3) and its licence photograph's file has gone since.
CollectViewController *storedCollectForm(Context &context, int section, bool delivered = false)
{
    registerMerchantApplicationScenes();
    // The form is made here and handed to pushOnHome later, which deletes it if home cannot be
    // reached.
    auto *form = new CollectViewController;
    // The base and terminal values the stored application refills its sections with.
    const QVariantMap merInfo {
        {"merName", "北京华联便利店有限公司"}, {"merIntro", "华联便利"}, {"people", "周建国"},
        {"peoplePhone", "010-62510001"}, {"peoplePhoneNum", "13910012345"}, {"fProvinceID", "110000"},
        {"fProvinceName", "北京市"}, {"fCityID", "110100"}, {"fCityName", "北京市"}, {"fDistrictID", "110108"},
        {"fDistrictName", "海淀区"}, {"fAddress", "中关村大街"}, {"fDoorNum", "27号"}, {"fAddressOther", "中关村大厦一层"},
        {"cRegisterExpiration", "2030/05/01"}, {"cTaxCerDuedate", "2049/12/31"}, {"cOrgNumDuedate", "2049/12/31"},
        {"cCustomerMasterName", "张伟"}, {"terminalSN", "N6NL00123456"}, {"depositSN", "YJ20261214001"},
        {"terminalServiceSN", "FW20261214001"}};
    const QVariantMap merApply {{"name", "北京华联便利店有限公司"}, {"num", "2"}};
    TreatyInfo stored;
    // Index 1 and a fixed record id, so each call stores the same application.
    stored.treatyIndex = 1;
    stored.recordId = QStringLiteral("0B6E7E57-5A1E-4E0C-9C41-5F1D2A7B3C99");
    // delivered stores it as PhotosNotUploaded, otherwise as Incomplete.
    stored.status = delivered ? int(TreatyStatus::PhotosNotUploaded) : int(TreatyStatus::Incomplete);
    // Two photographs taken earlier: the licence and the shop front.
    QVariantList photoList;
    const QList<QPair<QString, QColor>> photos = {{QStringLiteral("501"), QColor(70, 110, 170)},
                                                  {QStringLiteral("503"), QColor(200, 64, 56)}};
    // Two photographs named after their type ids, so each type's file name is fixed:
    // gallery-application-501.jpg and gallery-application-503.jpg.
    for (const auto &[typeId, color] : photos) {
        const QString name = QStringLiteral("gallery-application-%1.jpg").arg(typeId);
        // Both show the same sign and differ only in the awning's colour.
        shopPhoto(QStringLiteral("华联便利"), color).save(Paths::documentFile(name), "JPEG", 80);
        photoList << QVariantMap {{"recordId", stored.recordId}, {"typeId", typeId}, {"filePath", name}};
    }
    // The submitted map has the same keys the saved list stores: merInfo, merApply and
    // merPhotoList.
    stored.submitDict = QVariantMap {{"merInfo", merInfo}, {"merApply", merApply}, {"merPhotoList", photoList}};
    // The form opens what the store holds, as the saved list opens it.
    ApplicationStore store;
    // The store is not cleared here, so the same record may already be there from an earlier
    // entry.
    const StoreResult kept = store.append(stored);
    // AlreadyStored is accepted, since the fixed record id makes a repeat append refuse; any other
    // error fails.
    if (!kept.ok() && kept.error != StoreError::AlreadyStored) {
        context.fail(QStringLiteral("the stored application could not be stored"));
        return nullptr;
    }
    // The licence's file is removed after storing, so the record still lists a photograph whose
    // file is gone.
    if (delivered)
        QFile::remove(Paths::documentFile(QStringLiteral("gallery-application-501.jpg")));
    // The stored record is opened before the push, as the saved list would hand it over.
    form->openStored(stored.id());
    if (!context.pushOnHome(form))
        return nullptr;
    // Open means the base view exists and neither overlay is showing.
    if (!Context::waitFor([form] {
            return form->baseView() && !form->baseView()->waitHud()->isShowing() && !form->waitHud()->isShowing();
        })) {
        context.fail(QStringLiteral("the stored application did not open"));
        return nullptr;
    }
    SegmentedControl *segments = form->segmentedControl();
    // Taps the centre of the requested section's segment.
    UiTest::tapAt(segments, segments->segmentRect(section).center());
    // Up to 3 seconds for the section to be visible, an application section's overlay gone and a
    // photo section's strips built; its result is not checked and the settle follows regardless.
    Context::waitFor([form, section] {
        QWidget *view = form->allViewList().value(section);
        auto *apply = qobject_cast<MerApplyView *>(view);
        auto *photos = qobject_cast<MerPhotoView *>(view);
        return view && view->isVisible() && (!apply || !apply->waitHud()->isShowing())
            && (!photos || !photos->photoViews().isEmpty());
    }, 3000);
    // The settle lets the chosen section finish its layout and animations before the picture.
    Context::settle();
    return form;
}

// The application section of a new application once all six lists have come, the applicant typed.
MerApplyView *merApply(Context &context)
{
    // Segment 1, the application section; the applicant and the number are typed before the lists
    // are fetched.
    auto *host = new MerSectionHost(1, [](ViewController *host) {
        MerApplyView *section = MerApplyView::merApplyView(host);
        section->nameField()->setText(QStringLiteral("李明"));
        section->numField()->setText(QStringLiteral("2"));
        // The three fetches are started as the section is made, before it is shown.
        section->getEquipemtTypeData();
        section->getMMCBigData();
        section->getCessOtherData();
        return section;
    });
    if (!context.pushOnHome(host))
        return nullptr;
    // The static_cast holds because the maker always returns a MerApplyView.
    auto *section = static_cast<MerApplyView *>(host->sectionView());
    // Filled when the rate, other-rate and equipment-type fields have titles and the section's
    // overlay is gone.
    const bool filled = Context::waitFor([section] {
        return !section->merCessField()->title().isEmpty() && !section->merCessOtherField()->title().isEmpty()
            && !section->equipmentTypeIdField()->title().isEmpty() && !section->waitHud()->isShowing();
    });
    // The comma expression sets the reason and yields nullptr.
    return filled ? section : (context.fail(QStringLiteral("the lists did not fill the section")), nullptr);
}

TaskPerformController *performScreen(Context &context, const QString &taskId)
{
    // The task is read from the sandbox's workorders.json; the loop does not stop at a match, so
    // the last task with that id wins.
    QVariantMap task;
    for (const QJsonValue &value :
         SandboxServer::dataFile(QStringLiteral("workorders.json")).object().value(QStringLiteral("tasks")).toArray())
        if (value.toObject().value(QStringLiteral("id")).toString() == taskId)
            task = value.toObject().toVariantMap();
    // Each entry starts with the shell's scenes only.
    if (!Storyboard::hasScene(QStringLiteral("MyTask"), QStringLiteral("doTask")))
        registerWorkOrderScenes();
    // The perform screen comes from the storyboard, as the detail's segue would make it.
    auto *screen = qobject_cast<TaskPerformController *>(
        Storyboard::instantiate(QStringLiteral("MyTask"), QStringLiteral("doTask")));
    // Either no screen or no task in the data file fails with the task id in the message.
    if (!screen || task.isEmpty()) {
        context.fail(QStringLiteral("no perform screen for %1").arg(taskId));
        return nullptr;
    }
    // The three hand-over values are set before the push, before the screen loads, as the detail
    // sets them.
    HandOver::set(screen, "taskDetailDic", task);
    // The state comes from the task record through TaskInfo::state.
    HandOver::set(screen, "taskState", TaskInfo::state(task));
    HandOver::set(screen, "isBackTask", false);
    if (!context.pushOnHome(screen))
        return nullptr;
    // The template has arrived once the segmented control exists and no overlay shows.
    if (!Context::waitFor([screen] { return screen->segmentedControl() && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("the template did not arrive"));
        return nullptr;
    }
    return screen;
}

// The perform screen on the step with that code, its lazy loads in.
TaskPerformController *performStep(Context &context, const QString &taskId, int code)
{
    TaskPerformController *screen = performScreen(context, taskId);
    if (!screen)
        return nullptr;
    // The step code is looked up among the session's action ids; its position is the segment to
    // tap.
    const int index = screen->session().actionIdArr().indexOf(code);
    SegmentedControl *segments = screen->segmentedControl();
    // Taps the centre of that segment.
    UiTest::tapAt(segments, segments->segmentRect(index).center());
    // Shown means the segment is selected and any lazy load's overlay has gone.
    if (!Context::waitFor([screen, index] { return screen->selectedSegment() == index && !UiTest::hudShowing(); })) {
        context.fail(QStringLiteral("step %1 did not show").arg(code));
        return nullptr;
    }
    return screen;
}

// Two photographs of the shop taken on the perform screen's photo step, from the library.
bool takeShopPhotos(Context &context, TaskPerformController *screen)
{
    // Installs a scripted camera so that picking from the library is answered by the code below.
    auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(camera);
    // The photo step's page, code 2; any other page type fails the cast.
    auto *page = qobject_cast<PhotographView *>(screen->pageForCode(2));
    if (!page || !Context::waitFor([page] { return !page->photoViews().isEmpty(); }))
        return context.fail(QStringLiteral("no photo strips"));
    const QList<QPair<QString, QColor>> shots
        = {{QStringLiteral("鲜丰水果"), QColor(66, 140, 80)}, {QStringLiteral("收银台"), QColor(200, 64, 56)}};
    // Each shot goes into the first unfilled slot of the first strip, looked up afresh after the
    // previous shot has filled one.
    for (const auto &shot : shots) {
        PhotoSlot *empty = nullptr;
        // The && !empty keeps the first unfilled slot found.
        for (PhotoSlot *slot : page->photoViews().first()->slotButtons())
            if (!slot->isFilled() && !empty)
                empty = slot;
        UiTest::tap(empty);
        // The library button of the sheet the slot opened.
        if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
            return context.fail(QStringLiteral("no photo sheet"));
        // The picker the camera recorded for this request; none means the sheet did not start a
        // pick.
        ImagePicker *picker = camera->nextPicker();
        if (!picker)
            return context.fail(QStringLiteral("no picker"));
        // Finishing the pick with a painted shop photograph hands it to the slot.
        picker->finishPicking(shopPhoto(shot.first, shot.second));
        // The slot must show the photograph before the next shot looks for an empty slot.
        if (!Context::waitFor([empty] { return empty->isFilled(); }))
            return context.fail(QStringLiteral("the photograph did not show"));
    }
    return true;
}

} // namespace

namespace Gallery {

// The entries' order here is the order run pictures them and the index lists them.
const QList<Screen> &screens()
{
    // A function-local static, so the table is built once on the first call; the lambdas capture
    // nothing, so every entry depends only on the context it is given.
    static const QList<Screen> table = {
        {QStringLiteral("launch"), QStringLiteral("The launch scene, while the app decides between the password and the pattern."),
         [](Context &c) {
             // No stored user, so the launch scene decides for the password sign-in.
             c.forgetUser();
             c.launch();
             // Returns right after the launch; with atRest false below, run pictures the window at
             // once instead of waiting for the scene's decision.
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
             // A first start, so the sign-in screen has its organisation list.
             if (!c.toSignIn())
                 return false;
             auto *login = c.shownAs<LoginViewController>();
             UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("nameField")), Context::userName());
             // Any password other than the demo user's; the refusal comes from the back end.
             UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("pwdField")), QStringLiteral("000000"));
             UiTest::tap(UiTest::find<QPushButton>(login, QStringLiteral("loginButton")));
             // Waits up to 10 seconds for the refusal text in the overlay.
             return UiTest::waitForHudText(QStringLiteral("用户名或密码错误"), 10000)
                 || c.fail(QStringLiteral("no refusal shown"));
         }},
        {QStringLiteral("gesture-create"), QStringLiteral("After the first password sign-in: draw a new pattern."),
         [](Context &c) { return c.toNewPattern(); }},
        {QStringLiteral("gesture-create-repeat"), QStringLiteral("The new pattern drawn once: draw it again to confirm."),
         [](Context &c) { return c.toNewPattern() && c.draw(Context::pattern()); }},
        {QStringLiteral("gesture-verify"), QStringLiteral("A later start: the pattern signs the user in again."),
         [](Context &c) {
             // toHome first leaves a stored user and pattern, which a later launch asks to verify.
             if (!c.toHome())
                 return false;
             // A second launch, without forgetting the user, comes up on the gesture screen.
             c.launch();
             auto *gesture = c.shownAs<GesturePasswordController>();
             // Only the verify type counts; a gesture screen that asks to create a pattern fails.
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
                        "document type, the types below named at the bottom."),
         [](Context &c) {
             // The segue is registered for this host class before the host exists, so a slot tap
             // can open the viewer.
             PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoHost"), QStringLiteral("Gallery"));
             // A new host per entry; pushOnHome deletes it if home cannot be reached.
             auto *host = new PhotoHost;
             // Waits for the first slot of the first strip to hold an image; value() gives null on
             // a missing strip or slot.
             return c.pushOnHome(host)
                 && (Context::waitFor([host] { return !host->section()->photoViews().value(0)->slotButtons().value(0)->image().isNull(); })
                     || c.fail(QStringLiteral("the photographs did not show")));
         }},
        {QStringLiteral("photo-viewer"), QStringLiteral("A photograph opened from its slot: back, remove, retake."),
         [](Context &c) {
             // The same registration as the photo-section entry, since each entry starts with the
             // shell's scenes only.
             PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoHost"), QStringLiteral("Gallery"));
             auto *host = new PhotoHost;
             if (!c.pushOnHome(host))
                 return false;
             // The first slot of the first strip, which holds the first demo photograph.
             PhotoSlot *slot = host->section()->photoViews().value(0)->slotButtons().value(0);
             // The slot must show its image before the tap, so the viewer opens on a photograph.
             if (!Context::waitFor([slot] { return !slot->image().isNull(); }))
                 return c.fail(QStringLiteral("the photograph did not show"));
             // A tap on a filled slot opens the viewer.
             UiTest::tap(slot);
             return c.shownAs<PhotoViewController>() != nullptr || c.fail(QStringLiteral("no viewer opened"));
         }},
        {QStringLiteral("search-box"), QStringLiteral("A search screen's box of criteria over its list."),
         [](Context &c) { return c.pushOnHome(new SearchHost); }},
        {QStringLiteral("my-work-orders"),
         QStringLiteral("My work orders (the home tile 我的工单): the ones to do, with segments for the other states."),
         [](Context &c) { return myTasks(c) != nullptr; }},
        {QStringLiteral("my-work-order-detail"),
         QStringLiteral("One of my work orders opened from its row: its fields, the hotline to call, forward and return."),
         [](Context &c) { return myTaskDetail(c); }},
        {QStringLiteral("task-search-box"),
         QStringLiteral("The work-order search's box: dispatch dates, number, group, state and holder."),
         [](Context &c) { return openSearch(c) != nullptr; }},
        {QStringLiteral("task-search"),
         QStringLiteral("Work orders found by the search; \"领取\" is blue where another member's work order to do can "
                        "be taken over."),
         [](Context &c) { return searched(c) != nullptr; }},
        {QStringLiteral("task-search-detail"),
         QStringLiteral("A work order found by the search, with the receive button."),
         [](Context &c) { return searchedDetail(c); }},
        {QStringLiteral("task-return"),
         QStringLiteral("The returned work orders with the back office's reasons; checked rows can be deleted."),
         [](Context &c) { return returnedList(c); }},
        {QStringLiteral("task-construction"), QStringLiteral("The perform screen's construction feedback: state, dates and remarks, and what was done with each device."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("TaskFeedBackView"))); }},
        {QStringLiteral("task-satisfaction"), QStringLiteral("The perform screen's page of the merchant's satisfaction."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("SatisfactionBackView"))); }},
        {QStringLiteral("task-advice"), QStringLiteral("The merchant's advice and signature on the perform screen."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("AdviceBackView"))); }},
        {QStringLiteral("task-sign-for"), QStringLiteral("The sign-for of materials and the number of terminals."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("SigninBackView"))); }},
        {QStringLiteral("task-fault"), QStringLiteral("The fault feedback: terminal, visit, fault explanation and type, remark."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("FaultFeedBackView"))); }},
        {QStringLiteral("task-call-back"), QStringLiteral("The call-back person of a work order."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("FeedBackInfoView"))); }},
        {QStringLiteral("task-training"), QStringLiteral("A step with nothing to fill in (training; training feedback, questionnaire and video look alike)."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("TrainView"))); }},
        {QStringLiteral("task-define-form"), QStringLiteral("A form the back end defines: text, choice, segments, check boxes, a caption and a text area."),
         [](Context &c) { return showPage(c, new TaskPageHost(QStringLiteral("DefineView"))); }},
        {QStringLiteral("task-define-form-choice"), QStringLiteral("The server-defined form with a choice list open."),
         [](Context &c) {
             // A page host of the form the back end defines.
             auto *host = new TaskPageHost(QStringLiteral("DefineView"));
             if (!showPage(c, host))
                 return false;
             // The select field is found by its object name "52002" inside the page.
             UiTest::tap(UiTest::find<DIYSelectField>(host->page(), QStringLiteral("52002")));
             // The list is looked up under the whole host, not the page, after the tap.
             auto *list = UiTest::find<DIYSelectView>(host, QStringLiteral("DIYSelectView5200200"));
             return (list && list->isVisible()) || c.fail(QStringLiteral("the select field opened no list"));
         }},
        {QStringLiteral("merchant-search-box"),
         QStringLiteral("The merchant search's box: a merchant's name, merchant number or terminal number."),
         [](Context &c) { return openMerchantSearch(c) != nullptr; }},
        {QStringLiteral("merchant-search"),
         QStringLiteral("The merchants of the user's organisation that the search found."),
         [](Context &c) { return searchedMerchants(c) != nullptr; }},
        {QStringLiteral("merchant-detail"),
         QStringLiteral("A merchant's card with its branches, the way to its other applications and to a temporary work order."),
         [](Context &c) { return merchantDetail(c, QStringLiteral("M110001")) != nullptr; }},
        {QStringLiteral("merchant-detail-branches"),
         QStringLiteral("A merchant's card further down: the list of its branches, each opening its detail."),
         [](Context &c) {
             // Merchant M110005, whose branch list is long enough to scroll.
             MerchantDetailViewController *detail = merchantDetail(c, QStringLiteral("M110005"));
             if (!detail)
                 return false;
             QScrollBar *bar = detail->backScrollView()->verticalScrollBar();
             // Scrolled to the bottom so the branch list shows.
             bar->setValue(bar->maximum());
             return true;
         }},
        {QStringLiteral("merchant-no-rights"),
         QStringLiteral("更多应用 of a merchant the user neither developed nor maintains."),
         [](Context &c) {
             // The search lists the organisation's merchants; the last row is the merchant the
             // user neither developed nor maintains.
             MerchantViewController *search = searchedMerchants(c);
             if (!search)
                 return false;
             QListView *table = search->tableView();
             // The last row's index, one less than the row count.
             const int last = table->model()->rowCount() - 1;
             UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(last, 0)).center());
             auto *detail = c.shownAs<MerchantDetailViewController>();
             // Only the overlay has to go; this merchant's detail is not waited on for branches.
             if (!detail || !Context::waitFor([detail] { return !UiTest::hudShowing(detail); }))
                 return c.fail(QStringLiteral("the merchant detail did not answer"));
             UiTest::tap(detail->searchMoreAppBtn());
             // Any open alert counts as the answer.
             return Context::waitFor([] { return !AlertView::openAlerts().isEmpty(); })
                 || c.fail(QStringLiteral("no alert"));
         }},
        {QStringLiteral("branch-detail"),
         QStringLiteral("A branch's card and its terminals; the list scrolls to the fifteenth."),
         [](Context &c) { return branchDetail(c); }},
        {QStringLiteral("change-material"),
         QStringLiteral("A branch's change of material, filled from the branch: both names from its short name, its mobile number as the mobile."),
         [](Context &c) { return changeMaterial(c); }},
        {QStringLiteral("change-material-address"),
         QStringLiteral("The change of material further down: the branch's own province, city and county chosen, the street typed, the remark and 提交."),
         [](Context &c) {
             // Starts from the filled change of material.
             if (!changeMaterial(c))
                 return false;
             auto *change = c.shownAs<ChangeMaterialViewController>();
             QScrollBar *bar = change->changeMaterScrollView()->verticalScrollBar();
             // Scrolled to the bottom, where the address rows and the submit button are.
             bar->setValue(bar->maximum());
             return true;
         }},
        {QStringLiteral("change-material-landline"),
         QStringLiteral("The change of material of a branch whose number is a landline: it stands as the telephone; the branch's address beside the address rows."),
         [](Context &c) {
             // Merchant M110005, first branch, whose number is a landline.
             ChangeMaterialViewController *change = openChangeMaterial(c, QStringLiteral("M110005"), 0);
             if (!change)
                 return false;
             QWidget *telephone = change->textField(QStringLiteral("contactTellfield"));
             // Scrolled so the telephone field stands 80 pixels below the top of the scroll area.
             change->changeMaterScrollView()->verticalScrollBar()->setValue(telephone->y() - 80);
             return true;
         }},
        {QStringLiteral("change-material-missing"),
         QStringLiteral("提交 with a required part empty: the part is named and brought into view."),
         [](Context &c) {
             // Starts from the filled change of material with the house number typed.
             if (!changeMaterial(c))
                 return false;
             auto *change = c.shownAs<ChangeMaterialViewController>();
             // Scrolled to the top first, so the screen's own scrolling to the missing part shows
             // in the picture.
             change->changeMaterScrollView()->verticalScrollBar()->setValue(0);
             // Clearing the house number leaves one required part empty.
             change->textField(QStringLiteral("houseNumberField"))->clear();
             // The submit handler is called directly.
             change->btnsumbit();
             // Waits for the message naming the empty part, built with
             // ChangeMaterialViewController::missingText.
             return UiTest::waitForHudText(ChangeMaterialViewController::missingText(QStringLiteral("商户地址（门牌号）")))
                 || c.fail(QStringLiteral("nothing said"));
         }},
        {QStringLiteral("merchant-applications"),
         QStringLiteral("A merchant's other applications, one row per application."),
         [](Context &c) { return merchantApps(c) != nullptr; }},
        {QStringLiteral("merchant-application-detail"),
         QStringLiteral("An application's bank, settlement account and domestic fee terms."),
         [](Context &c) {
             // The applications list of merchant M110001.
             MoreAppViewController *apps = merchantApps(c);
             if (!apps)
                 return false;
             QListView *table = apps->tableView();
             // Taps the centre of row 2, the third application.
             UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(2, 0)).center());
             return c.shownAs<AppDetailViewController>() != nullptr || c.fail(QStringLiteral("no application detail"));
         }},
        {QStringLiteral("tms-list"),
         QStringLiteral("Today's terminal-management requests with their status; a failed one can be sent again."),
         [](Context &c) { return openTMS(c) != nullptr; }},
        {QStringLiteral("tms-search-box"),
         QStringLiteral("The TMS requests' box: merchant number, start and end date, status."),
         [](Context &c) {
             // Starts from the loaded TMS list.
             TMSUpdateViewController *list = openTMS(c);
             if (!list)
                 return false;
             // The search button is found by object name anywhere in the window.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("rigthTopSearchBtn")));
             // Checked right after the tap, without a wait.
             return list->msgBox()->isVisible() || c.fail(QStringLiteral("the box did not open"));
         }},
        {QStringLiteral("tms-new"),
         QStringLiteral("A new TMS request: merchant number, terminal number and the serial number, with the barcode reader beside it."),
         [](Context &c) {
             AddTMSViewController *screen = newTMSRequest(c);
             if (!screen)
                 return false;
             // Fields set directly with setText, all three filled.
             screen->merchantNoTextField()->setText(QStringLiteral("898110058120002"));
             screen->terminalNoTextField()->setText(QStringLiteral("11000203"));
             screen->SNNoTextField()->setText(QStringLiteral("PX58A2107799"));
             return true;
         }},
        {QStringLiteral("tms-new-refused"),
         QStringLiteral("提交 of a new TMS request without a terminal number: the field named, its caption in red."),
         [](Context &c) {
             AddTMSViewController *screen = newTMSRequest(c);
             if (!screen)
                 return false;
             // The terminal number is left empty; only the merchant and serial numbers are filled.
             screen->merchantNoTextField()->setText(QStringLiteral("898110058120002"));
             screen->SNNoTextField()->setText(QStringLiteral("PX58A2107799"));
             screen->submitBtn();
             // Waits for the message naming the missing terminal number.
             return UiTest::waitForHudText(QStringLiteral("终端号未填写")) || c.fail(QStringLiteral("nothing said"));
         }},
        {QStringLiteral("tms-barcode-reader"),
         QStringLiteral("The barcode reader opened from a new TMS request: the camera's picture, read wherever the code lies in it."),
         [](Context &c) {
             AddTMSViewController *screen = newTMSRequest(c);
             if (!screen)
                 return false;
             // The label camera is installed before the tap, so the reader opens on its picture.
             BarcodeReader::setSource(std::make_shared<LabelCamera>());
             // The barcode button opens the reader.
             UiTest::tap(screen->barcodeButton());
             return Context::waitFor([] {
                        // The reader view is found by object name anywhere in the window and must
                        // be visible.
                        auto *reader = UiTest::find<BarcodeReaderView>(Window::instance(), QStringLiteral("BarcodeReaderView"));
                        return reader && reader->isVisible();
                    })
                 || c.fail(QStringLiteral("the reader did not open"));
         }},
        {QStringLiteral("temporary-task-form"),
         QStringLiteral("A temporary work order for a merchant (from the merchant detail): the merchant looked up by its number, the business type and urgency."),
         [](Context &c) { return filledTemporaryTask(c) != nullptr; }},
        {QStringLiteral("temporary-task-form-end"),
         QStringLiteral("The temporary work order's form further down: the sub-branch with its address, a terminal, the assignee and the remark."),
         [](Context &c) {
             CreateTemporaryTaskViewController *screen = filledTemporaryTask(c);
             if (!screen)
                 return false;
             // Scrolled to the bottom, where the sub-branch, terminal, assignee and remark are.
             QScrollBar *bar = screen->backScrollView()->verticalScrollBar();
             bar->setValue(bar->maximum());
             return true;
         }},
        {QStringLiteral("temporary-task-photos"),
         QStringLiteral("The temporary work order's photographs, one page per document type of the business type."),
         [](Context &c) { return temporaryTaskWithPhotos(c) != nullptr; }},
        {QStringLiteral("temporary-task-on-site"),
         QStringLiteral("Submitting a temporary work order: is the user at the merchant's site?"),
         [](Context &c) {
             // Starts from the photo page with three photographs taken.
             CreateTemporaryTaskViewController *screen = temporaryTaskWithPhotos(c);
             if (!screen)
                 return false;
             // A second submit, on the photo page, asks whether the user is on site.
             UiTest::tap(screen->submitBtn());
             // Waits for an alert whose title is "是否在现场".
             return Context::waitFor([] { return UiTest::openAlert(QStringLiteral("是否在现场")) != nullptr; })
                 || c.fail(QStringLiteral("no on-site question"));
         }},
        {QStringLiteral("task-perform"),
         QStringLiteral("The perform screen: the work order's steps from its template as segments, the construction "
                        "feedback first."),
         [](Context &c) {
             // Work order 30001, whose first step is the construction feedback.
             return performScreen(c, QStringLiteral("30001")) != nullptr;
         }},
        {QStringLiteral("task-perform-discard"),
         QStringLiteral("返回 from the perform screen with a remark typed: the question before anything goes."),
         [](Context &c) {
             TaskPerformController *screen = performScreen(c, QStringLiteral("30001"));
             // The construction feedback is the page for code 3; a null screen skips the cast.
             auto *page = screen ? qobject_cast<TaskFeedBackView *>(screen->pageForCode(3)) : nullptr;
             if (!page)
                 return c.fail(QStringLiteral("no construction feedback"));
             // Typing needs the field to take focus first; a field that does not fails the entry.
             if (!UiTest::startTyping(page->taskRemarkTextField()))
                 return c.fail(QStringLiteral("the remark takes no typing"));
             UiTest::type(page->taskRemarkTextField(), QStringLiteral("已更换打印纸"));
             // Focus is removed after typing, so the screen sees the remark as typed before 返回 is
             // tapped.
             page->taskRemarkTextField()->clearFocus();
             // The back button is found by object name anywhere in the window.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("rebackBtn")));
             // Any open alert counts as the question before discarding.
             return Context::waitFor([] { return !AlertView::openAlerts().isEmpty(); })
                 || c.fail(QStringLiteral("no question before discarding"));
         }},
        {QStringLiteral("task-perform-operation-list"),
         QStringLiteral("The perform screen's construction feedback with a device row's list of operations open."),
         [](Context &c) {
             TaskPerformController *screen = performScreen(c, QStringLiteral("30001"));
             // The construction feedback page of work order 30001.
             auto *page = screen ? qobject_cast<TaskFeedBackView *>(screen->pageForCode(3)) : nullptr;
             DIYSelectField *field = nullptr;
             if (page)
                 for (DIYSelectField *f : page->findChildren<DIYSelectField *>(QStringLiteral("operateSelectField")))
                     if (f->tag() == TaskFeedBackView::OperateFieldTagBase + 1)
                         field = f;
             if (!field)
                 return c.fail(QStringLiteral("no operation field"));
             // Tapping the field opens the shared operation list held by the screen's choice
             // lists.
             UiTest::tap(field);
             // The list must exist and be visible.
             return (screen->choiceLists()->operateSelectView()
                     && screen->choiceLists()->operateSelectView()->isVisible())
                 || c.fail(QStringLiteral("no operation list"));
         }},
        {QStringLiteral("task-perform-photos"),
         QStringLiteral("The perform screen's photo step with two photographs taken, a strip per document type, the "
                        "types below named at the bottom until the last is in view."),
         [](Context &c) {
             // Work order 30001 on its photo step, code 2, with two photographs taken.
             TaskPerformController *screen = performStep(c, QStringLiteral("30001"), 2);
             return screen && takeShopPhotos(c, screen);
         }},
        {QStringLiteral("task-perform-fault-list"),
         QStringLiteral("The fault feedback step with the back end's fault types open."),
         [](Context &c) {
             // Work order 30004 on its fault feedback step, code 13.
             TaskPerformController *screen = performStep(c, QStringLiteral("30004"), 13);
             auto *page = screen ? qobject_cast<FaultFeedBackView *>(screen->pageForCode(13)) : nullptr;
             // The fault types must have come before the field is tapped, otherwise the list would
             // open empty.
             if (!page || !Context::waitFor([screen] { return !screen->choiceLists()->faultTypeNameArr().isEmpty(); }))
                 return c.fail(QStringLiteral("no fault lists"));
             // The fault type field opens the list held by the screen's choice lists.
             UiTest::tap(page->faultTypeSelectField());
             return (screen->choiceLists()->faultTypeSelectView()
                     && screen->choiceLists()->faultTypeSelectView()->isVisible())
                 || c.fail(QStringLiteral("no fault type list"));
         }},
        {QStringLiteral("task-perform-submit"),
         QStringLiteral("Submitting a repair with its photographs and the merchant's signature: the network for the "
                        "photographs is asked last."),
         [](Context &c) {
             // Work order 30004 on its photo step, with two photographs taken before the
             // signature.
             TaskPerformController *screen = performStep(c, QStringLiteral("30004"), 2);
             if (!screen || !takeShopPhotos(c, screen))
                 return false;
             // A 600×300 white image with three joined black lines, 4 pixels wide, handed to the
             // screen as the merchant's signature.
             QImage signature(600, 300, QImage::Format_RGB32);
             signature.fill(Qt::white);
             QPainter painter(&signature);
             painter.setPen(QPen(Qt::black, 4));
             painter.drawLine(60, 200, 200, 90);
             painter.drawLine(200, 90, 320, 210);
             painter.drawLine(320, 210, 520, 110);
             painter.end();
             // getImage takes the signature as if the signature pad had returned it.
             screen->getImage(signature);
             // The call-back page, code 15, gets a phone number only when this work order has that
             // step.
             if (auto *callBack = qobject_cast<FeedBackInfoView *>(screen->pageForCode(15)))
                 UiTest::type(callBack->callBackPhoneTextField(), QStringLiteral("13931924849"));
             SegmentedControl *segments = screen->segmentedControl();
             // Taps the last segment, where the submit button is offered.
             UiTest::tapAt(segments, segments->segmentRect(segments->numberOfSegments() - 1).center());
             UiTest::tap(screen->submitBtn());
             // The first alert after submitting is the on-site question.
             if (!Context::waitFor([] { return !AlertView::openAlerts().isEmpty(); }))
                 return c.fail(QStringLiteral("no on-site question"));
             // Taps the button named alertButton1 on the first open alert.
             UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), QStringLiteral("alertButton1")));
             // The sheet asking for the network comes next; any open sheet counts.
             return Context::waitFor([] { return PhotoTest::openSheet() != nullptr; })
                 || c.fail(QStringLiteral("no network sheet"));
         }},
        {QStringLiteral("task-perform-define"),
         QStringLiteral(
             "An inspection's steps: photographs, a step the app has no page for, the back end's form, the call-back."),
         [](Context &c) {
             // Work order 30003 on the step with code 16.
             return performStep(c, QStringLiteral("30003"), 16) != nullptr;
         }},
        {QStringLiteral("task-perform-locked"),
         QStringLiteral("A work order whose record the back end has while its photographs still wait: the feedback "
                        "shows read-only, and a tap on a field says why."),
         [](Context &c) {
             // As a visit the app was killed in left it: the record accepted, the upload not done, and
             // its photographs since gone (so that the session's start cannot finish it meanwhile).
             FileSubmissionJournal journal(
                 FileSubmissionJournal::pathFor(TaskPerformSession::JournalKind, QStringLiteral("30002")));
             // The two files the accepted record still has to send; they are not written here, so
             // the start of the session cannot send them.
             const QStringList files {QStringLiteral("20250306093005.jpg"),
                                      QStringLiteral("signature20250306093010.jpg")};
             // The record is left at stage Accepted with record id FB-30002 and no text path,
             // written before the screen opens so the session finds it.
             if (!journal.write(SubmissionFixture::leftAt(SubmissionRecord::Stage::Accepted, QString(),
                                                          QStringLiteral("FB-30002"), files)))
                 return c.fail(QStringLiteral("the journal was not written"));
             // Work order 30002, whose journal was just written.
             TaskPerformController *screen = performScreen(c, QStringLiteral("30002"));
             auto *page = screen ? qobject_cast<TaskFeedBackView *>(screen->pageForCode(3)) : nullptr;
             if (!page)
                 return c.fail(QStringLiteral("no construction feedback"));
             // The remark field is checked through LockedFields before the tap.
             if (!LockedFields::isLocked(page->taskRemarkTextField()))
                 return c.fail(QStringLiteral("the feedback is not locked"));
             // A tap on a locked field shows an overlay saying why.
             UiTest::tap(page->taskRemarkTextField());
             // Any overlay counts as the refusal.
             return Context::waitFor([] { return UiTest::hudShowing(); }) || c.fail(QStringLiteral("no refusal"));
         }},
        {QStringLiteral("task-perform-in-doubt"),
         QStringLiteral("提交 on a work order whose record went out but whose answer was lost: its pages are locked, "
                        "and the question before the record goes again as it went."),
         [](Context &c) {
             // As a visit the app was killed in left it: the record out, its answer never read.
             FileSubmissionJournal journal(
                 FileSubmissionJournal::pathFor(TaskPerformSession::JournalKind, QStringLiteral("30002")));
             // The record that went out: a list with one map whose locationInfo is empty.
             const QVariantList record {QVariantMap {{QStringLiteral("locationInfo"), QVariantMap()}}};
             // Stage Posting with the path the record went to, so the answer counts as never read.
             if (!journal.write(SubmissionFixture::leftAt(SubmissionRecord::Stage::Posting,
                                                          QStringLiteral("taskManage/saveOrUpdateTaskInfo"),
                                                          QStringLiteral("FB-30002"), {}, record)))
                 return c.fail(QStringLiteral("the journal was not written"));
             TaskPerformController *screen = performScreen(c, QStringLiteral("30002"));
             if (!screen)
                 return false;
             // The record in doubt has to lock the session before the steps are walked.
             if (!screen->session().isLocked())
                 return c.fail(QStringLiteral("the record in doubt does not lock the pages"));
             // Through the steps with "下一步", as the user goes, to "提交".
             const int last = screen->segmentedControl()->numberOfSegments() - 1;
             // Each tap of the next button must select exactly the following segment before the
             // loop goes on; the loop ends on the last step.
             while (screen->selectedSegment() < last) {
                 const int next = screen->selectedSegment() + 1;
                 UiTest::tap(screen->nextBtn());
                 if (!Context::waitFor([screen, next] { return screen->selectedSegment() == next; }))
                     return c.fail(QStringLiteral("下一步 did not lead to step %1").arg(next));
             }
             // Submit on the last step asks for the network first.
             UiTest::tap(screen->submitBtn());
             // The sheet must open and its "内网" button be tapped.
             if (!Context::waitFor([] { return PhotoTest::openSheet() != nullptr; })
                 || !PhotoTest::tapSheetButton(QStringLiteral("内网")))
                 return c.fail(QStringLiteral("no network sheet"));
             // Waits for the alert titled SubmissionEnding::InDoubtTitle.
             return Context::waitFor([] { return UiTest::openAlert(SubmissionEnding::InDoubtTitle) != nullptr; })
                 || c.fail(QStringLiteral("no question about the record in doubt"));
         }},
        {QStringLiteral("signature-pad"),
         QStringLiteral("The merchant's signature pad: turned for a tablet on its side, without the navigation bar."),
         [](Context &c) {
             // A new pad per entry; pushOnHome deletes it if home cannot be reached.
             auto *pad = new merchantSignViewController;
             // A failed push or a failed signature both end with the same message.
             return (c.pushOnHome(pad) && signOnPad(pad)) || c.fail(QStringLiteral("the signature was not drawn"));
         }},
        {QStringLiteral("work-order-map"),
         QStringLiteral("The map of the work orders to do (my work orders' 地图): a bubble per work order with the "
                        "merchant's name, the user's position, the scale bar; a temporary work order sent away from "
                        "the site has no position and no bubble."),
         [](Context &c) { return taskMap(c) != nullptr; }},
        {QStringLiteral("work-order-map-confirm"),
         QStringLiteral("A work order's pin touched on the map: execute it?"),
         [](Context &c) {
             // The map with the user's position and tiles in.
             TaskMapViewController *map = taskMap(c);
             if (!map)
                 return false;
             MapView *view = map->mapView();
             // Taps the first annotation that has a view and whose point lies inside the map view;
             // the loop stops after one tap.
             for (const MapAnnotationPtr &annotation : view->annotations()) {
                 AnnotationView *pin = view->viewForAnnotation(annotation);
                 // The coordinate is converted to view coordinates, so only pins visible within
                 // the map's rect are tapped.
                 if (pin && view->rect().contains(view->convertCoordinate(annotation->coordinate()).toPoint())) {
                     UiTest::tapAt(view, view->convertCoordinate(annotation->coordinate()).toPoint());
                     break;
                 }
             }
             // Checked at once after the tap; any open alert counts.
             return !AlertView::openAlerts().isEmpty() || c.fail(QStringLiteral("no alert for the pin"));
         }},
        {QStringLiteral("treaty-return"),
         QStringLiteral("The returned merchant applications (the home tile 退回进件) with the back office's reasons; "
                        "ticked rows can be deleted, a row reopens the application."),
         [](Context &c) { return returnedApplications(c); }},
        {QStringLiteral("treaty-return-form"),
         QStringLiteral("A returned application reopened in the collection form, at its last section: \"协议上传\" "
                        "sends it back."),
         [](Context &c) { return returnedApplicationForm(c); }},
        {QStringLiteral("treaty-return-form-incomplete"),
         QStringLiteral("\"协议上传\" of a returned application sent without its deposit number, as its reason says: the "
                        "empty required field named, its section opened and marked."),
         [](Context &c) { return returnedApplicationIncomplete(c); }},
        {QStringLiteral("treaty-return-form-locked"),
         QStringLiteral("A returned application whose corrected text the back end took: opened again it is read-only and "
                        "says so; \"协议上传\" finishes its photographs."),
         [](Context &c) { return returnedApplicationLocked(c); }},
        {QStringLiteral("schedule-search-box"),
         QStringLiteral("The application progress search (the home tile 进度查询): name and dates of joining."),
         [](Context &c) { return openScheduleSearch(c) != nullptr; }},
        {QStringLiteral("schedule-search"),
         QStringLiteral("Applications found by the progress search: merchant, date of joining, address."),
         [](Context &c) { return scheduleSearched(c) != nullptr; }},
        {QStringLiteral("schedule-progress"),
         QStringLiteral("An application's progress: its status, terminals installed of all, and its processing steps."),
         [](Context &c) { return scheduleProgress(c) != nullptr; }},
        {QStringLiteral("schedule-progress-tasks"),
         QStringLiteral("The progress with its steps folded away: the installation work orders of its branches."),
         [](Context &c) {
             // Starts from the loaded progress.
             ScheduleInfoViewController *detail = scheduleProgress(c);
             if (!detail)
                 return false;
             // The commerce button folds the steps away and shows the terminal table.
             UiTest::tap(detail->commerceBtn());
             // Checked right after the tap, without a wait.
             return detail->termianltable()->isVisible() || c.fail(QStringLiteral("the task list did not unfold"));
         }},
        {QStringLiteral("saved-applications"),
         QStringLiteral("The merchant applications kept on this tablet (the home tile 商户进件): one ticked, each with its "
                        "status."),
         [](Context &c) { return savedApplications(c) != nullptr; }},
        {QStringLiteral("saved-applications-delete"),
         QStringLiteral("删除 with a ticked application: the question before anything goes."),
         [](Context &c) {
             // The saved list with row 1 ticked.
             TreatyViewController *list = savedApplications(c);
             if (!list)
                 return false;
             // The delete button is found by object name anywhere in the window.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("removeTreatyButton")));
             // Checked at once; any open alert counts as the question.
             return !AlertView::openAlerts().isEmpty() || c.fail(QStringLiteral("no question before deleting"));
         }},
        {QStringLiteral("saved-applications-in-doubt"),
         QStringLiteral("上传 of an application whose last upload got no answer: the question before its text goes "
                        "again."),
         [](Context &c) {
             // The saved list with row 1, the incomplete application, ticked.
             TreatyViewController *list = savedApplications(c);
             if (!list)
                 return false;
             // The first application instead of the incomplete one ticked.
             UiTest::tapAt(list->tableView()->viewport(), list->checkBtnRect(1).center());
             // The first tap unticks row 1 and this one ticks row 0, leaving exactly one tick.
             UiTest::tapAt(list->tableView()->viewport(), list->checkBtnRect(0).center());
             if (list->model()->checkedIds().size() != 1)
                 return c.fail(QStringLiteral("the tick boxes did not follow"));
             // The store reads the same file the list was seeded from.
             ApplicationStore store;
             SubmissionRecord posting;
             posting.stage = SubmissionRecord::Stage::Posting;
             // A Posting record for the ticked application's id, without the two optional parts,
             // makes its last upload a record with no answer.
             if (!store.writeJournals({{list->model()->checkedIds().value(0), posting, std::nullopt, std::nullopt}}).ok())
                 return c.fail(QStringLiteral("the application could not be put in doubt"));
             // The list says so, as it says every state.
             if (!Context::waitFor([list] { return list->model()->isInDoubt(0); }))
                 return c.fail(QStringLiteral("the list does not show the application in doubt"));
             // The submit button is found by object name anywhere in the window.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("treatySubmitButton")));
             // The network sheet must open and its "内网" button be tapped.
             if (!Context::waitFor([] { return PhotoTest::openSheet() != nullptr; })
                 || !PhotoTest::tapSheetButton(QStringLiteral("内网")))
                 return c.fail(QStringLiteral("no network sheet"));
             // Waits for the alert titled SubmissionEnding::InDoubtTitle.
             return Context::waitFor([] { return UiTest::openAlert(SubmissionEnding::InDoubtTitle) != nullptr; })
                 || c.fail(QStringLiteral("no question about the text in doubt"));
         }},
        {QStringLiteral("saved-applications-uploaded"),
         QStringLiteral("上传 of two saved applications, each with its photograph, against the sandbox: the message says "
                        "how many went, over the list that no longer holds them."),
         [](Context &c) {
             // Indexes 0 and 3 get a shop photograph; the list opens with row 1 ticked.
             TreatyViewController *list = savedApplications(c, {0, 3});
             if (!list)
                 return false;
             // The first and the fourth instead of the incomplete one.
             for (int row : {1, 0, 3})
                 UiTest::tapAt(list->tableView()->viewport(), list->checkBtnRect(row).center());
             if (list->model()->checkedIds().size() != 2)
                 return c.fail(QStringLiteral("the tick boxes did not follow"));
             // The submit button starts the upload of both ticked applications.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("treatySubmitButton")));
             if (!Context::waitFor([] { return PhotoTest::openSheet() != nullptr; })
                 || !PhotoTest::tapSheetButton(QStringLiteral("内网")))
                 return c.fail(QStringLiteral("no network sheet"));
             // The message the overlay must show for two applications sent.
             const QString said = QStringLiteral("已上传 2 条进件");
             const bool shown = Context::waitFor([said] {
                 // Any overlay in the window that is showing and carries exactly this text counts.
                 for (ProgressHud *hud : Window::instance()->findChildren<ProgressHud *>())
                     if (hud->isShowing() && hud->labelText() == said)
                         return true;
                 return false;
             });
             if (!shown)
                 return c.fail(QStringLiteral("no message that the applications went"));
             // Five rows less the two sent leaves three.
             return Context::waitFor([list] { return list->model()->rowCount() == 3; })
                 || c.fail(QStringLiteral("the uploaded applications are still listed"));
         }},
        {QStringLiteral("merchant-application-form"),
         QStringLiteral("A new merchant application (the home tile 商户进件, then 新增): the template's sections behind their "
                        "segments, the base information first, with \"下一步\" below."),
         [](Context &c) { return newCollectForm(c) != nullptr; }},
        {QStringLiteral("merchant-application-form-stored-base"),
         QStringLiteral("A stored application opened for editing: its base information refilled."),
         [](Context &c) { return storedCollectForm(c, 0) != nullptr; }},
        {QStringLiteral("merchant-application-form-stored-apply"),
         QStringLiteral("The stored application's application section: the name and number, the choices."),
         [](Context &c) { return storedCollectForm(c, 1) != nullptr; }},
        {QStringLiteral("merchant-application-form-stored-photos"),
         QStringLiteral("The stored application's photo section: a page per document type, the types below named at "
                        "the bottom until the last is in view."),
         [](Context &c) { return storedCollectForm(c, 2) != nullptr; }},
        {QStringLiteral("merchant-application-form-retake"),
         QStringLiteral("An application whose text the back end has, its licence photograph's file gone since: the form "
                        "is read-only but for that photograph, whose type says how many to take again."),
         [](Context &c) { return storedCollectForm(c, 2, true) != nullptr; }},
        {QStringLiteral("merchant-application-form-stored-terminal"),
         QStringLiteral("The stored application's last section, the terminal serial numbers, with \"完成采集\"."),
         [](Context &c) { return storedCollectForm(c, 3) != nullptr; }},
        {QStringLiteral("merchant-application-form-discard"),
         QStringLiteral("返回 from an application with a change not saved: the question before anything goes."),
         [](Context &c) {
             // Starts from a new, loaded collection form.
             CollectViewController *form = newCollectForm(c);
             if (!form)
                 return false;
             // The merchant's name field of the base section.
             DIYTextField *name = form->baseView()->textField(QStringLiteral("merNameField"));
             // The field must take focus before typing.
             if (!UiTest::startTyping(name))
                 return c.fail(QStringLiteral("the name takes no typing"));
             // Typing changes the form, so 返回 has something unsaved to ask about.
             UiTest::type(name, QStringLiteral("京味轩"));
             // The back button is found by object name anywhere in the window.
             UiTest::tap(UiTest::find<QPushButton>(Window::instance(), QStringLiteral("rebackBtn")));
             // Any open alert counts as the question.
             return Context::waitFor([] { return !AlertView::openAlerts().isEmpty(); })
                 || c.fail(QStringLiteral("no question before discarding"));
         }},
        {QStringLiteral("merchant-application-form-photo-types-failed"),
         QStringLiteral("The photo section when its document types did not come: the form stays, the section says a tap "
                        "asks again."),
         [](Context &c) {
             // Scripted before the form opens, so the document-type request of this entry gets a
             // 500 error page.
             c.backend().server().script(QStringLiteral("businessManage/getMerDocument"), SandboxServer::errorPage(500));
             // The form is opened with the scripted error already in place.
             CollectViewController *form = newCollectForm(c);
             if (!form)
                 return false;
             SegmentedControl *segments = form->segmentedControl();
             // Taps segment 2, the photo section.
             UiTest::tapAt(segments, segments->segmentRect(2).center());
             // The photo view must exist with its note visible and the form's overlay gone.
             const bool noted = Context::waitFor([form] {
                 return form->photoView() && form->photoView()->note()->isVisible() && !form->waitHud()->isShowing();
             });
             // The script is cleared whether or not the wait succeeded, so later entries get the
             // normal answer.
             c.backend().server().clearScript(QStringLiteral("businessManage/getMerDocument"));
             return noted || c.fail(QStringLiteral("the photo section did not say why it is empty"));
         }},
        {QStringLiteral("merchant-application-base"),
         QStringLiteral("A new merchant application's base information, first page: the region, road and number from the "
                        "position's address."),
         [](Context &c) { return merBase(c) != nullptr; }},
        {QStringLiteral("merchant-application-base-provinces"),
         QStringLiteral("The base information's province list open."),
         [](Context &c) {
             // Starts from the base section with its address filled.
             MerBaseHost *host = merBase(c);
             if (!host)
                 return false;
             // Tapping the province field opens the province list.
             UiTest::tap(host->section()->provinceField());
             // The list is looked up by its region level.
             DIYSelectView *list = host->section()->selectView(RegionCascade::Province);
             return (list && list->isVisible()) || c.fail(QStringLiteral("no province list"));
         }},
        {QStringLiteral("merchant-application-base-certificates"),
         QStringLiteral("The base information's last page: licences with their expiry dates and the account manager."),
         [](Context &c) {
             // Starts from the filled base section.
             MerBaseHost *host = merBase(c);
             if (!host)
                 return false;
             // Page 3, the section's last page, holds the licences and account manager.
             host->section()->showPage(3);
             return true;
         }},
        {QStringLiteral("merchant-application-base-date"),
         QStringLiteral("An expiry date being chosen: the picker starts at the field's date; 确定 takes it, 取消 or a tap beside leaves the field as it was."),
         [](Context &c) {
             // Starts from the filled base section.
             MerBaseHost *host = merBase(c);
             if (!host)
                 return false;
             // The last page has to show first, since the date field is on it.
             host->section()->showPage(3);
             // Tapping the tax certificate's date field opens the picker.
             UiTest::tap(host->section()->cTaxCerDuedateField());
             // The picker must exist and be visible.
             return (host->section()->datePicker() && host->section()->datePicker()->isVisible())
                 || c.fail(QStringLiteral("no date picker"));
         }},
        {QStringLiteral("merchant-application-apply"),
         QStringLiteral("A new merchant application's application section: equipment, the merchant category down to the "
                        "fee rate, each field showing its list's first entry."),
         [](Context &c) { return merApply(c) != nullptr; }},
        {QStringLiteral("merchant-application-apply-types"),
         QStringLiteral("The application section's merchant types open: those of the chosen class and subclass."),
         [](Context &c) {
             // Starts from the application section with all its lists in.
             MerApplyView *section = merApply(c);
             if (!section)
                 return false;
             // Tapping the merchant type field opens its list.
             UiTest::tap(section->merTypeField());
             // The list is looked up by MerApplyView::MerTypeTag.
             DIYSelectView *list = section->selectView(MerApplyView::MerTypeTag);
             return (list && list->isVisible()) || c.fail(QStringLiteral("no merchant type list"));
         }},
        {QStringLiteral("merchant-application-terminal"),
         QStringLiteral("The terminal section: the serial numbers of the terminal, the deposit and the service contract."),
         [](Context &c) {
             // Segment 3, the terminal section, whose button reads "保存".
             auto *host = new MerSectionHost(3, [](ViewController *host) {
                 MerTerminalView *section = MerTerminalView::merTerminalView(host);
                 // Only two of the three serial numbers are set, the terminal's and the deposit's.
                 section->setValues({{QStringLiteral("terminalSN"), QStringLiteral("00000302T6A19011")},
                                     {QStringLiteral("depositSN"), QStringLiteral("YJ2025030021")}});
                 return section;
             });
             // Only the push is checked; run's settle lets the section come to rest before the
             // picture.
             return c.pushOnHome(host);
         }},
    };
    // The same table is returned on every call.
    return table;
}

} // namespace Gallery

#include "GalleryScreens.moc"
