// The screen gallery stays working: the sign-in and screens of each part of the app pictured as
// whole, finished windows.
#include "Gallery.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>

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

    // Screens of each part of the app, each reached the way a user reaches it: every one is
    // pictured, whole and drawn.
    void picturesScreensOfEachPart()
    {
        const QStringList names {QStringLiteral("home-drawer"),         QStringLiteral("my-work-orders"),
                                 QStringLiteral("my-work-order-detail"), QStringLiteral("task-search"),
                                 QStringLiteral("task-perform-submit"),  QStringLiteral("temporary-task-form"),
                                 QStringLiteral("work-order-map"),       QStringLiteral("photo-section"),
                                 QStringLiteral("merchant-detail"),      QStringLiteral("branch-detail")};
        for (const QString &name : names)
            QVERIFY2(std::any_of(Gallery::screens().begin(), Gallery::screens().end(),
                                 [&name](const Gallery::Screen &screen) { return screen.name == name; }),
                     qPrintable(name));
        QTemporaryDir out;
        QCOMPARE(Gallery::run(names, out.path()), 0);
        QSet<qint64> sizes;
        for (const QString &name : names) {
            const QImage picture(out.filePath(name + QStringLiteral(".png")));
            QVERIFY2(!picture.isNull(), qPrintable(name));
            QCOMPARE(picture.size(), QSize(768, 1024));
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); y += 4)
                for (int x = 0; x < picture.width(); x += 4)
                    colours.insert(picture.pixel(x, y));
            QVERIFY2(colours.size() > 20, qPrintable(name + QStringLiteral(": ") + QString::number(colours.size())));
            sizes << QFileInfo(out.filePath(name + QStringLiteral(".png"))).size();
        }
        // Each its own screen, not one picture again and again.
        QCOMPARE(sizes.size(), names.size());
    }

    // A list whose rows arrive just before the picture is pictured with them: the progress's
    // first list shows its three steps under its header, not the header alone over white.
    void picturesListRowsJustLoaded()
    {
        QTemporaryDir out;
        QCOMPARE(Gallery::run({QStringLiteral("schedule-progress")}, out.path()), 0);
        const QImage picture(out.filePath(QStringLiteral("schedule-progress.png")));
        QCOMPARE(picture.size(), QSize(768, 1024));
        // The rows' band: below the list's bar (at 457) and its 30-point header, three 58-point
        // rows; their texts and separators are the only dark pixels there.
        int dark = 0;
        for (int y = 457 + 40 + 30; y < 457 + 40 + 30 + 3 * 58; ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 200;
        QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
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
