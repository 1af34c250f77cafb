// The user's picture screen, the me screen and the version screen against the in-process
// picture service: a picture handed over, a good answer, no answer, answers that are no
// picture, and user names that must not change the picture's address.
#include "Device.h"
#include "EditionViewController.h"
#include "MainScreenTest.h"
#include "MeViewController.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "StoredKeys.h"
#include "SuccessMessage.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "UserPicture.h"
#include "Window.h"
#include "showImageViewController.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>

namespace {

// Path prefix with no leading slash, joined with a user name to form the action that script and
// waitForRequest take; recorded targets begin with a slash, as the address rows show.
const QString PicturePath = QStringLiteral("image/showImg/dmname/");

// Keeps only requests recorded for the picture service, in recorded order, so calls to other
// services never count against the emptiness and count checks below.
QList<SandboxServer::RecordedRequest> pictureRequests(SandboxServer &server)
{
    QList<SandboxServer::RecordedRequest> out;
    for (const auto &request : server.requests())
        if (request.service == SandboxServer::Service::Picture)
            out << request;
    return out;
}

// A label that holds only text has a null pixmap, so this is true only once a picture has been set
// on the view.
bool showsPicture(QLabel *view)
{
    return !view->pixmap().isNull();
}

} // namespace

class TestPictureScreens : public MainScreenTest
{
    Q_OBJECT

public:
    TestPictureScreens()
        : MainScreenTest(BackEnd::Scripted, NoStubs, TestUsers::ZhangWei)
    {
    }

private:
    // Built afresh in init before every test function, so each push lands on an empty stack and
    // never on a previous test's screens.
    NavigationController *m_navi = nullptr;

    // Pushes without animation so the screen is in place when push returns and checks can run at
    // once; returns the same pointer so building and pushing fit on one line.
    template<typename Screen>
    Screen *push(Screen *screen)
    {
        m_navi->pushViewController(screen, false);
        return screen;
    }

    void setUserName(const QString &name) { UserDefaults::standard().setString(name, StoredKey::userName); }

private Q_SLOTS:
    // Base init runs first. A long 30 s picture timeout keeps slow runs from failing, and the
    // "none" row shortens it again. The text registered for zhangwei matches the name and
    // organisation labels that meScreen expects.
    void init()
    {
        MainScreenTest::init();
        UserPicture::setTimeoutForTesting(30000);
        m_backend->setPictureText(QStringLiteral("zhangwei"), QStringLiteral("张伟 北京分公司"));
        m_navi = new NavigationController(new ViewController);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
    }

    // An image given before the push is shown without fetching: no overlay appears and the picture
    // service sees no request.
    void pictureHandedOverIsShownAtOnce()
    {
        QPixmap picture(120, 120);
        picture.fill(Qt::black);
        auto *screen = new showImageViewController;
        screen->setImage(picture);
        push(screen);
        QVERIFY(showsPicture(screen->imageView()));
        // No overlay: the screen did not set out to fetch it.
        QVERIFY(UiTest::visibleHudText(screen).isNull());
        QVERIFY(pictureRequests(m_backend.server()).isEmpty());
    }

    // Only the "picture" row expects the success text; all three failure kinds share one failure
    // text.
    void pictureScreenFetches_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("picture") << "picture" << "加载完成";
        QTest::newRow("unknown user, 404 page") << "404" << "加载失败";
        QTest::newRow("web page with status 200") << "html" << "加载失败";
        QTest::newRow("no answer") << "none" << "加载失败";
    }

    void pictureScreenFetches()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        const QString action = PicturePath + QStringLiteral("zhangwei");
        SandboxServer::ScriptedAnswer scripted;
        // "404" drops the registered text so the service answers as for an unknown user. "html"
        // answers with a web page, which must still count as no picture. "none" never answers and
        // cuts the timeout to 300 ms, so the failure arrives well inside the 3000 ms wait below.
        if (answer == QLatin1String("404")) {
            m_backend->removePictureText(QStringLiteral("zhangwei"));
        } else if (answer == QLatin1String("html")) {
            scripted.contentType = "text/html;charset=UTF-8";
            scripted.body = "<html><body>服务维护中</body></html>";
            m_backend->script(action, scripted);
        } else if (answer == QLatin1String("none")) {
            scripted.neverAnswer = true;
            m_backend->script(action, scripted);
            UserPicture::setTimeoutForTesting(300);
        }

        // Started before the push, so the measured delay covers the whole fetch until the overlay
        // leaves.
        QElapsedTimer since;
        since.start();
        auto *screen = push(new showImageViewController);
        // With nothing handed over, the screen starts without an image and shows its loading
        // overlay at once.
        QVERIFY(screen->image().isNull());
        QCOMPARE(UiTest::visibleHudText(screen), QStringLiteral("正在加载二维码"));
        QVERIFY(m_backend.waitForRequest(action));
        QVERIFY(UiTest::waitForHudText(shown, 3000, screen));
        QCOMPARE(showsPicture(screen->imageView()), shown == QStringLiteral("加载完成"));
        // On failure the view falls back to placeholder text instead of a picture.
        if (!showsPicture(screen->imageView()))
            QCOMPARE(screen->imageView()->text(), QStringLiteral("暂无二维码"));
        // The outcome stays readable as long as any outcome, then the overlay goes.
        const QString delay = UiTest::checkDelay(since, qRound(OutcomeText::MinimumSeconds * 1000),
                                                 [screen] { return !screen->hud()->isShowing(); });
        // An empty result means the overlay stayed long enough; any other text becomes the failure
        // message.
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QTRY_VERIFY(UiTest::visibleHudText(screen).isNull());
        if (answer == QLatin1String("picture"))
            UiTest::grab(Window::instance(), QStringLiteral("show_image.png"));
    }

    // target is the path the server records. Reserved characters, space, plus, percent and
    // non-ASCII bytes are percent-encoded so the name stays one segment; for example, "a/b?c#d"
    // becomes a%2Fb%3Fc%23d. ".." and the empty name can never be one segment, so their target is
    // null.
    void pictureAddressEscapesTheUserName_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("target"); // null: no request can be made
        QTest::newRow("plain") << "zhangwei" << "/image/showImg/dmname/zhangwei";
        QTest::newRow("Chinese with a space") << "张 三" << "/image/showImg/dmname/%E5%BC%A0%20%E4%B8%89";
        QTest::newRow("slash, question mark, hash") << "a/b?c#d" << "/image/showImg/dmname/a%2Fb%3Fc%23d";
        QTest::newRow("climbing up") << "../admin" << "/image/showImg/dmname/..%2Fadmin";
        QTest::newRow("query characters") << "a+b&c=d%" << "/image/showImg/dmname/a%2Bb%26c%3Dd%25";
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("empty") << "" << QString();
    }

    // The service finds the user by the name as typed, whatever it holds; a name that cannot be
    // one part of the address fails like an unreachable service.
    void pictureAddressEscapesTheUserName()
    {
        QFETCH(QString, userName);
        QFETCH(QString, target);
        // The name is stored and registered before the push, because the screen starts fetching
        // when pushed.
        setUserName(userName);
        m_backend->setPictureText(userName, QStringLiteral("名片"));
        auto *screen = push(new showImageViewController);
        QVERIFY(UiTest::waitForHudText(target.isNull() ? QStringLiteral("加载失败") : QStringLiteral("加载完成"), 3000,
                                       screen));
        const auto requests = pictureRequests(m_backend.server());
        if (target.isNull()) {
            // For these names nothing reaches the service, yet the screen still ends on the
            // failure text.
            QVERIFY(requests.isEmpty());
            return;
        }
        // Exactly one request, with the escaped target, proves the name was not split or
        // normalised.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().target, target);
        QVERIFY(showsPicture(screen->imageView()));
    }

    void meScreen_data()
    {
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("picture") << true;
        QTest::newRow("no picture") << false;
    }

    // The overlay is indeterminate and both labels are already filled before the picture request.
    // Afterwards the view and image() must agree with the row, and the overlay must clear within
    // 1000 ms.
    void meScreen()
    {
        QFETCH(bool, hasPicture);
        if (!hasPicture)
            m_backend->removePictureText(QStringLiteral("zhangwei"));
        auto *screen = push(new MeViewController);
        QCOMPARE(UiTest::visibleHudText(screen), QStringLiteral("正在加载"));
        QCOMPARE(screen->hud()->mode(), ProgressHud::Mode::Indeterminate);
        QCOMPARE(UiTest::find<QLabel>(screen, "nameLabel")->text(), QStringLiteral("张伟"));
        QCOMPARE(UiTest::find<QLabel>(screen, "orgLabel")->text(), QStringLiteral("北京分公司"));
        QVERIFY(m_backend.waitForRequest(PicturePath + QStringLiteral("zhangwei")));
        QTRY_COMPARE(showsPicture(screen->imgView()), hasPicture);
        QCOMPARE(screen->image().isNull(), !hasPicture);
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::visibleHudText(screen).isNull(), 1000);
        if (hasPicture)
            UiTest::grab(Window::instance(), QStringLiteral("me.png"));
    }

    // The name label is checked against both Device::appName and the fixed literal, so a change to
    // either shows up. The version label must start with "Version" followed by at least
    // major.minor digits, and must equal the appVersion text.
    void editionLabels()
    {
        auto *screen = push(new EditionViewController);
        QCOMPARE(screen->nameLabel()->text(), Device::appName());
        QCOMPARE(screen->nameLabel()->text(), QStringLiteral("Fieldpad"));
        QVERIFY(screen->versionLabel()->text().contains(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+"))));
        QCOMPARE(screen->versionLabel()->text(), QStringLiteral("Version ") + Device::appVersion());
        QCOMPARE(m_navi->navigationBar()->titleText(), QStringLiteral("版本信息"));
        UiTest::grab(Window::instance(), QStringLiteral("edition.png"));
    }
};

FIELDPAD_TEST_MAIN(TestPictureScreens)
#include "tst_picturescreens.moc"
