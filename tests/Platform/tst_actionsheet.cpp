/*
 * Drives ActionSheet through the real window to check how button indexes map to titles and
 * answers. Each data row gives the cancel, destructive and other titles plus the expected titles
 * in index order. buttonIndexes builds a fresh sheet for each index and checks layout and takes a
 * screenshot on the first pass only. It then clicks that index through the window handle and
 * expects one clickedButtonAtIndex carrying that index before the sheet deletes itself.
 * touchOutsideAnswersCancel checks that a tap on the sheet's title does nothing, while a tap
 * outside answers the cancel index, or -1 when there is none.
 */
#include "ActionSheet.h"
#include "PlainScreenTest.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "ViewController.h"
#include "Window.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Finds a sheet button by its object name, actionSheetButton plus the index, so tests follow the
// indexes the sheet assigns rather than child order.
QPushButton *sheetButton(QWidget *sheet, int index)
{
    return UiTest::find<QPushButton>(sheet, QStringLiteral("actionSheetButton%1").arg(index));
}

} // namespace

class ActionSheetTest : public PlainScreenTest
{
    Q_OBJECT

private Q_SLOTS:
    void buttonIndexes_data();
    void buttonIndexes();
    void touchOutsideAnswersCancel_data();
    void touchOutsideAnswersCancel();
};

// A destructive title, when given, takes index 0 ahead of the others, and the cancel title comes
// last: "destructive first" yields 删除照片, 重拍, 取消 with cancel at 2. Without a cancel title the index
// is -1.
void ActionSheetTest::buttonIndexes_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("destructive");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("titles"); // by index
    QTest::addColumn<int>("cancelIndex");

    QTest::newRow("network") << QStringLiteral("取消") << QString()
                             << QStringList {QStringLiteral("内网"), QStringLiteral("外网")}
                             << QStringList {QStringLiteral("内网"), QStringLiteral("外网"), QStringLiteral("取消")}
                             << 2;
    QTest::newRow("photo source") << QStringLiteral("取消") << QString()
                                  << QStringList {QStringLiteral("打开照相机"), QStringLiteral("从手机相册获取")}
                                  << QStringList {QStringLiteral("打开照相机"), QStringLiteral("从手机相册获取"),
                                                  QStringLiteral("取消")}
                                  << 2;
    QTest::newRow("destructive first") << QStringLiteral("取消") << QStringLiteral("删除照片")
                                       << QStringList {QStringLiteral("重拍")}
                                       << QStringList {QStringLiteral("删除照片"), QStringLiteral("重拍"),
                                                       QStringLiteral("取消")}
                                       << 2;
    QTest::newRow("no cancel") << QString() << QString() << QStringList {QStringLiteral("内网")}
                               << QStringList {QStringLiteral("内网")} << -1;
}

void ActionSheetTest::buttonIndexes()
{
    QFETCH(QString, cancel);
    QFETCH(QString, destructive);
    QFETCH(QStringList, others);
    QFETCH(QStringList, titles);
    QFETCH(int, cancelIndex);

    // Each index gets its own sheet because clicking a button dismisses and deletes it; the
    // QPointer goes null when that happens.
    for (int index = 0; index < titles.size(); ++index) {
        QPointer<ActionSheet> sheet = new ActionSheet(QStringLiteral("选择上传网络环境"), cancel, destructive, others);
        QCOMPARE(sheet->numberOfButtons(), titles.size());
        QCOMPARE(sheet->cancelButtonIndex(), cancelIndex);
        QSignalSpy clicked(sheet.data(), &ActionSheet::clickedButtonAtIndex);
        sheet->showInView(m_screen);

        if (index == 0) {
            const QRect window = Window::instance()->rect();
            const QRect frame(sheet->mapTo(Window::instance(), QPoint()), sheet->size());
            QVERIFY(window.contains(frame));
            // The sheet's bottom must lie within 24 pixels of the window's bottom, and its centre
            // within 1 pixel of the window's horizontal centre.
            QVERIFY(window.bottom() - frame.bottom() <= 24); // rises from the bottom
            QVERIFY(qAbs(frame.center().x() - window.center().x()) <= 1);
            int lastTop = -1;
            for (int i = 0; i < titles.size(); ++i) {
                QPushButton *button = sheetButton(sheet, i);
                QVERIFY(button);
                QCOMPARE(button->text(), titles.at(i));
                QCOMPARE(sheet->buttonTitleAtIndex(i), titles.at(i));
                QVERIFY(button->height() >= 44);
                // lastTop starts at -1, so button 0 at y 0 still passes; each later index must sit
                // strictly lower.
                QVERIFY(button->y() > lastTop); // index order top to bottom, cancel last
                lastTop = button->y();
            }
            // The screenshot is named after the data tag with spaces made dashes, so "photo
            // source" becomes sheet-photo-source.png.
            QString tag = QString::fromLatin1(QTest::currentDataTag());
            UiTest::grab(Window::instance(),
                         QStringLiteral("sheet-%1.png").arg(tag.replace(QLatin1Char(' '), QLatin1Char('-'))));
        }

        // Through the window, as a finger would.
        QPushButton *button = sheetButton(sheet, index);
        // Clicking the window handle at the button's centre, mapped to window coordinates, routes
        // the event as a real touch would, so anything covering the button would catch it instead.
        QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(Window::instance(), button->rect().center()));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), index);
        // By now the sheet may already be deleted or only closed, so either outcome passes;
        // QTRY_VERIFY then waits for the deletion.
        QVERIFY(sheet.isNull() || !sheet->isOpen());
        QTRY_VERIFY(sheet.isNull());
    }
}

void ActionSheetTest::touchOutsideAnswersCancel_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<int>("expected");
    QTest::newRow("with cancel") << QStringLiteral("取消") << 1;
    // With a cancel title, 取消 follows the single other button and so takes index 1; without one,
    // an outside tap answers -1.
    QTest::newRow("without cancel") << QString() << -1;
}

void ActionSheetTest::touchOutsideAnswersCancel()
{
    QFETCH(QString, cancel);
    QFETCH(int, expected);

    QPointer<ActionSheet> sheet
        = new ActionSheet(QStringLiteral("选择照片"), cancel, QString(), {QStringLiteral("打开照相机")});
    QSignalSpy clicked(sheet.data(), &ActionSheet::clickedButtonAtIndex);
    QSignalSpy dismissed(sheet.data(), &ActionSheet::didDismissWithButtonIndex);
    sheet->show();
    QCOMPARE(sheet->cancelButtonIndex(), expected);

    // A touch on the sheet itself (its title) is not outside.
    const QPoint sheetTop = sheet->mapTo(Window::instance(), QPoint(sheet->width() / 2, 2));
    // Two pixels below the sheet's top edge at mid-width lands on the title, inside the sheet, so
    // no answer may be given.
    QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {}, sheetTop);
    QCOMPARE(clicked.count(), 0);

    // This window point is expected to lie outside the sheet; one tap there must give exactly one
    // click with the cancel index and one dismissal, and then the sheet deletes itself.
    QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {}, QPoint(384, 200));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), expected);
    QCOMPARE(dismissed.count(), 1);
    QTRY_VERIFY(sheet.isNull());
}

FIELDPAD_TEST_MAIN(ActionSheetTest)
#include "tst_actionsheet.moc"
