// The text field and the select field: the select field's layout for the sizes screens give it,
// its touch reporting and its "no title yet" state; the text field's 5-point inset.
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "Image.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

class FieldRecorder : public DIYSelectFieldDelegate
{
public:
    void selectedDIYSelectField(DIYSelectField *field) override { touched << field; }
    QList<DIYSelectField *> touched;
};

// Counts the presses that reach it, to see whether a child passed one on.
class Host : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The leftmost column with a dark pixel in the middle third of the image, or -1.
int firstDarkColumn(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

} // namespace

class TestFormFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectFieldLayout_data()
    {
        QTest::addColumn<bool>("madeWithFrame");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRectF>("titleFrame");
        QTest::addColumn<QRectF>("imageFrame");
        QTest::newRow("made empty, then 300x40") << false << QRect(0, 0, 300, 40) << QRectF(5, 10, 200, 20)
                                                 << QRectF(263, 7.5, 25, 25);
        QTest::newRow("made with 300x40") << true << QRect(20, 30, 300, 40) << QRectF(5, 10, 200, 20)
                                          << QRectF(263, 7.5, 25, 25);
        QTest::newRow("search-box row on a phone, 250x30") << false << QRect(10, 15, 250, 30)
                                                           << QRectF(5, 5, 200, 20) << QRectF(213, 2.5, 25, 25);
        QTest::newRow("narrow: label keeps 200") << true << QRect(0, 0, 120, 44) << QRectF(5, 12, 200, 20)
                                                 << QRectF(83, 9.5, 25, 25);
    }

    void selectFieldLayout()
    {
        QFETCH(bool, madeWithFrame);
        QFETCH(QRect, frame);
        QFETCH(QRectF, titleFrame);
        QFETCH(QRectF, imageFrame);

        QWidget host;
        DIYSelectField *field = madeWithFrame ? new DIYSelectField(frame, &host) : new DIYSelectField(&host);
        if (!madeWithFrame)
            field->setFrame(frame);
        // Laid out at once, before the field was ever shown.
        QCOMPARE(field->geometry(), frame);
        QCOMPARE(field->titleFrame(), titleFrame);
        QCOMPARE(field->imageFrame(), imageFrame);
        QCOMPARE(field->titleLabel()->geometry(), titleFrame.toRect());
        QCOMPARE(field->imageView()->geometry(), imageFrame.toRect());

        // A later resize of the shown field lays it out again.
        host.resize(800, 200);
        host.show();
        field->setGeometry(0, 0, 400, 60);
        QCOMPARE(field->titleLabel()->geometry(), QRect(5, 20, 200, 20));
        QCOMPARE(field->imageView()->geometry(), QRectF(363, 17.5, 25, 25).toRect());
    }

    // The images come drawn at twice their size; the field shows them in its 25-point frame.
    void selectFieldImageFitsItsFrame()
    {
        DIYSelectField field(QRect(0, 0, 300, 40));
        const QPixmap arrow = Image::named(QStringLiteral("down_dark0"));
        QVERIFY(!arrow.isNull());
        field.setImage(arrow);
        QCOMPARE(field.image().deviceIndependentSize(), QSizeF(25, 25));
        field.setImage(Image::named(QStringLiteral("date.png")));
        QCOMPARE(field.image().deviceIndependentSize(), QSizeF(25, 25));
    }

    void selectFieldTitle()
    {
        DIYSelectField field;
        QVERIFY(field.title().isNull());
        QVERIFY(field.titleLabel()->text().isEmpty());

        field.setTitle(QStringLiteral(""));
        QVERIFY(!field.title().isNull());
        QVERIFY(field.title().isEmpty());

        field.setTitle(QStringLiteral("全部"));
        QCOMPARE(field.title(), QStringLiteral("全部"));
        QCOMPARE(field.titleLabel()->text(), QStringLiteral("全部"));

        // Write-through both ways: what the label shows is the value.
        field.titleLabel()->setText(QStringLiteral("待执行"));
        QCOMPARE(field.title(), QStringLiteral("待执行"));

        field.setTitle(QString());
        QVERIFY(field.title().isNull());
        QVERIFY(field.titleLabel()->text().isEmpty());
    }

    void selectFieldTouches()
    {
        Host host;
        host.resize(400, 100);
        auto *field = new DIYSelectField(QRect(10, 10, 300, 40), &host);
        host.show();

        // Without a delegate the press is swallowed, not handed to the screen behind.
        UiTest::tap(field);
        QCOMPARE(host.presses, 0);

        FieldRecorder recorder;
        field->setDelegate(&recorder);
        // Touch-down is enough, and a press on the label or the arrow counts as one on the field.
        QTest::mousePress(field, Qt::LeftButton, {}, field->titleLabel()->geometry().center());
        QCOMPARE(recorder.touched, QList<DIYSelectField *>{field});
        QTest::mouseRelease(field, Qt::LeftButton, {}, field->titleLabel()->geometry().center());
        UiTest::tapAt(field, field->imageView()->geometry().center());
        QCOMPARE(recorder.touched, (QList<DIYSelectField *>{field, field}));
        QCOMPARE(host.presses, 0);
    }

    // The cursor at the start of the text sits 5 points in, on an empty field and on one that has
    // text, so typed text begins there while editing.
    void textFieldInset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("with text") << QStringLiteral("商户编号 880");
    }

    void textFieldInset()
    {
        QFETCH(QString, text);
        QGuiApplication::styleHints()->setCursorFlashTime(0); // a steady cursor to find
        QWidget host;
        host.resize(320, 60);
        auto *field = new DIYTextField(QRect(10, 10, 300, 40), &host);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        UiTest::type(field, text);
        field->setCursorPosition(0);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->textRect(), QRect(5, 0, 290, 40));

        // Skip the border column: the first dark pixel inside is the cursor.
        QImage image = field->grab().toImage();
        image = image.copy(1, 0, image.width() - 1, image.height());
        QCOMPARE(firstDarkColumn(image) + 1, DIYTextField::TextInset);
    }
};

FIELDPAD_TEST_MAIN(TestFormFields)
#include "tst_FormFields.moc"
