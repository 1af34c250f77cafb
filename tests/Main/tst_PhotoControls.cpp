// The photo controls as an owning screen uses them, through the owner piece: sections pre-filled
// from photo records, slots asking for photographs and the viewer, each notification answered
// once, file names that never leave Documents, background decoding of many photographs, and the
// viewer's ways out.
#include "ImagePicker.h"
#include "MerPhotoView.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "PhotoOwner.h"
#include "PhotoOwnerScreen.h"
#include "PhotoOwnerTest.h"
#include "PhotoSlot.h"
#include "PhotoTestSupport.h"
#include "PhotoView.h"
#include "PhotoViewController.h"
#include "PhotographView.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "Theme.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace PN = PhotoNotifications;
using PhotoTest::picture;
using PhotoTest::PostCounter;
using PhotoTest::ScriptedCamera;
using PhotoTest::slotTitles;

namespace {

QVariantMap documentType(const QVariant &id, const QString &name)
{
    return {{QStringLiteral("documentTypeId"), id},
            {QStringLiteral("documentTypeName"), name},
            {QStringLiteral("branchDocumentTypeId"), QString(QStringLiteral("b") + id.toString())}};
}

QVariantMap photoRecord(const QVariant &typeId, const QString &filePath)
{
    return {{QStringLiteral("typeId"), typeId}, {QStringLiteral("filePath"), filePath}};
}

void writePhoto(const QString &name, const QSize &size = QSize(640, 480), const QColor &color = QColor(70, 130, 180))
{
    QVERIFY(picture(size, color).save(Paths::documents() + QLatin1Char('/') + name, "JPEG", 50));
}

} // namespace

class TestPhotoControls : public PhotoOwnerTest
{
    Q_OBJECT

private:
    QStringList m_log;

    PhotoViewController *openViewer(PhotoSlot *slot)
    {
        UiTest::tap(slot);
        return qobject_cast<PhotoViewController *>(m_navigation->topViewController());
    }

    // The user answers the owner's sheet: a picture from the photo library, or "取消".
    bool answerSheet(const std::optional<QImage> &image)
    {
        if (!image)
            return PhotoTest::tapSheetButton(PhotoOwner::CancelTitle);
        if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
            return false;
        ImagePicker *picker = m_camera->nextPicker();
        if (!picker)
            return false;
        picker->finishPicking(*image);
        return true;
    }

    QStringList counterLog() const { return m_log.filter(QStringLiteral("监看总数")); }

private Q_SLOTS:
    void init()
    {
        PhotoOwnerTest::init();
        m_log.clear();
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_log << message; });
    }

    void cleanup()
    {
        Log::setSink({});
        PhotoOwnerTest::cleanup();
    }

    void slotLayout()
    {
        PhotoView strip;
        strip.setFrame(QRect(0, 0, 340, 370));
        QCOMPARE(strip.imageView()->geometry(), QRect(0, 50, 340, 320));
        // Slots of 100 x 145 with 10 points around and between them, row by row.
        const QList<QRect> expected {{10, 10, 100, 145},  {120, 10, 100, 145},  {230, 10, 100, 145},
                                     {10, 165, 100, 145}, {120, 165, 100, 145}, {230, 165, 100, 145}};
        QCOMPARE(strip.slotButtons().size(), 6);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(strip.slotButtons().at(k)->geometry(), expected.at(k));

        // A second frame lays the same slots out again and keeps what they show.
        strip.setDocumentType(documentType(1, QStringLiteral("门头照")));
        strip.slotButtons().at(2)->fill(QStringLiteral("a.jpg"), picture(QSize(40, 30), Qt::red));
        PhotoSlot *third = strip.slotButtons().at(2);
        strip.setFrame(QRect(0, 0, 640, 370));
        QCOMPARE(strip.slotButtons().at(2), third);
        QCOMPARE(third->text(), QStringLiteral("a.jpg"));
        QCOMPARE(third->geometry(), QRect(430, 10, 200, 145));
        QCOMPARE(strip.documentType().value(QStringLiteral("documentTypeName")), QVariant(QStringLiteral("门头照")));
    }

    void preFill_data()
    {
        QTest::addColumn<QVariantList>("types");
        QTest::addColumn<QVariantList>("records");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QStringList>>("expected");

        const QVariantList three {documentType(1, QStringLiteral("营业执照")),
                                  documentType(2, QStringLiteral("门头照")), documentType(3, QStringLiteral("身份证"))};
        const QStringList empty {"", "", "", "", "", ""};
        QTest::newRow("two photos of the second type")
            << three << QVariantList {photoRecord(2, "a.jpg"), photoRecord(2, "b.jpg")}
            << QStringList {"a.jpg", "b.jpg"} << QList<QStringList> {empty, {"a.jpg", "b.jpg", "", "", "", ""}, empty};
        QTest::newRow("first file missing keeps the second in its own slot")
            << three << QVariantList {photoRecord(1, "gone.jpg"), photoRecord(1, "b.jpg")} << QStringList {"b.jpg"}
            << QList<QStringList> {{"", "b.jpg", "", "", "", ""}, empty, empty};
        QTest::newRow("ids as text and as numbers")
            << three << QVariantList {photoRecord(QStringLiteral("3"), "a.jpg"), photoRecord(3.0, "b.jpg")}
            << QStringList {"a.jpg", "b.jpg"} << QList<QStringList> {empty, empty, {"a.jpg", "b.jpg", "", "", "", ""}};
        QTest::newRow("records in their own order, other types left out")
            << three
            << QVariantList {photoRecord(1, "c.jpg"), photoRecord(9, "x.jpg"), photoRecord(1, "a.jpg"),
                             photoRecord(3, "b.jpg")}
            << QStringList {"a.jpg", "b.jpg", "c.jpg", "x.jpg"}
            << QList<QStringList> {{"c.jpg", "a.jpg", "", "", "", ""}, empty, {"b.jpg", "", "", "", "", ""}};
        QTest::newRow("more than six: six shown")
            << QVariantList {three.first()}
            << QVariantList {photoRecord(1, "1.jpg"), photoRecord(1, "2.jpg"), photoRecord(1, "3.jpg"),
                             photoRecord(1, "4.jpg"), photoRecord(1, "5.jpg"), photoRecord(1, "6.jpg"),
                             photoRecord(1, "7.jpg")}
            << QStringList {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"}
            << QList<QStringList> {{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"}};
        QTest::newRow("no document types") << QVariantList {} << QVariantList {photoRecord(1, "a.jpg")}
                                           << QStringList {"a.jpg"} << QList<QStringList> {};
    }

    void preFill()
    {
        QFETCH(QVariantList, types);
        QFETCH(QVariantList, records);
        QFETCH(QStringList, files);
        QFETCH(QList<QStringList>, expected);
        for (const QString &file : files)
            writePhoto(file);

        MerPhotoView section;
        QCOMPARE(section.geometry(), QRect(0, 115, 768, 1024 - 195));
        section.setDocumentTypeList(types);
        section.setMerPhotoList(records);
        section.buildView();

        const QList<PhotoView *> strips = section.photoViews();
        QCOMPARE(strips.size(), expected.size());
        const int pageHeight = section.mainScrollView()->height();
        QCOMPARE(section.contentSize(), QSize(0, pageHeight * int(types.size()) + 10));
        PhotoSlot::finishDecodes();
        QCoreApplication::processEvents();
        for (int i = 0; i < strips.size(); ++i) {
            PhotoView *strip = strips.at(i);
            QCOMPARE(strip->geometry(), QRect(0, i * pageHeight, 768, pageHeight));
            QCOMPARE(strip->titleLable()->text(), types.at(i).toMap().value("documentTypeName").toString());
            QCOMPARE(strip->documentType(), types.at(i).toMap());
            QCOMPARE(slotTitles(strip), expected.at(i));
            for (PhotoSlot *slot : strip->slotButtons()) {
                QCOMPARE(!slot->image().isNull(), slot->isFilled());
                // What the slot paints: the blue photograph when filled, the empty frame when not.
                const QImage painted = slot->grab().toImage();
                const QColor at = painted.pixelColor(painted.width() / 2, painted.height() / 2 - 20);
                QVERIFY2((at.blue() - at.red() > 50) == slot->isFilled(),
                         qPrintable(QStringLiteral("slot %1 of strip %2 paints %3")
                                        .arg(strip->slotButtons().indexOf(slot))
                                        .arg(i)
                                        .arg(at.name())));
            }
        }
    }

    // Record names come from a stored file anyone could have edited: only the base name is
    // looked for, and only inside Documents.
    void fileNamesStayInsideDocuments_data()
    {
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<bool>("copyInDocuments");
        QTest::addColumn<QString>("title");
        QTest::newRow("parent, nothing inside") << "../x.jpg" << false << "";
        QTest::newRow("parent, same name inside") << "../x.jpg" << true << "x.jpg";
        QTest::newRow("absolute path") << (Paths::home() + "/x.jpg") << false << "";
        QTest::newRow("through a sub-folder") << "sub/../../x.jpg" << false << "";
        QTest::newRow("backslashes") << "..\\x.jpg" << true << "x.jpg";
        QTest::newRow("only dots") << ".." << false << "";
    }

    void fileNamesStayInsideDocuments()
    {
        QFETCH(QString, filePath);
        QFETCH(bool, copyInDocuments);
        QFETCH(QString, title);
        // The file outside Documents that "../x.jpg" would reach.
        QVERIFY(picture(QSize(64, 48), Qt::red).save(Paths::home() + "/x.jpg", "JPEG"));
        if (copyInDocuments)
            writePhoto(QStringLiteral("x.jpg"));

        PhotoOwnerScreen *owner = showOwner({documentType(1, QStringLiteral("门头照"))}, {photoRecord(1, filePath)});
        PhotoSlot *slot = owner->section->photoViews().first()->slotButtons().first();
        QCOMPARE(slot->isFilled(), !title.isEmpty());
        QCOMPARE(slot->text(), title);
        if (!slot->isFilled())
            return;
        // The viewer and the owner's removal find the copy inside Documents, never the outside one.
        PhotoViewController *viewer = openViewer(slot);
        QVERIFY(viewer);
        QCOMPARE(viewer->imageView()->image().pixelColor(5, 5).blue() > 100, true);
        UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("removeButton")));
        QVERIFY(!QFile::exists(Paths::documents() + "/x.jpg"));
        QVERIFY(QFile::exists(Paths::home() + "/x.jpg"));
        QFile::remove(Paths::home() + "/x.jpg");
    }

    void askingForAPhotograph_data()
    {
        QTest::addColumn<QStringList>("filled"); // files in slots 0 to 5, "" for empty
        QTest::addColumn<int>("tapped");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("slots 0 and 2 filled, tap 4: lands in 1")
            << QStringList {"a.jpg", "", "c.jpg", "", "", ""} << 4 << false
            << QStringList {"a.jpg", PhotoOwnerScreen::TakenName, "c.jpg", "", "", ""};
        QTest::newRow("empty strip, tap 5: lands in 0")
            << QStringList {"", "", "", "", "", ""} << 5 << false
            << QStringList {PhotoOwnerScreen::TakenName, "", "", "", "", ""};
        QTest::newRow("cancelled: nothing changes")
            << QStringList {"a.jpg", "", "", "", "", ""} << 1 << true << QStringList {"a.jpg", "", "", "", "", ""};
    }

    void askingForAPhotograph()
    {
        QFETCH(QStringList, filled);
        QFETCH(int, tapped);
        QFETCH(bool, cancel);
        QFETCH(QStringList, expected);
        QVariantList records;
        for (const QString &name : filled) {
            records << photoRecord(7, name);
            if (!name.isEmpty())
                writePhoto(name);
        }
        const QVariantMap type = documentType(7, QStringLiteral("营业执照"));
        PhotoOwnerScreen *owner = showOwner({type}, records);
        PostCounter counter;
        PhotoView *strip = owner->section->photoViews().first();

        UiTest::tap(strip->slotButtons().at(tapped));
        QCOMPARE(owner->calls, QStringList {"will:7"});
        QVERIFY(strip->isWaitingForPhoto());
        QVERIFY(answerSheet(cancel ? std::nullopt : std::optional(picture(QSize(1200, 900), QColor(200, 120, 60)))));
        QTRY_VERIFY(!strip->isWaitingForPhoto());
        QCOMPARE(counter.posts.value(PN::DidCameraFinished), 1);
        QCOMPARE(slotTitles(strip), expected);
        if (!cancel) {
            PhotoSlot *landed = strip->slotButtons().at(int(expected.indexOf(PhotoOwnerScreen::TakenName)));
            // Shown at slot size, never the whole picture.
            QVERIFY(!landed->image().isNull());
            QVERIFY(landed->image().width() <= landed->width() * landed->devicePixelRatioF());
        }
        // Raised to 3 (the owner's two and the strip's), then back to 2. (The owner does not
        // listen while the picker covers its screen; only the strips write the count.)
        QCOMPARE(counterLog(), (QStringList {QStringLiteral("监看总数：3"), QStringLiteral("监看总数：2")}));
    }

    // A strip that is already waiting does not listen twice: two answers fill one slot.
    void oneAnswerFillsOneSlot()
    {
        PhotoView strip;
        strip.setFrame(QRect(0, 0, 768, 400));
        PostCounter counter;
        strip.openCamera(strip.slotButtons().at(0));
        strip.openCamera(strip.slotButtons().at(1));
        QCOMPARE(counter.posts.value(PN::OpenCameraTouchDown), 2);
        QCOMPARE(PN::observationCount(), 1);
        for (const QString &name : {QStringLiteral("n1.jpg"), QStringLiteral("n2.jpg")})
            NotificationCenter::defaultCenter().post(
                PN::DidCameraFinished,
                QVariantMap {{PN::Photo, picture(QSize(400, 300), Qt::darkGreen)}, {PN::PhotoName, name}});
        QCOMPARE(slotTitles(&strip), (QStringList {"n1.jpg", "", "", "", "", ""}));
        QCOMPARE(PN::observationCount(), 0);
    }

    // With every slot filled an answer has nowhere to go: it is not shown, and the wait ends.
    void fullStripShowsNoMore()
    {
        QVariantList records;
        for (int k = 0; k < 6; ++k) {
            writePhoto(QStringLiteral("%1.jpg").arg(k));
            records << photoRecord(1, QStringLiteral("%1.jpg").arg(k));
        }
        PhotoOwnerScreen *owner = showOwner({documentType(1, QStringLiteral("门头照"))}, records);
        PhotoView *strip = owner->section->photoViews().first();
        strip->openCamera(strip->slotButtons().at(3));
        QVERIFY(answerSheet(picture(QSize(400, 300), Qt::darkGreen)));
        QTRY_VERIFY(!strip->isWaitingForPhoto());
        QCOMPARE(owner->picArr.size(), 1);
        QCOMPARE(slotTitles(strip), (QStringList {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}));
    }

    void viewerWaysOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("slotTitle"); // after
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<int>("operatingPosts");
        QTest::addColumn<bool>("viewerStays");
        QTest::newRow("back") << "back" << true << "a.jpg" << true << 1 << false;
        QTest::newRow("remove") << "remove" << true << "" << false << 1 << false;
        QTest::newRow("retake") << "retake" << true << "a.jpg" << true << 1 << false;
        QTest::newRow("retake cancelled") << "retakeCancelled" << true << "a.jpg" << true << 0 << true;
        QTest::newRow("no camera: retake does nothing") << "retake" << false << "a.jpg" << true << 0 << true;
    }

    void viewerWaysOut()
    {
        QFETCH(QString, action);
        QFETCH(bool, camera);
        QFETCH(QString, slotTitle);
        QFETCH(bool, fileKept);
        QFETCH(int, operatingPosts);
        QFETCH(bool, viewerStays);
        m_camera->camera = camera;
        writePhoto(QStringLiteral("a.jpg"), QSize(1600, 1200), QColor(70, 130, 180));
        PhotoOwnerScreen *owner = showOwner({documentType(1, QStringLiteral("门头照"))}, {photoRecord(1, "a.jpg")});
        PhotoView *strip = owner->section->photoViews().first();
        PhotoSlot *slot = strip->slotButtons().first();
        const QImage before = slot->image();
        PostCounter counter;

        PhotoViewController *viewer = openViewer(slot);
        QVERIFY(viewer);
        QCOMPARE(counter.posts.value(PN::OpenPhotoOperating), 1);
        QCOMPARE(viewer->photoBtn(), slot);
        QVERIFY(m_navigation->isNavigationBarHidden());
        QVERIFY(strip->isWaitingForViewer());
        // The viewer reads the photo again at screen size, larger than the slot keeps it.
        QVERIFY(viewer->imageView()->image().width() > slot->image().width());
        QCOMPARE(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton"))->isEnabled(), camera);
        UiTest::grab(Window::instance(), QStringLiteral("photo-viewer.png"));

        const QImage retaken = picture(QSize(800, 600), QColor(220, 60, 60));
        if (action == QLatin1String("back")) {
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("backButton")));
            viewer->back(); // a second tap before the screen is gone changes nothing
        } else if (action == QLatin1String("remove")) {
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("removeButton")));
            viewer->remove();
        } else {
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton")));
            if (!camera) {
                // Neither the greyed-out button nor a call past it opens a camera.
                viewer->retake();
                QVERIFY(!viewer->controller());
                QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
            } else {
                QTRY_COMPARE(m_camera->pickers.size(), 1);
                ImagePicker *picker = m_camera->pickers.first();
                QCOMPARE(viewer->controller(), picker);
                QCOMPARE(picker->sourceType(), ImagePicker::SourceType::Camera);
                QCOMPARE(picker->quality(), ImagePicker::Quality::Medium);
                QCOMPARE(Window::instance()->topmostViewController(), picker);
                if (action == QLatin1String("retakeCancelled"))
                    picker->cancelPicking();
                else
                    picker->finishPicking(retaken);
                QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
            }
        }

        QCOMPARE(counter.posts.value(PN::DidPhotoOperating), operatingPosts);
        QCOMPARE(strip->isWaitingForViewer(), viewerStays);
        QCOMPARE(m_navigation->topViewController() == viewer, viewerStays);
        QCOMPARE(m_navigation->isNavigationBarHidden(), viewerStays);
        QCOMPARE(slot->isFilled(), !slotTitle.isEmpty());
        QCOMPARE(slot->text(), slotTitle);
        QCOMPARE(QFile::exists(Paths::documents() + "/a.jpg"), fileKept);
        if (action == QLatin1String("retake") && camera) {
            // The new picture in the slot, under the same file name, and in the file.
            QVERIFY(slot->image().pixelColor(2, 2).red() > 150);
            QVERIFY(slot->image().pixelColor(2, 2).blue() < 100);
            QVERIFY(QImage(Paths::documents() + "/a.jpg").pixelColor(20, 20).red() > 150);
        } else if (slot->isFilled()) {
            QCOMPARE(slot->image(), before);
        }

        if (viewerStays) {
            // Still one way out to take; then the slot stops waiting.
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("backButton")));
            QCOMPARE(counter.posts.value(PN::DidPhotoOperating), 1);
            QVERIFY(!strip->isWaitingForViewer());
        }
        // The viewer goes; its going posts nothing more.
        flushDeletes();
        QCOMPARE(counter.posts.value(PN::DidPhotoOperating), 1);

        if (action == QLatin1String("remove")) {
            // The emptied slot asks for a new photograph.
            UiTest::tap(slot);
            QCOMPARE(counter.posts.value(PN::OpenCameraTouchDown), 1);
            QVERIFY(strip->isWaitingForPhoto());
            QVERIFY(answerSheet(std::nullopt));
            QVERIFY(!strip->isWaitingForPhoto());
        }
    }

    // A viewer taken off without its buttons (the whole stack replaced) still releases the slot.
    void viewerTakenOffReleasesTheSlot()
    {
        writePhoto(QStringLiteral("a.jpg"));
        PhotoOwnerScreen *owner = showOwner({documentType(1, QStringLiteral("门头照"))}, {photoRecord(1, "a.jpg")});
        PhotoView *strip = owner->section->photoViews().first();
        QVERIFY(openViewer(strip->slotButtons().first()));
        PostCounter counter;
        m_navigation->popToRootViewController(false);
        flushDeletes();
        QTRY_COMPARE(counter.posts.value(PN::DidPhotoOperating), 1);
        QVERIFY(!strip->isWaitingForViewer());
        QVERIFY(strip->slotButtons().first()->isFilled());
    }

    // Many photographs decode on worker threads: the page is there at once with its slots
    // taken and their placeholders drawn, the pictures follow, a file found gone leaves its slot
    // empty, and a page closed before they arrive takes no harm.
    void manyPhotosDecodeInTheBackground()
    {
        QVariantList records;
        for (int k = 0; k < 8; ++k) {
            const QString name = QStringLiteral("p%1.jpg").arg(k);
            writePhoto(name, QSize(2000, 1500), QColor::fromHsv(k * 40, 160, 200));
            records << photoRecord(k < 6 ? 1 : 2, name);
        }
        records << photoRecord(2, "gone.jpg");
        const QVariantList types {documentType(1, QStringLiteral("营业执照")),
                                  documentType(2, QStringLiteral("门头照"))};

        auto section = std::make_unique<PhotographView>();
        section->setFrame(QRect(0, 0, 768, 900));
        section->setDocumentTypeList(types);
        section->setMerPhotoList(records);
        section->buildView();
        PhotoView *second = section->photoViews().at(1);
        QVERIFY(second->decodesInBackground());
        QCOMPARE(slotTitles(second), (QStringList {"p6.jpg", "p7.jpg", "gone.jpg", "", "", ""}));
        // Nothing decodes while the page is being made: the first frame shows placeholders.
        QCOMPARE(PhotoSlot::decodePool()->activeThreadCount(), 0);
        PhotoSlot *placeholder = second->slotButtons().first();
        QVERIFY(placeholder->isLoading() && placeholder->image().isNull());
        const QImage drawn = placeholder->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.rect().center()), QColor(Theme::PanelGrey));
        // A photograph arriving while the others decode takes the first slot that has none.
        QVERIFY(!NotificationCenter::defaultCenter().observerCount(PN::DidCameraFinished));
        second->openCamera(second->slotButtons().at(4));
        NotificationCenter::defaultCenter().post(
            PN::DidCameraFinished,
            QVariantMap {{PN::Photo, picture(QSize(300, 200), Qt::red)}, {PN::PhotoName, "n.jpg"}});
        QCOMPARE(slotTitles(second), (QStringList {"p6.jpg", "p7.jpg", "gone.jpg", "n.jpg", "", ""}));

        for (PhotoView *strip : section->photoViews())
            for (PhotoSlot *slot : strip->slotButtons())
                if (slot->isFilled() && slot->text() != QLatin1String("n.jpg"))
                    QTRY_VERIFY(!slot->isFilled() || !slot->image().isNull());
        QCOMPARE(slotTitles(second), (QStringList {"p6.jpg", "p7.jpg", "", "n.jpg", "", ""}));
        // Decoded at slot size, not at 2000 x 1500.
        PhotoSlot *first = section->photoViews().first()->slotButtons().first();
        QVERIFY(first->image().width() <= qCeil(first->width() * first->devicePixelRatioF()));
        QVERIFY(first->image().height() <= qCeil(first->height() * first->devicePixelRatioF()));

        // Closed at once: the late pictures find no slot and are dropped.
        PhotographView *closing = new PhotographView;
        closing->setFrame(QRect(0, 0, 768, 900));
        closing->setDocumentTypeList(types);
        closing->setMerPhotoList(records);
        closing->buildView();
        delete closing;
        PhotoSlot::finishDecodes();
        QCoreApplication::processEvents();
    }

    // A type below the one in view is never out of sight without a sign: the sign names those
    // below, a tap on it brings the next one up, and the last one in view has none.
    void typesBelowAreNamed()
    {
        PhotoOwnerScreen *owner = showOwner({documentType(1, QStringLiteral("营业执照")),
                                             documentType(2, QStringLiteral("法人身份证")),
                                             documentType(3, QStringLiteral("经营场所照"))},
                                            {});
        MerPhotoView *section = owner->section;
        QPushButton *more = section->moreTypes();
        QTRY_VERIFY(more->isVisible());
        QVERIFY2(more->text().contains(QStringLiteral("法人身份证、经营场所照")), qPrintable(more->text()));
        QCOMPARE(UiTest::tappable(more, more->rect().center()), QString());
        const int page = section->mainScrollView()->height();
        UiTest::tap(more);
        QTRY_COMPARE(section->mainScrollView()->verticalScrollBar()->value(), page);
        QVERIFY2(more->isVisible() && more->text().contains(QStringLiteral("经营场所照"))
                     && !more->text().contains(QStringLiteral("法人身份证")),
                 qPrintable(more->text()));
        UiTest::tap(more);
        QTRY_VERIFY(!more->isVisible());
        QCOMPARE(section->mainScrollView()->verticalScrollBar()->value(), 2 * page);
    }

    // Twenty thousand document types, an answer no back office means, still open in moments and
    // follow the scrolling: each strip is made once and the sign reads only the names it can show.
    // Searching every strip once per type, as the sign once did, takes seconds for each step here.
    void manyTypesOpen()
    {
        constexpr int Count = 20000;
        constexpr int Steps = 30;
        QVariantList types;
        types.reserve(Count);
        for (int i = 0; i < Count; ++i)
            types << documentType(i, QStringLiteral("类型%1").arg(i));
        QElapsedTimer clock;
        clock.start();
        MerPhotoView *section = showOwner(types, {})->section;
        QPushButton *more = section->moreTypes();
        QTRY_VERIFY_WITH_TIMEOUT(more->isVisible(), 60000);
        QCOMPARE(section->photoViews().size(), Count);
        QVERIFY2(more->text().startsWith(QStringLiteral("下面还有：类型1、类型2、")), qPrintable(more->text()));
        QVERIFY2(more->text().endsWith(QStringLiteral("…  ↓")), qPrintable(more->text()));
        QVERIFY(more->width() <= section->width());
        UiTest::tap(more);
        QTRY_VERIFY2(more->text().startsWith(QStringLiteral("下面还有：类型2、")), qPrintable(more->text()));
        // Every step of the scrolling asks the sign again.
        QScrollBar *bar = section->mainScrollView()->verticalScrollBar();
        const int page = section->mainScrollView()->height();
        for (int step = 1; step <= Steps; ++step) {
            bar->setValue(step * 500 * page);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY2(more->text().startsWith(QStringLiteral("下面还有：类型%1、").arg(Steps * 500 + 1)),
                     qPrintable(more->text()));
        // About three seconds on an idle machine.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        // What the widgets posted is handled before they go, as the app's own loop would.
        QCoreApplication::processEvents();
    }

    void sectionLooksFinished()
    {
        const QStringList names {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
        const QList<QColor> colors {QColor(70, 130, 180), QColor(200, 120, 60), QColor(90, 160, 90),
                                    QColor(150, 90, 170)};
        QVariantList records;
        for (int k = 0; k < names.size(); ++k) {
            writePhoto(names.at(k), QSize(1600, 1200), colors.at(k));
            records << photoRecord(k < 3 ? 1 : 2, names.at(k));
        }
        PhotoOwnerScreen *owner = showOwner(
            {documentType(1, QStringLiteral("营业执照")), documentType(2, QStringLiteral("门头照"))}, records);
        PhotoSlot::finishDecodes();
        QCoreApplication::processEvents();
        for (PhotoSlot *slot : owner->section->photoViews().first()->slotButtons())
            QCOMPARE(slot->image().isNull(), !slot->isFilled());
        // Each photograph in its type's strip, in order, showing its own picture.
        const QList<PhotoView *> strips = owner->section->photoViews();
        QCOMPARE(strips.size(), 2);
        QCOMPARE(slotTitles(strips.at(0)).mid(0, 4), (QStringList {"a.jpg", "b.jpg", "c.jpg", ""}));
        QCOMPARE(slotTitles(strips.at(1)).mid(0, 2), (QStringList {"d.jpg", ""}));
        for (int k = 0; k < names.size(); ++k) {
            PhotoSlot *slot = strips.at(k < 3 ? 0 : 1)->slotButtons().at(k < 3 ? k : 0);
            QVERIFY(slot->isFilled());
            QTRY_VERIFY(!slot->image().isNull());
            // Above the darker band across the middle of the picture.
            const QColor shown = slot->image().pixelColor(slot->image().width() / 2, slot->image().height() / 6);
            QVERIFY2(qAbs(shown.red() - colors.at(k).red()) < 24 && qAbs(shown.green() - colors.at(k).green()) < 24
                         && qAbs(shown.blue() - colors.at(k).blue()) < 24,
                     qPrintable(names.at(k) + QStringLiteral(" shows ") + shown.name()));
        }
        UiTest::grab(Window::instance(), QStringLiteral("photo-section.png"));
    }
};

FIELDPAD_TEST_MAIN(TestPhotoControls)
#include "tst_PhotoControls.moc"
