// Qt's own dialogs speak the app's language once the app has set up its translations: the
// standard buttons and the photo library's file picker (its places and its buttons).
#include "QtTranslations.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(QtTranslations::install()); }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("取消");
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << QStringLiteral("确定");
        QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("打开");
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QDialogButtonBox box {QDialogButtonBox::StandardButtons(button)};
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
    }

    // The picker's list of places names the file system's root "Computer" in English.
    void filePickerPlaces()
    {
        QTemporaryDir dir;
        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QStringList places;
        for (int row = 0; row < sidebar->model()->rowCount(); ++row)
            places << sidebar->model()->index(row, 0).data().toString();
        QVERIFY2(places.contains(QStringLiteral("计算机")), qPrintable(places.join(QLatin1Char(','))));
        QVERIFY(!places.contains(QStringLiteral("Computer")));
    }
};

FIELDPAD_TEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
