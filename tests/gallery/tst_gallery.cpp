// The screen gallery stays working: one screen pictured as a whole, finished window.
#include "Gallery.h"
#include "TestMain.h"

#include <QImage>
#include <QSet>

class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesTheSignIn()
    {
        QTemporaryDir out;
        QCOMPARE(Gallery::run({QStringLiteral("sign-in")}, out.path()), 0);
        const QImage picture(out.filePath(QStringLiteral("sign-in.png")));
        QCOMPARE(picture.size(), QSize(768, 1024));
        // Not a blank window: the bar, the fields, their labels and the button are in it.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("README.md"))));
    }

    void unknownScreenIsRefused()
    {
        QTemporaryDir out;
        QCOMPARE(Gallery::run({QStringLiteral("no-such-screen")}, out.path()), 1);
        QVERIFY(QDir(out.path()).isEmpty());
    }
};

FIELDPAD_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
