// The owner's side of the photo controls, as a screen with photo slots composes it: the source
// sheet and the pickers, the file in Documents and its one answer, unique names, the viewer's
// removal and retake with the screen's records kept in step, names that never leave Documents,
// writes that fail, and the observations following the screen's appearance.
#include "AlertView.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PhotoNotifications.h"
#include "PhotoOwner.h"
#include "PhotoOwnerScreen.h"
#include "PhotoOwnerTest.h"
#include "PhotoSlot.h"
#include "PhotoTestSupport.h"
#include "PhotoView.h"
#include "PhotoViewController.h"
#include "StoreTestSupport.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

// Registers PhotoFileName::Rule with the meta-type system so QTest::addColumn and QFETCH can carry
// rule values in the timePatterns data table.
Q_DECLARE_METATYPE(PhotoFileName::Rule)

namespace PN = PhotoNotifications;
using PhotoTest::picture;
using PhotoTest::PostCounter;
using PhotoTest::ScriptedCamera;
using PhotoTest::slotTitles;

namespace {

// This is the only document type the tests here use. Its typeId "7" matches record()'s typeId and
// appears in the screen's "will:7" call. The second-request and screen-gone tests also post it as
// the OpenCameraTouchDown payload, in place of a slot tap.
const QVariantMap Licence {{QStringLiteral("documentTypeId"), QStringLiteral("7")},
                           {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")},
                           {QStringLiteral("branchDocumentTypeId"), QStringLiteral("b7")}};

// Builds a local time on one fixed day, so the expected names in the data tables differ only in
// their time part. For example, at(21, 5, 7) is 21:05:07.
QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second));
}

// Encodes the image as JPEG at quality 50 into memory. The stored files are compared byte for byte
// against this, so the comparisons rely on the owner encoding the same image the same way.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes;
}

// Appends the name to the Documents folder with a forward slash and does no cleaning, so callers
// pass names meant to lie directly inside Documents.
QString documentPath(const QString &name)
{
    return Paths::documents() + QLatin1Char('/') + name;
}

} // namespace

// Cases for PhotoOwnerScreen, driven through the m_camera and m_navigation members it inherits
// from PhotoOwnerTest. Each case starts from a fresh screen, and some checks are left to the
// inherited cleanup.
class TestPhotoOwner : public PhotoOwnerTest
{
    Q_OBJECT

    // The owner screen with one document type, the licence.
    PhotoOwnerScreen *showOwner(const QVariantList &records = {}, const QStringList &picArr = {})
    {
        // Forwards records and picArr unchanged. Every slot then belongs to the single Licence
        // type.
        return PhotoOwnerTest::showOwner({Licence}, records, picArr);
    }

    // The record shape the screen keeps. typeId ties the record to Licence, and filePath is what
    // recordNames() reports. filePath may hold any path, as namesStayInsideDocuments relies on.
    static QVariantMap record(const QString &filePath)
    {
        return {{QStringLiteral("typeId"), QStringLiteral("7")}, {QStringLiteral("filePath"), filePath}};
    }

    // Writes a 640x480 JPEG of the colour into Documents. Files written in gray are later
    // re-encoded and compared to prove that they were never overwritten.
    static void writePhoto(const QString &name, const QColor &color = QColor(70, 130, 180))
    {
        QVERIFY(StoreTest::writeBytes(documentPath(name), jpeg(picture(QSize(640, 480), color))));
    }

    // An empty slot asks; the user picks image from the library.
    QString takeFromLibrary(PhotoOwnerScreen *screen, const QImage &image)
    {
        // Created before the tap so it sees the DidCameraFinished post this call causes;
        // counter.last then holds that post's payload.
        PostCounter counter;
        // Taps the first slot that is not filled, so repeated calls use slots from left to right.
        // If every slot is filled, nothing is tapped and the sheet step below reports "no sheet".
        for (PhotoSlot *slot : screen->strip()->slotButtons()) {
            if (!slot->isFilled()) {
                UiTest::tap(slot);
                break;
            }
        }
        // Marker strings stand in for a name, so a failed name comparison in the caller shows
        // which step broke.
        if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
            return QStringLiteral("no sheet");
        ImagePicker *picker = m_camera->nextPicker();
        if (!picker)
            return QStringLiteral("no picker");
        picker->finishPicking(image);
        // The name comes from the latest DidCameraFinished payload. A null payload, meaning
        // nothing was taken, gives an empty string.
        return counter.last.value(PN::DidCameraFinished).toMap().value(PN::PhotoName).toString();
    }

private Q_SLOTS:
    void takingAPhotograph_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<QString>("choice"); // a sheet button, or "outside" the sheet
        QTest::addColumn<bool>("pickerAnswers"); // false: the picker is cancelled
        QTest::addColumn<bool>("taken");
        const QStringList both {PhotoOwner::CameraTitle, PhotoOwner::LibraryTitle, PhotoOwner::CancelTitle};
        // With a camera the sheet offers camera, library and cancel. Without a camera, the row
        // below expects the camera button to be missing.
        QTest::newRow("camera") << true << both << PhotoOwner::CameraTitle << true << true;
        QTest::newRow("library") << true << both << PhotoOwner::LibraryTitle << true << true;
        QTest::newRow("no camera: library only")
            << false << QStringList {PhotoOwner::LibraryTitle, PhotoOwner::CancelTitle} << PhotoOwner::LibraryTitle
            << true << true;
        // Cancel, a touch outside the sheet, and a cancelled picker all end with nothing taken.
        // pickerAnswers only matters in rows where a picker opens.
        QTest::newRow("sheet cancelled") << true << both << PhotoOwner::CancelTitle << false << false;
        QTest::newRow("touch outside the sheet") << true << both << "outside" << false << false;
        QTest::newRow("picker cancelled") << true << both << PhotoOwner::LibraryTitle << false << false;
    }

    void takingAPhotograph()
    {
        QFETCH(bool, camera);
        QFETCH(QStringList, sheet);
        QFETCH(QString, choice);
        QFETCH(bool, pickerAnswers);
        QFETCH(bool, taken);
        m_camera->camera = camera;
        PhotoOwnerScreen *screen = showOwner();
        PostCounter counter;

        // Taps the third slot, yet the final check finds the photograph in the first slot.
        UiTest::tap(screen->strip()->slotButtons().at(2));
        // Nothing is answered while the slot's request is still being posted.
        QCOMPARE(counter.posts.value(PN::DidCameraFinished), 0);
        // The screen is told about the request ("will:7", for typeId 7) before anything is
        // answered, and the request's document type is kept as posted.
        QCOMPARE(screen->calls, QStringList {"will:7"});
        QCOMPARE(screen->photos->documentType(), Licence);
        QVERIFY(PhotoTest::openSheet());
        QCOMPARE(PhotoTest::openSheet()->title(), QStringLiteral("选择照片"));
        QCOMPARE(PhotoTest::sheetButtonTitles(), sheet);

        // "outside" taps the backdrop near its corner, which must close the sheet just as Cancel
        // does.
        if (choice == QLatin1String("outside")) {
            auto *backdrop = UiTest::find(Window::instance(), QStringLiteral("actionSheetBackdrop"));
            QVERIFY(backdrop);
            UiTest::tapAt(backdrop, QPoint(10, 10));
        } else {
            QVERIFY(PhotoTest::tapSheetButton(choice));
        }
        // The sheet is closed in every row before any picker work starts.
        QVERIFY(!PhotoTest::openSheet());

        const QImage image = picture(QSize(1200, 900), QColor(200, 120, 60));
        // Only the camera and library buttons open a picker. The other rows go straight to the
        // checks that follow.
        if (choice == PhotoOwner::CameraTitle || choice == PhotoOwner::LibraryTitle) {
            ImagePicker *picker = m_camera->nextPicker();
            QVERIFY(picker);
            const bool library = choice == PhotoOwner::LibraryTitle;
            // The library picker allows editing and the camera picker does not; the picker is the
            // topmost controller while it is open.
            QCOMPARE(picker->sourceType(),
                     library ? ImagePicker::SourceType::PhotoLibrary : ImagePicker::SourceType::Camera);
            QCOMPARE(picker->allowsEditing(), library);
            QCOMPARE(Window::instance()->topmostViewController(), picker);
            // Covered by the picker, the screen does not listen to its slots.
            QVERIFY(!screen->photos->isObserving());
            QCOMPARE(counter.posts.value(PN::DidCameraFinished), 0);
            if (pickerAnswers)
                picker->finishPicking(image);
            else
                picker->cancelPicking();
        }

        // Every row gets exactly one DidCameraFinished answer, whether or not a photograph was
        // taken. Afterwards nothing is presented, observation has resumed and no waiting flag is
        // left set.
        QCOMPARE(counter.posts.value(PN::DidCameraFinished), 1);
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        QVERIFY(screen->photos->isObserving());
        QVERIFY(!screen->photos->isTakingPhoto());
        QVERIFY(!screen->strip()->isWaitingForPhoto());
        if (!taken) {
            // A null payload is the "nothing taken" answer: no file is written, no further screen
            // call is made and every slot stays empty.
            QVERIFY(counter.last.value(PN::DidCameraFinished).isNull());
            QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {});
            QCOMPARE(screen->calls, QStringList {"will:7"});
            QCOMPARE(slotTitles(screen->strip()), (QStringList {"", "", "", "", "", ""}));
            return;
        }
        // Named by the time on the 12-hour clock (21:30:05), stored as JPEG of quality 0.5.
        const QString name = PhotoOwnerScreen::TakenName;
        // The payload carries the name and the image at its full size, and Documents holds exactly
        // that one file, with the bytes jpeg() gives.
        const QVariantMap payload = counter.last.value(PN::DidCameraFinished).toMap();
        QCOMPARE(payload.value(PN::PhotoName).toString(), name);
        QCOMPARE(PN::imageFrom(payload.value(PN::Photo)).size(), image.size());
        QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {name});
        QVERIFY(StoreTest::fileBytes(documentPath(name)) == jpeg(image));
        // The stored photograph may be read and written only by its owner: the group and other
        // read and write bits must all be clear.
        QCOMPARE(QFile::permissions(documentPath(name))
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // "took:<name>" follows "will:7", and both picArr and the records gain the name.
        QCOMPARE(screen->calls, (QStringList {"will:7", "took:" + name}));
        QCOMPARE(screen->picArr, QStringList {name});
        QCOMPARE(screen->recordNames(), QStringList {name});
        QCOMPARE(slotTitles(screen->strip()), (QStringList {name, "", "", "", "", ""}));
    }

    void timePatterns_data()
    {
        QTest::addColumn<PhotoFileName::Rule>("rule");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        const PhotoFileName::Rule photo = PhotoFileName::photographRule();
        const PhotoFileName::Rule signature = PhotoFileName::signatureRule();
        // The photograph rule uses the 12-hour clock with no morning or afternoon mark. So
        // 09:05:07 and 21:05:07 give the same time part, 090507, and both 00:15 and 12:15 give 12.
        QTest::newRow("morning") << photo << at(9, 5, 7) << "20240305090507.jpg";
        QTest::newRow("afternoon on the 12-hour clock") << photo << at(21, 5, 7) << "20240305090507.jpg";
        QTest::newRow("just after midnight is 12") << photo << at(0, 15, 0) << "20240305121500.jpg";
        QTest::newRow("noon is 12") << photo << at(12, 15, 0) << "20240305121500.jpg";
        // The signature rule keeps the 24-hour clock and adds the "signature" prefix, so 21:05:07
        // stays 210507 and 00:15:00 stays 001500.
        QTest::newRow("signature on the 24-hour clock") << signature << at(21, 5, 7) << "signature20240305210507.jpg";
        QTest::newRow("signature after midnight") << signature << at(0, 15, 0) << "signature20240305001500.jpg";
    }

    void timePatterns()
    {
        QFETCH(PhotoFileName::Rule, rule);
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        // Called directly, with no other names present, so no suffix is added.
        QCOMPARE(PhotoFileName::unique(rule, time), name);
    }

    // Two photographs never share a name, so the second never overwrites the first.
    // On the system's own clock, as in the app: the photograph is named after the second it was
    // taken in, the hour on the 12-hour clock ("yyyyMMddhhmmss", no morning or afternoon mark).
    void namedOnTheRealClock()
    {
        PhotoOwnerScreen *screen = showOwner();
        // Clearing the injected clock makes the owner read the system clock, as it does in the
        // app.
        screen->photos->setClock({});
        const QDateTime before = QDateTime::currentDateTime();
        const QString name = takeFromLibrary(screen, picture(QSize(400, 300), Qt::darkCyan));
        const QDateTime after = QDateTime::currentDateTime();
        QStringList possible;
        // One extra second on each side allows the second to change between the reads before and
        // after the photograph is named.
        for (QDateTime t = before.addSecs(-1); t <= after.addSecs(1); t = t.addSecs(1)) {
            // Maps the hour to the 12-hour clock: 0 becomes 12, 13 becomes 1 and 12 stays 12. It
            // is then zero-padded to two digits, so 9 becomes "09".
            const int hour = t.time().hour() % 12 == 0 ? 12 : t.time().hour() % 12;
            possible << t.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
                    + t.toString(QStringLiteral("mmss")) + QStringLiteral(".jpg");
        }
        QVERIFY2(possible.contains(name), qPrintable(name + QStringLiteral(" is none of ") + possible.join(' ')));
        QVERIFY(QFile::exists(documentPath(name)));
    }

    void uniqueNames_data()
    {
        QTest::addColumn<QList<QDateTime>>("times");
        QTest::addColumn<QStringList>("inDocuments");
        QTest::addColumn<QStringList>("listed"); // by the screen, without a file
        QTest::addColumn<QStringList>("names");
        // Identical times collide, so the second photograph gets "-1".
        QTest::newRow("two in one second")
            << QList<QDateTime> {at(9, 30, 5), at(9, 30, 5)} << QStringList {} << QStringList {}
            << QStringList {"20240305093005.jpg", "20240305093005-1.jpg"};
        // Under the 12-hour clock, 09:30:05 and 21:30:05 give the same base name, so the second
        // photograph again needs "-1".
        QTest::newRow("twelve hours apart")
            << QList<QDateTime> {at(9, 30, 5), at(21, 30, 5)} << QStringList {} << QStringList {}
            << QStringList {"20240305093005.jpg", "20240305093005-1.jpg"};
        // Existing files take both the plain name and "-1", so the new photograph gets "-2".
        QTest::newRow("files of those names in Documents")
            << QList<QDateTime> {at(9, 30, 5)} << QStringList {"20240305093005.jpg", "20240305093005-1.jpg"}
            << QStringList {} << QStringList {"20240305093005-2.jpg"};
        // The screen's own list counts even when the file is missing, so the plain name is taken
        // and "-1" is used.
        QTest::newRow("listed by the screen, its file gone")
            << QList<QDateTime> {at(9, 30, 5)} << QStringList {} << QStringList {"20240305093005.jpg"}
            << QStringList {"20240305093005-1.jpg"};
    }

    void uniqueNames()
    {
        QFETCH(QList<QDateTime>, times);
        QFETCH(QStringList, inDocuments);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, names);
        for (const QString &name : inDocuments)
            writePhoto(name, Qt::gray);
        PhotoOwnerScreen *screen = showOwner({}, listed);
        QList<QDateTime> clock = times;
        // Each naming consumes the next time in order, one per photograph. The lambda captures the
        // local list by reference, and that list lives until the test ends.
        screen->photos->setClock([&clock] { return clock.takeFirst(); });

        QStringList got;
        QList<QImage> images;
        for (int k = 0; k < names.size(); ++k) {
            // Hues 0, 120 and 240 give each image its own colour, so a byte comparison can tell
            // which image went to which file.
            images << picture(QSize(400, 300), QColor::fromHsv(k * 120, 200, 200));
            got << takeFromLibrary(screen, images.last());
        }
        QCOMPARE(got, names);
        for (int k = 0; k < names.size(); ++k)
            QVERIFY2(StoreTest::fileBytes(documentPath(names.at(k))) == jpeg(images.at(k)), qPrintable(names.at(k)));
        for (const QString &name : inDocuments)
            QVERIFY(StoreTest::fileBytes(documentPath(name)) == jpeg(picture(QSize(640, 480), Qt::gray)));
        // picArr keeps the listed names first and appends the new names in the order they were
        // taken.
        QCOMPARE(screen->picArr, listed + names);
    }

    void viewerRemovesAndRetakes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("deleteOnRemove");
        QTest::newRow("remove") << "remove" << true;
        QTest::newRow("remove, the screen keeps the file") << "remove" << false;
        QTest::newRow("retake") << "retake" << true;
        QTest::newRow("retake into a new file") << "retakeAsNew" << true;
    }

    void viewerRemovesAndRetakes()
    {
        QFETCH(QString, action);
        QFETCH(bool, deleteOnRemove);
        writePhoto(QStringLiteral("a.jpg"));
        writePhoto(QStringLiteral("b.jpg"));
        const QByteArray bBytes = StoreTest::fileBytes(documentPath(QStringLiteral("b.jpg")));
        // Both files are named in the records and in picArr. The bytes of b.jpg are kept so the
        // end of the test can check that b.jpg was never touched.
        PhotoOwnerScreen *screen = showOwner({record("a.jpg"), record("b.jpg")}, {"a.jpg", "b.jpg"});
        // deleteOnRemove decides whether the screen deletes the file when a photograph is removed;
        // the remove branch checks that a.jpg exists exactly when it is false.
        screen->deleteOnRemove = deleteOnRemove;
        PhotoSlot *slot = screen->strip()->slotButtons().first();
        PostCounter counter;

        // Tapping a filled slot pushes the viewer instead of opening the sheet. The viewer holds
        // the slot and reports to the owner, and the owner stops listening while it is covered.
        UiTest::tap(slot);
        auto *viewer = qobject_cast<PhotoViewController *>(m_navigation->topViewController());
        QVERIFY(viewer);
        QCOMPARE(viewer->photoBtn(), slot);
        QCOMPARE(viewer->delegate(), screen->photos);
        QVERIFY(!screen->photos->isObserving());

        const QImage retaken = picture(QSize(800, 600), QColor(220, 60, 60));
        if (action == QLatin1String("remove")) {
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("removeButton")));
            // On removal the screen is told once, a.jpg leaves both picArr and the records, and
            // the payload carries only the Button key. The slot is then emptied.
            QCOMPARE(screen->calls, QStringList {"removed:a.jpg"});
            QCOMPARE(screen->picArr, QStringList {"b.jpg"});
            QCOMPARE(screen->recordNames(), QStringList {"b.jpg"});
            QCOMPARE(QFile::exists(documentPath("a.jpg")), !deleteOnRemove);
            const QVariantMap payload = counter.last.value(PN::DidPhotoOperating).toMap();
            QCOMPARE(payload.keys(), QStringList {PN::Button});
            QVERIFY(!slot->isFilled());
        } else if (action == QLatin1String("retakeAsNew")) {
            // The old file stays as it was; the slot and the records name the new one.
            const QByteArray aBytes = StoreTest::fileBytes(documentPath("a.jpg"));
            // With retakeAsNew, the retaken image goes to a new file named by TakenName. The
            // screen is told "retookAs:<old>:<new>", a.jpg keeps its bytes, and the slot's text
            // becomes the new name.
            screen->retakeAsNew = true;
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton")));
            ImagePicker *picker = m_camera->nextPicker();
            QVERIFY(picker);
            picker->finishPicking(retaken);
            const QString fresh = PhotoOwnerScreen::TakenName;
            QCOMPARE(screen->calls, QStringList {"retookAs:a.jpg:" + fresh});
            QCOMPARE(screen->picArr, (QStringList {fresh, "b.jpg"}));
            QCOMPARE(screen->recordNames(), (QStringList {fresh, "b.jpg"}));
            QVERIFY(StoreTest::fileBytes(documentPath("a.jpg")) == aBytes);
            QVERIFY(StoreTest::fileBytes(documentPath(fresh)) == jpeg(retaken));
            QCOMPARE(slot->text(), fresh);
            // Pixel (2, 2) must be mostly red. That shows the retaken picture (red 220), not the
            // original, whose default colour has red 70.
            QVERIFY(slot->image().pixelColor(2, 2).red() > 150);
        } else {
            // A plain retake overwrites a.jpg in place, so both lists keep their names. The screen
            // is told "retook:a.jpg" and the payload carries the new image.
            UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton")));
            ImagePicker *picker = m_camera->nextPicker();
            QVERIFY(picker);
            picker->finishPicking(retaken);
            QCOMPARE(screen->calls, QStringList {"retook:a.jpg"});
            QCOMPARE(screen->picArr, (QStringList {"a.jpg", "b.jpg"}));
            QCOMPARE(screen->recordNames(), (QStringList {"a.jpg", "b.jpg"}));
            QVERIFY(StoreTest::fileBytes(documentPath("a.jpg")) == jpeg(retaken));
            const QVariantMap payload = counter.last.value(PN::DidPhotoOperating).toMap();
            QCOMPARE(PN::imageFrom(payload.value(PN::Image)).size(), retaken.size());
            QCOMPARE(slot->text(), QStringLiteral("a.jpg"));
            QVERIFY(slot->image().pixelColor(2, 2).red() > 150);
        }
        // Every action posts DidPhotoOperating exactly once. The viewer is popped, the screen
        // listens again and b.jpg keeps its bytes.
        QCOMPARE(counter.posts.value(PN::DidPhotoOperating), 1);
        QVERIFY(!screen->strip()->isWaitingForViewer());
        QCOMPARE(m_navigation->topViewController(), screen);
        QVERIFY(screen->photos->isObserving());
        QVERIFY(StoreTest::fileBytes(documentPath("b.jpg")) == bBytes);
    }

    // A slot's name, like a record's, may hold any path: only its base name counts, inside
    // Documents, for deleting and for writing alike.
    void namesStayInsideDocuments_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("copyInside");
        QTest::addColumn<QString>("name"); // what the screen is told; "" for nothing
        // The file to protect lies in the home folder, outside Documents.
        const QString outside = Paths::home() + QStringLiteral("/outside.jpg");
        // The expected name is the last path component, and a backslash counts as a separator.
        // ".." has no usable base name, so nothing is written or removed. "link.jpg" is a symbolic
        // link inside Documents that points at the outside file.
        QTest::newRow("parent") << "../outside.jpg" << false << "outside.jpg";
        QTest::newRow("parent, same name inside") << "../outside.jpg" << true << "outside.jpg";
        QTest::newRow("absolute path") << outside << true << "outside.jpg";
        QTest::newRow("through a sub-folder") << "sub/../../outside.jpg" << false << "outside.jpg";
        QTest::newRow("backslashes") << "..\\outside.jpg" << true << "outside.jpg";
        QTest::newRow("only dots") << ".." << false << "";
        QTest::newRow("a link inside Documents") << "link.jpg" << false << "link.jpg";
    }

    void namesStayInsideDocuments()
    {
        QFETCH(QString, title);
        QFETCH(bool, copyInside);
        QFETCH(QString, name);
        const QString outside = Paths::home() + QStringLiteral("/outside.jpg");
        const QByteArray outsideBytes = jpeg(picture(QSize(64, 48), Qt::red));
        // Written first so that the later checks can prove neither the retake nor the removal
        // reached it.
        QVERIFY(StoreTest::writeBytes(outside, outsideBytes));
        if (copyInside)
            writePhoto(QStringLiteral("outside.jpg"));
        if (title == QLatin1String("link.jpg"))
            QVERIFY(QFile::link(outside, documentPath(title)));
        PhotoOwnerScreen *screen = showOwner({record(title)}, {title});
        // A bare button with the title stands in for a slot. The owner's delegate methods are then
        // called directly, without the viewer.
        QPushButton button(title);
        PostCounter counter;

        // A retake writes inside Documents only.
        const QImage retaken = picture(QSize(320, 240), Qt::darkGreen);
        screen->photos->photoDidRetake(&button, retaken);
        QVERIFY(StoreTest::fileBytes(outside) == outsideBytes);
        // For "..", the retake is refused and its answer is a null payload.
        if (name.isEmpty()) {
            QVERIFY(counter.last.value(PN::DidPhotoOperating).isNull());
        } else {
            QVERIFY(StoreTest::fileBytes(documentPath(name)) == jpeg(retaken));
            QVERIFY(!QFileInfo(documentPath(name)).isSymLink());
        }

        // A removal deletes inside Documents only, and the record that named the file goes.
        screen->photos->photoDidRemove(&button);
        QVERIFY(StoreTest::fileBytes(outside) == outsideBytes);
        // Every row, ".." included, answers the removal with only the Button key.
        QCOMPARE(counter.last.value(PN::DidPhotoOperating).toMap().keys(), QStringList {PN::Button});
        if (name.isEmpty()) {
            // For "..", the screen is not told anything and its record stays.
            QCOMPARE(screen->calls, QStringList {});
            QCOMPARE(screen->recordNames(), QStringList {title});
        } else {
            // Otherwise the screen is told about the retake and then the removal, the file and any
            // link are gone, and the record is dropped even though its filePath held the raw
            // title.
            QCOMPARE(screen->calls, (QStringList {"retook:" + name, "removed:" + name}));
            QVERIFY(!QFileInfo::exists(documentPath(name)));
            QVERIFY(!QFileInfo(documentPath(name)).isSymLink());
            QCOMPARE(screen->recordNames(), QStringList {});
        }
        // Every row leaves Documents empty.
        QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {});
        // So does the deletion a screen asks for with a record's name.
        QVERIFY(!PhotoOwner::deleteDocumentFile(title));
        QVERIFY(StoreTest::fileBytes(outside) == outsideBytes);
        QFile::remove(outside);
    }

    // A record's name that is no photograph (a store, a kept-aside copy, another file) is never
    // deleted on the record's word.
    void deletesOnlyPhotographs()
    {
        // None of these names is a photograph's name. Each one is written, refused with its bytes
        // kept, then removed here so the next name starts from an empty Documents.
        for (const QString name : {"TreatyInfo.plist", "Taskidinfo.plist", "TreatyInfo.plist.corrupt-20261214090000",
                                   "notes.txt"}) {
            QVERIFY(StoreTest::writeBytes(documentPath(name), "kept"));
            QVERIFY2(!PhotoOwner::deleteDocumentFile(name), qPrintable(name));
            QVERIFY2(StoreTest::fileBytes(documentPath(name)) == "kept", qPrintable(name));
            QFile::remove(documentPath(name));
        }
        // A name made of digits with .jpg is deleted, and the call returns true.
        QVERIFY(StoreTest::writeBytes(documentPath("20261214090000.jpg"), "photograph"));
        QVERIFY(PhotoOwner::deleteDocumentFile("20261214090000.jpg"));
        QVERIFY(!QFileInfo::exists(documentPath("20261214090000.jpg")));
    }

    // A photograph that cannot be stored is not announced: the user is told, the slot gets a
    // plain answer, and the screen records nothing.
    void failedWriteOfANewPhoto()
    {
        PhotoOwnerScreen *screen = showOwner();
        PostCounter counter;
        UiTest::tap(screen->strip()->slotButtons().first());
        QVERIFY(PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle));
        ImagePicker *picker = m_camera->nextPicker();
        QVERIFY(picker);
        {
            // The limit lasts only for this block, so the checks below run without it. active()
            // confirms the limit is in force before the picker answers, so the write is the thing
            // that fails.
            StoreTest::FileSizeLimit full(1024);
            QVERIFY(full.active());
            picker->finishPicking(picture(QSize(1200, 900), Qt::darkCyan));
        }
        // The request still gets its single answer, a null one. No file, not even a partial one,
        // is left behind, and the screen heard only "will:7".
        QCOMPARE(counter.posts.value(PN::DidCameraFinished), 1);
        QVERIFY(counter.last.value(PN::DidCameraFinished).isNull());
        QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {});
        QCOMPARE(screen->calls, QStringList {"will:7"});
        QCOMPARE(screen->picArr, QStringList {});
        QVERIFY(!screen->strip()->isWaitingForPhoto());
        QVERIFY(!screen->strip()->slotButtons().first()->isFilled());
        // The user sees exactly one alert, with the save-failure title.
        QCOMPARE(AlertView::openAlerts().size(), 1);
        QCOMPARE(AlertView::openAlerts().first()->title(), QStringLiteral("照片保存失败"));
    }

    void failedWriteOfARetake()
    {
        writePhoto(QStringLiteral("a.jpg"));
        const QByteArray before = StoreTest::fileBytes(documentPath("a.jpg"));
        PhotoOwnerScreen *screen = showOwner({record("a.jpg")}, {"a.jpg"});
        PhotoSlot *slot = screen->strip()->slotButtons().first();
        // Kept so the check after the failed write can confirm that the slot still shows its old
        // picture.
        const QImage shown = slot->image();
        PostCounter counter;
        UiTest::tap(slot);
        auto *viewer = qobject_cast<PhotoViewController *>(m_navigation->topViewController());
        QVERIFY(viewer);
        UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton")));
        ImagePicker *picker = m_camera->nextPicker();
        QVERIFY(picker);
        {
            StoreTest::FileSizeLimit full(1024);
            QVERIFY(full.active());
            picker->finishPicking(picture(QSize(1200, 900), Qt::darkRed));
        }
        // The old photograph stays, in the file and in the slot.
        QVERIFY(StoreTest::fileBytes(documentPath("a.jpg")) == before);
        QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {"a.jpg"});
        // The viewer's request gets one null answer. Because the slot keeps its text and image and
        // the screen is told nothing, the old photograph remains in use.
        QCOMPARE(counter.posts.value(PN::DidPhotoOperating), 1);
        QVERIFY(counter.last.value(PN::DidPhotoOperating).isNull());
        QVERIFY(!screen->strip()->isWaitingForViewer());
        QCOMPARE(slot->text(), QStringLiteral("a.jpg"));
        QCOMPARE(slot->image(), shown);
        QCOMPARE(screen->calls, QStringList {});
        QCOMPARE(AlertView::openAlerts().size(), 1);
        QCOMPARE(AlertView::openAlerts().first()->title(), QStringLiteral("照片保存失败"));
    }

    // The screen listens to its slots while it is shown, and each listening counts.
    void observationFollowsAppearance()
    {
        // Built by hand instead of through showOwner, so the count can be read before the screen
        // appears.
        auto *screen = new PhotoOwnerScreen;
        screen->types = {Licence};
        QCOMPARE(PN::observationCount(), 0);
        m_navigation = new NavigationController(screen);
        Window::instance()->setRootViewController(m_navigation);
        Window::instance()->makeKeyAndVisible();
        // Once shown, the owner's observations count 2, and exactly one observer listens for
        // OpenCameraTouchDown.
        QCOMPARE(PN::observationCount(), 2);
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(PN::OpenCameraTouchDown), 1);

        // Covering the screen drops the count to 0, and uncovering it brings the count back to 2.
        m_navigation->pushViewController(new ViewController, false);
        QCOMPARE(PN::observationCount(), 0);
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(PN::OpenCameraTouchDown), 0);
        m_navigation->popViewController(false);
        QCOMPARE(PN::observationCount(), 2);

        // Started twice, counted once; stopped (after a submission) until the screen shows again.
        screen->photos->startObserving();
        QCOMPARE(PN::observationCount(), 2);
        screen->photos->stopObserving();
        screen->photos->stopObserving();
        QCOMPARE(PN::observationCount(), 0);
        screen->photos->startObserving();
        QCOMPARE(PN::observationCount(), 2);
        // Going with the screen stops it too (checked in cleanup).
    }

    // Not possible through the screen, which the sheet and the picker cover; a second request
    // while one is open ends both with nothing, one answer each.
    void aSecondRequestWhileOneIsOpen_data()
    {
        QTest::addColumn<bool>("pickerOpen");
        QTest::newRow("sheet open") << false;
        QTest::newRow("picker open") << true;
    }

    void aSecondRequestWhileOneIsOpen()
    {
        QFETCH(bool, pickerOpen);
        PhotoOwnerScreen *screen = showOwner();
        PostCounter counter;
        UiTest::tap(screen->strip()->slotButtons().first());
        if (pickerOpen) {
            QVERIFY(PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle));
            QVERIFY(m_camera->nextPicker());
        }
        // Forces listening while the sheet or picker covers the screen, since the post below would
        // not reach the owner otherwise.
        screen->photos->startObserving(); // as if the screen still listened
        NotificationCenter::defaultCenter().post(PN::OpenCameraTouchDown, Licence);
        // QTRY_COMPARE waits for answers delivered later. Both requests end with nothing: the
        // sheet is closed, the picker is dismissed and nothing is stored. The screen still heard
        // only "will:7", so the second request was never announced.
        QTRY_COMPARE(counter.posts.value(PN::DidCameraFinished), 2);
        QVERIFY(counter.last.value(PN::DidCameraFinished).isNull());
        QVERIFY(!PhotoTest::openSheet());
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        QVERIFY(!screen->photos->isTakingPhoto());
        QVERIFY(!screen->strip()->isWaitingForPhoto());
        QCOMPARE(StoreTest::entries(Paths::documents()), QStringList {});
        QCOMPARE(screen->calls, QStringList {"will:7"});
    }

    // The screen goes while its sheet is open (the sign-in expired, the window closed): the
    // request still gets its one answer and the sheet does not stay behind.
    void screenGoneWithTheSheetOpen_data()
    {
        QTest::addColumn<bool>("windowGone");
        QTest::newRow("screens replaced") << false;
        QTest::newRow("window gone") << true;
    }

    void screenGoneWithTheSheetOpen()
    {
        QFETCH(bool, windowGone);
        // The returned screen is not needed: the request is posted directly, as a slot would post
        // it.
        showOwner();
        PostCounter counter;
        NotificationCenter::defaultCenter().post(PN::OpenCameraTouchDown, Licence);
        QVERIFY(PhotoTest::openSheet());
        if (windowGone)
            Window::destroyInstance();
        else
            Window::instance()->setRootViewController(new ViewController);
        // Runs the pending deferred deletions, so the screen is really gone before the wait for
        // the answer.
        flushDeletes();
        // The request gets exactly one answer, and no sheet stays open afterwards.
        QTRY_COMPARE(counter.posts.value(PN::DidCameraFinished), 1);
        QVERIFY(!PhotoTest::openSheet());
    }

    // Without the viewer's scene the slot would wait for ever: it is told at once.
    void viewerThatCannotOpen()
    {
        // With the storyboard cleared the viewer's scene is missing. The tap on a filled slot then
        // pushes nothing, and DidPhotoOperating is posted at once, so the strip is not left
        // waiting and the slot stays filled.
        Storyboard::clearForTesting();
        writePhoto(QStringLiteral("a.jpg"));
        PhotoOwnerScreen *screen = showOwner({record("a.jpg")}, {"a.jpg"});
        PostCounter counter;
        UiTest::tap(screen->strip()->slotButtons().first());
        QCOMPARE(m_navigation->topViewController(), screen);
        QCOMPARE(counter.posts.value(PN::DidPhotoOperating), 1);
        QVERIFY(!screen->strip()->isWaitingForViewer());
        QVERIFY(screen->strip()->slotButtons().first()->isFilled());
    }
};

// The .moc include that follows is needed because this .cpp file declares a Q_OBJECT class.
FIELDPAD_TEST_MAIN(TestPhotoOwner)
#include "tst_photoowner.moc"
