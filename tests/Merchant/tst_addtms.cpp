// The new terminal-management request through its real widgets against the in-process back end:
// the numbers' rule with its one message, the barcode reader (a still image standing in for the
// camera) filling the serial number, the keyboard lift after the reader, the request's outcomes,
// and the whole way from the list to a saved request shown on it.
#include "AddTMSViewController.h"
#include "BarcodeReader.h"
#include "DIYTextField.h"
#include "KeyboardLift.h"
#include "LogWatch.h"
#include "MerchantTests.h"
#include "ProgressHud.h"
#include "QrPicture.h"
#include "TMSUpdateViewController.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"

#include <QLabel>
#include <QPushButton>

using namespace MerchantTests;

namespace {

// A caption the check refused is marked red.
bool marked(QWidget *screen, const QString &caption)
{
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (label->text() == caption)
            return label->palette().color(QPalette::WindowText) == QColor(0xd0, 0x02, 0x1b);
    return false;
}

QImage qrImage(const QString &text)
{
    return QImage::fromData(QrPicture::png(text, 6));
}

QImage blankImage()
{
    QImage image(320, 240, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TestAddTMS : public MerchantScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<AddTMSViewController> m_screen;

    void open()
    {
        auto *list = new ViewController;
        list->setObjectName("list");
        m_navi = push(list);
        m_screen = qobject_cast<AddTMSViewController *>(Storyboard::instantiate("TMSUpdate", "AddTMS"));
        QVERIFY(m_screen);
        m_navi->pushViewController(m_screen, false);
        QTRY_VERIFY(m_screen->isVisible());
    }

    void fill(const QString &merchantNo, const QString &terminalNo, const QString &serialNo)
    {
        for (auto [field, text] : {std::pair {m_screen->merchantNoTextField(), merchantNo},
                                   std::pair {m_screen->terminalNoTextField(), terminalNo},
                                   std::pair {m_screen->SNNoTextField(), serialNo}}) {
            field->clear();
            if (!text.isEmpty()) {
                QVERIFY(UiTest::startTyping(field));
                UiTest::type(field, text);
            }
        }
    }

    void submit() { UiTest::tap(m_screen->submitButton()); }

    BarcodeReaderView *reader()
    {
        return qobject_cast<BarcodeReaderView *>(Window::instance()->topmostViewController());
    }

    // Opens the reader on image and waits until it has closed.
    void scan(const QImage &image)
    {
        BarcodeReader::setSource(std::make_shared<StillImageSource>(image));
        UiTest::tap(m_screen->barcodeButton());
        QTRY_VERIFY(!reader());
    }

private Q_SLOTS:
    void cleanup()
    {
        MerchantScreenTest::cleanup();
        BarcodeReader::setSource(nullptr);
    }

    // The rule on each field: a refused one's caption is marked and the first is named (an
    // empty one as not filled in), nothing goes, the texts stay; once all three are right, the
    // marks go and one request carries them as typed.
    void validation_data()
    {
        QTest::addColumn<QString>("merchantNo");
        QTest::addColumn<QString>("terminalNo");
        QTest::addColumn<QString>("serialNo");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("6 and 15 characters") << "898110"
                                             << "11000101"
                                             << "ABCDEFGHIJ12345" << "" << QStringList();
        QTest::newRow("5 characters") << "89811"
                                      << "11000101"
                                      << "N7NL0031826" << "商户号应为6-15位英文与数字" << QStringList {"商户号"};
        QTest::newRow("16 characters") << "8981100541100011"
                                       << "11000101"
                                       << "N7NL0031826" << "商户号应为6-15位英文与数字" << QStringList {"商户号"};
        QTest::newRow("hyphen") << "898110054110001"
                                << "1100-0101"
                                << "N7NL0031826" << "终端号应为6-15位英文与数字" << QStringList {"终端号"};
        QTest::newRow("Chinese") << "898110054110001"
                                 << "11000101"
                                 << "终端N7NL0031" << "SN号应为6-15位英文与数字" << QStringList {"SN号"};
        QTest::newRow("empty terminal") << "898110054110001"
                                        << ""
                                        << "N7NL0031826" << "终端号未填写" << QStringList {"终端号"};
        QTest::newRow("empty serial") << "898110054110001"
                                      << "11000101"
                                      << "" << "SN号未填写" << QStringList {"SN号"};
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << "商户号未填写" << QStringList {"商户号", "终端号", "SN号"};
    }

    void validation()
    {
        QFETCH(QString, merchantNo);
        QFETCH(QString, terminalNo);
        QFETCH(QString, serialNo);
        QFETCH(QString, refused);
        QFETCH(QStringList, marked);
        const bool accepted = refused.isEmpty();
        open();
        (*m_backend)->script(TmsSaveAction, SandboxServer::statusAnswer(0, "终端不存在"));
        fill(merchantNo, terminalNo, serialNo);
        submit();
        if (accepted) {
            const auto request = m_backend->waitForRequest(TmsSaveAction);
            QVERIFY(request);
            QVERIFY(request->target.startsWith(
                QString("/padServer/taskManage/saveTMS?merchNo=%1&termNo=%2&serialNo=%3&userId=10231&orgCode=1100")
                    .arg(merchantNo, terminalNo, serialNo)));
            QVERIFY(UiTest::waitForHudText("终端不存在"));
            return;
        }
        // Read at leisure: still there after the half second it used to last, gone at a tap.
        const QString readable = UiTest::checkReadable(refused, 500, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        for (const QString caption : {"商户号", "终端号", "SN号"})
            QVERIFY2(::marked(m_screen, caption) == marked.contains(caption), qPrintable(caption));
        QCOMPARE(m_screen->merchantNoTextField()->text(), merchantNo);
        QCOMPARE(m_screen->terminalNoTextField()->text(), terminalNo);
        QCOMPARE(m_screen->SNNoTextField()->text(), serialNo);
        // Right numbers now: the one request that goes is this one, not the refused one.
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        fill("898110054110001", "11000101", "N7NL0031826");
        submit();
        const auto request = m_backend->waitForRequest(TmsSaveAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("serialNo"), QString("N7NL0031826"));
        QVERIFY(UiTest::waitForHudText("终端不存在"));
        QCOMPARE((*m_backend)->requestsFor(TmsSaveAction).size(), 1);
        for (const QString caption : {"商户号", "终端号", "SN号"})
            QVERIFY2(!::marked(m_screen, caption), qPrintable(caption));
    }

    // A read code replaces what was typed; a cancelled reader keeps it; a code that breaks the
    // rule fills the field all the same and the submission then stops on it.
    void scanning()
    {
        open();
        fill("898110054110001", "11000101", "TYPED123");
        {
            LogWatch log;
            scan(qrImage("N7NL0031999"));
            QCOMPARE(m_screen->SNNoTextField()->text(), QString("N7NL0031999"));
            // A serial number names a device: it is read, but never written to the log whole.
            QVERIFY(log.count("N7NL") > 0);
            QCOMPARE(log.count("N7NL0031999"), 0);
        }

        BarcodeReader::setSource(std::make_shared<StillImageSource>(blankImage()));
        UiTest::tap(m_screen->barcodeButton());
        QTRY_VERIFY(reader());
        UiTest::tap(UiTest::find<QPushButton>(reader(), "cancelButton"));
        QTRY_VERIFY(!reader());
        QCOMPARE(m_screen->SNNoTextField()->text(), QString("N7NL0031999"));

        scan(qrImage("SN-2026/12"));
        QCOMPARE(m_screen->SNNoTextField()->text(), QString("SN-2026/12"));
        submit();
        QVERIFY(UiTest::waitForHudText("SN号应为6-15位英文与数字"));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        QCOMPARE((*m_backend)->requestsFor(TmsSaveAction).size(), 0);
    }

    // Bytes the reader cannot read as text are said, and the field keeps its text.
    void undecodableCode()
    {
        open();
        fill("", "", "TYPED123");
        BarcodeReader::setSource(std::make_shared<StillImageSource>(blankImage()));
        UiTest::tap(m_screen->barcodeButton());
        QTRY_VERIFY(reader());
        BarcodeResult result;
        result.kind = BarcodeResult::Kind::Undecodable;
        result.symbology = "QR-Code";
        m_screen->imagePickerController(reader(), result);
        QTRY_VERIFY(!reader());
        QVERIFY(UiTest::waitForHudText("无法识别条码内容，请手动输入SN号"));
        QCOMPARE(m_screen->SNNoTextField()->text(), QString("TYPED123"));
    }

    // Without a camera or an image standing in for it, the scan button says so and opens nothing.
    void noCamera()
    {
        struct NoCamera : BarcodeFrameSource
        {
            bool isAvailable() const override { return false; }
            QWidget *start(QWidget *, Frames, Failed) override { return nullptr; }
        };
        open();
        BarcodeReader::setSource(std::make_shared<NoCamera>());
        UiTest::tap(m_screen->barcodeButton());
        QVERIFY(UiTest::waitForHudText(BarcodeReader::unavailableText()));
        QVERIFY(!reader());
    }

    // Editing a field after the reader has been shown still lifts the screen above the keyboard.
    void keyboardLiftAfterTheReader()
    {
        open();
        scan(qrImage("N7NL0031999"));
        QVERIFY(m_screen->keyboardLift()->isObserving());
        QVERIFY(UiTest::startTyping(m_screen->SNNoTextField()));
        // A keyboard that reaches above the serial number's field.
        const int covering = m_screen->height() - m_screen->SNNoTextField()->geometry().top();
        m_screen->keyboardLift()->keyboardDidShow(covering);
        QTRY_VERIFY(m_screen->y() < 0);
        m_screen->SNNoTextField()->clearFocus();
        QTRY_COMPARE(m_screen->y(), 0);
    }

    // The request's outcomes: saved says so on this screen, then goes back to the list; refused,
    // failed or a second tap while it is out keep the screen as typed; the overlay turns while the
    // request is out.
    void outcomes_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("back");
        QTest::newRow("saved") << SandboxServer::statusAnswer(1, "提交成功") << AddTMSViewController::savedText() << true;
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "终端不存在") << "终端不存在" << false;
        QTest::newRow("not JSON") << SandboxServer::errorPage(500) << "请求出错" << false;
    }

    void outcomes()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(bool, back);
        open();
        fill("898110054110001", "11000101", "N7NL0031826");
        // Slow enough to look at the overlay and tap again while the request is out.
        answer.delayMs = 1500;
        (*m_backend)->script(TmsSaveAction, answer);
        submit();
        QVERIFY(UiTest::waitForHudText("正在提交"));
        QCOMPARE(m_screen->waitHud()->mode(), ProgressHud::Mode::Determinate);
        // The overlay keeps fingers off the button while the request is out, and the button's
        // action sends nothing more in that time either.
        QVERIFY(!UiTest::tappable(m_screen->submitButton(), m_screen->submitButton()->rect().center()).isEmpty());
        m_screen->submitBtn();
        QVERIFY(m_backend->waitForRequest(TmsSaveAction));
        if (back) {
            // Read here, before the list's own answer could take its place.
            QVERIFY(UiTest::waitForHudText(shown));
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            // Nothing more goes from a saved request.
            m_screen->submitBtn();
            QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
        } else {
            QVERIFY(UiTest::waitForHudText(shown));
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            QCOMPARE(m_screen->SNNoTextField()->text(), QString("N7NL0031826"));
        }
        QCOMPARE((*m_backend)->requestsFor(TmsSaveAction).size(), 1);
    }

    // The back button with numbers typed or scanned asks first: "继续编辑" keeps them, "放弃" goes
    // back to the list. Nothing typed, or the request saved, it goes at once.
    void leavingAsksForTypedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("a terminal number typed") << "terminal";
        QTest::newRow("a serial number scanned") << "scanned";
        QTest::newRow("saved") << "saved";
    }

    void leavingAsksForTypedNumbers()
    {
        QFETCH(QString, typed);
        open();
        if (typed == "terminal")
            fill("", "11000101", "");
        if (typed == "scanned")
            scan(qrImage("N7NL0031999"));
        if (typed == "saved") {
            (*m_backend)->script(TmsSaveAction, SandboxServer::statusAnswer(1, "提交成功"));
            fill("898110054110001", "11000101", "N7NL0031826");
            submit();
            QVERIFY(UiTest::waitForHudText(AddTMSViewController::savedText()));
        }
        auto *back = UiTest::find<QPushButton>(m_navi, "rebackBtn");
        QVERIFY(back);
        UiTest::tap(back);
        if (typed.isEmpty() || typed == "saved") {
            QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
            QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
            return;
        }
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::KeepEditing));
        QTRY_VERIFY(!UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(m_screen->terminalNoTextField()->text(), typed == "terminal" ? QString("11000101") : QString());
        QCOMPARE(m_screen->SNNoTextField()->text(), typed == "scanned" ? QString("N7NL0031999") : QString());

        UiTest::tap(back);
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::Discard));
        QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
        QCOMPARE((*m_backend)->requestsFor(TmsSaveAction).size(), 0);
    }

    // From the list to a new request with a serial number read from an image, saved by the demo
    // back end, and back on the list with the new row.
    void endToEnd()
    {
        m_backend->loadDemoData();
        auto *list = qobject_cast<TMSUpdateViewController *>(Storyboard::instantiate("TMSUpdate", "TMSUpdateNavi"));
        QVERIFY(list);
        m_navi = push(list);
        QTRY_VERIFY(!list->TMSArr().isEmpty());
        QTRY_VERIFY(UiTest::visibleHudText(list).isNull());
        const int before = list->TMSArr().size();

        UiTest::tap(UiTest::find<QPushButton>(list, "createBtn"));
        QTRY_VERIFY(m_screen = qobject_cast<AddTMSViewController *>(m_navi->topViewController()));
        QTRY_VERIFY(m_screen->isVisible());
        fill("898110058120002", "11000203", "");
        scan(qrImage("PX58A2107799"));
        submit();
        QTRY_COMPARE(m_navi->topViewController(), static_cast<ViewController *>(list));
        QTRY_COMPARE(list->TMSArr().size(), before + 1);
        bool found = false;
        for (const QVariant &row : list->TMSArr())
            found |= row.toMap().value("serialNo").toString() == "PX58A2107799"
                && row.toMap().value("status").toInt() == 1;
        QVERIFY(found);
    }
};

FIELDPAD_TEST_MAIN(TestAddTMS)
#include "tst_addtms.moc"
