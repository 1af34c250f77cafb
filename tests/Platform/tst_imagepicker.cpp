// The image picker: one answer per picker (a picture or a cancel) from whatever source is
// installed, the camera only when one is attached and the camera module loads, and the photo
// library as a file picker over the Pictures folder.
#include "CameraModule.h"
#include "ImagePicker.h"
#include "Log.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QCameraDevice>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <memory>

namespace {

// Answers as soon as the picker starts, or leaves the answer to the test.
class ScriptedSource : public ImagePickerSource
{
public:
    enum class Answer { Picture, Cancel, Later };
    bool camera = true;
    Answer answer = Answer::Picture;
    QImage picture;
    QList<ImagePicker *> started;

    bool isAvailable(SourceType type) const override { return type == SourceType::PhotoLibrary || camera; }
    void start(ImagePicker *picker) override
    {
        started << picker;
        if (answer == Answer::Picture)
            picker->finishPicking(picture);
        else if (answer == Answer::Cancel)
            picker->cancelPicking();
    }
};

// The screen that asks for a picture, as the photo owners do: it dismisses the picker itself.
class PickerAsker : public ViewController, public ImagePickerControllerDelegate
{
    Q_OBJECT
public:
    QList<ImagePickerInfo> pictures;
    int cancels = 0;

    void imagePickerController(ImagePicker *, const ImagePickerInfo &info) override
    {
        pictures << info;
        dismissViewController(true);
    }
    void imagePickerControllerDidCancel(ImagePicker *) override
    {
        ++cancels;
        dismissViewController(true);
    }
};

QImage card(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    return image;
}

} // namespace

class TestImagePicker : public QObject
{
    Q_OBJECT

private:
    PickerAsker *m_asker = nullptr;

    ImagePicker *present(ImagePicker::SourceType type, bool allowsEditing = false)
    {
        auto *picker = new ImagePicker;
        picker->setSourceType(type);
        picker->setAllowsEditing(allowsEditing);
        picker->setDelegate(m_asker);
        m_asker->presentViewController(picker, true);
        return picker;
    }

    // What the user types or taps into the file name field.
    static void choose(QFileDialog *dialog, const QString &path)
    {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QCOMPARE(dialog->selectedFiles(), QStringList {path});
    }

private Q_SLOTS:
    void init()
    {
        Window::destroyInstance();
        m_asker = new PickerAsker;
        Window::instance()->setRootViewController(m_asker);
        Window::instance()->makeKeyAndVisible();
    }

    void cleanup()
    {
        Log::setSink({});
        CameraModule::setPathForTesting(QString());
        ImagePicker::setSource(nullptr);
        ImagePicker::setLibraryFolderForTesting(QString());
        Window::destroyInstance();
    }

    void answersOnce_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("allowsEditing");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("cancels");
        const int camera = int(ImagePicker::SourceType::Camera);
        const int library = int(ImagePicker::SourceType::PhotoLibrary);
        const int picture = int(ScriptedSource::Answer::Picture);
        const int cancel = int(ScriptedSource::Answer::Cancel);
        QTest::newRow("camera picture") << camera << true << picture << false << 1 << 0;
        QTest::newRow("camera cancelled") << camera << true << cancel << false << 0 << 1;
        QTest::newRow("library picture, editing allowed") << library << true << picture << true << 1 << 0;
        QTest::newRow("no camera: cancelled unasked") << camera << false << picture << false << 0 << 1;
    }

    void answersOnce()
    {
        QFETCH(int, source);
        QFETCH(bool, camera);
        QFETCH(int, answer);
        QFETCH(bool, allowsEditing);
        QFETCH(int, pictures);
        QFETCH(int, cancels);
        auto scripted = std::make_shared<ScriptedSource>();
        scripted->camera = camera;
        scripted->answer = ScriptedSource::Answer(answer);
        scripted->picture = card(QSize(320, 240));
        ImagePicker::setSource(scripted);
        QCOMPARE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera), camera);
        QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));

        ImagePicker *picker = present(ImagePicker::SourceType(source), allowsEditing);
        QTRY_COMPARE(m_asker->pictures.size() + m_asker->cancels, 1);
        QCOMPARE(scripted->started.size(), camera ? 1 : 0);
        QCOMPARE(m_asker->pictures.size(), pictures);
        QCOMPARE(m_asker->cancels, cancels);
        if (pictures) {
            QCOMPARE(m_asker->pictures.first().originalImage, scripted->picture);
            QCOMPARE(m_asker->pictures.first().editedImage.isNull(), !allowsEditing);
        }
        QCOMPARE(Window::instance()->topmostViewController(), m_asker);

        // Anything the source says afterwards is not a second answer.
        picker->finishPicking(scripted->picture);
        picker->cancelPicking();
        QCOMPARE(m_asker->pictures.size(), pictures);
        QCOMPARE(m_asker->cancels, cancels);
    }

    // Only a camera that is really there counts; the library is always offered.
    void deviceAvailability()
    {
        ImagePicker::setSource(nullptr);
        QCOMPARE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera),
                 !QMediaDevices::videoInputs().isEmpty());
        QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
        if (!QMediaDevices::videoInputs().isEmpty())
            return;
        // Presented anyway, the camera picker gives up at once instead of showing a dead view.
        present(ImagePicker::SourceType::Camera);
        QTRY_COMPARE(m_asker->cancels, 1);
        QVERIFY(m_asker->pictures.isEmpty());
    }

    // Without a camera module that loads there is no camera: the library alone is offered, the log
    // says why, and a camera picker presented anyway gives up at once.
    void withoutTheCameraModule_data()
    {
        QTest::addColumn<QString>("module"); // file name in a scratch folder, or a path
        QTest::addColumn<QByteArray>("contents"); // written to it; empty: the file is not made
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "fieldpad_camera" << QByteArray() << "the camera module did not load";
        QTest::newRow("not a library") << "libfieldpad_camera.so" << QByteArray("\x7f" "ELF broken")
                                       << "the camera module did not load";
        QTest::newRow("some other library")
            << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6" << QByteArray()
            << "is no camera module";
    }

    void withoutTheCameraModule()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        QTemporaryDir scratch;
        QString path = QDir(scratch.path()).filePath(module);
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QStringList warnings;
        Log::setSink([&](QtMsgType type, const QString &, const QString &message) {
            if (type == QtWarningMsg)
                warnings << message;
        });
        ImagePicker::setSource(nullptr);
        CameraModule::setPathForTesting(path);

        QVERIFY(!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
        QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("the photo library only")), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(why), qPrintable(warnings.first()));
        QVERIFY(!CameraModule::instance());

        present(ImagePicker::SourceType::Camera);
        QTRY_COMPARE(m_asker->cancels, 1);
        QVERIFY(m_asker->pictures.isEmpty());
        ImagePicker *library = present(ImagePicker::SourceType::PhotoLibrary);
        QTRY_VERIFY(UiTest::find<QFileDialog>(library, QStringLiteral("libraryDialog")));
    }

    // The module beside the test program loads and sees the cameras the multimedia stack sees.
    void cameraModuleBesideTheProgram()
    {
        CameraModule *module = CameraModule::instance();
        QVERIFY2(module, qPrintable(CameraModule::loadError()));
        QCOMPARE(module->hasCamera(), !QMediaDevices::videoInputs().isEmpty());
    }

    void libraryPicksFromPictures()
    {
        QTemporaryDir pictures;
        QVERIFY(card(QSize(400, 300)).save(pictures.filePath(QStringLiteral("门头.png"))));
        QFile broken(pictures.filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        ImagePicker::setSource(nullptr);
        ImagePicker::setLibraryFolderForTesting(pictures.path());

        ImagePicker *picker = present(ImagePicker::SourceType::PhotoLibrary);
        QTRY_VERIFY(UiTest::find<QFileDialog>(picker, QStringLiteral("libraryDialog")));
        auto *dialog = UiTest::find<QFileDialog>(picker, QStringLiteral("libraryDialog"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(pictures.path()).canonicalPath());

        // A file that is no picture: the user is told and chooses again.
        choose(dialog, pictures.filePath(QStringLiteral("broken.jpg")));
        static_cast<QDialog *>(dialog)->accept();
        QVERIFY(!picker->hasAnswered());
        auto *message = UiTest::find<QLabel>(picker, QStringLiteral("pickerMessage"));
        QVERIFY(message && message->isVisible());
        QVERIFY(dialog->isVisible());
        UiTest::grab(Window::instance(), QStringLiteral("image-picker-library.png"));

        choose(dialog, pictures.filePath(QStringLiteral("门头.png")));
        static_cast<QDialog *>(dialog)->accept();
        QCOMPARE(m_asker->pictures.size(), 1);
        QCOMPARE(m_asker->pictures.first().originalImage.size(), QSize(400, 300));
        QCOMPARE(m_asker->cancels, 0);

        // The library's cancel is a cancel.
        ImagePicker *second = present(ImagePicker::SourceType::PhotoLibrary);
        QTRY_VERIFY(UiTest::find<QFileDialog>(second, QStringLiteral("libraryDialog")));
        UiTest::find<QFileDialog>(second, QStringLiteral("libraryDialog"))->reject();
        QCOMPARE(m_asker->cancels, 1);
        QCOMPARE(Window::instance()->topmostViewController(), m_asker);
    }
};

FIELDPAD_TEST_MAIN(TestImagePicker)
#include "tst_imagepicker.moc"
