#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

class DIYSelectField;
class QLabel;

// Told of every touch on a select field; the owner then opens its choice list, date picker or
// alert. The field keeps no open/closed state, so every touch-down calls this once.
class DIYSelectFieldDelegate
{
public:
    virtual ~DIYSelectFieldDelegate() = default;
    virtual void selectedDIYSelectField(DIYSelectField *field) = 0;
};

// A bordered white box that shows a chosen value at the left and a small image (an arrow, a
// calendar) at the right. It cannot be edited; a touch only tells the delegate. Screens read the chosen value
// back as title() (the text of titleLabel).
//
// Usual images: "down_dark0" while the list is closed, "down_dark1" while it is open, "date.png"
// for dates (Image::named).
class DIYSelectField : public QWidget
{
    Q_OBJECT

public:
    explicit DIYSelectField(QWidget *parent = nullptr);
    explicit DIYSelectField(const QRect &frame, QWidget *parent = nullptr);

    // Moves and resizes the field and lays the label and image out for the new size at once (also
    // while the field is hidden, when Qt would only lay out on the next show).
    void setFrame(const QRect &frame);

    // The text titleLabel shows. A null string until a title is set, so "never set" and "set to
    // empty" stay apart; setTitle(QString()) returns the field to "never set".
    QString title() const;
    void setTitle(const QString &title);

    // The image at the right; an image larger than its 25 x 25 frame is shown scaled down into it
    // (at full sharpness on a high-density screen).
    QPixmap image() const;
    void setImage(const QPixmap &image);

    QLabel *titleLabel() const { return m_titleLabel; }
    // A light caption before the image naming what the field holds (a search box's rows carry no
    // labels of their own, and two date fields can show the same date); none until set.
    void setCaption(const QString &caption);
    QLabel *captionLabel() const { return m_captionLabel; }
    QLabel *imageView() const { return m_imageView; }

    // Not owned; must outlive the field or be reset.
    DIYSelectFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(DIYSelectFieldDelegate *delegate) { m_delegate = delegate; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The exact frames of the label and the image for the current size. The widgets sit at these
    // frames rounded to whole points.
    QRectF titleFrame() const;
    QRectF imageFrame() const;

    static constexpr int TitleX = 5;
    static constexpr int TitleWidth = 200;
    static constexpr int TitleHeight = 20;
    static constexpr int ImageSize = 25;
    static constexpr int ImageMargin = 12;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutContents();

    QLabel *m_titleLabel;
    QLabel *m_imageView;
    QLabel *m_captionLabel = nullptr;
    DIYSelectFieldDelegate *m_delegate = nullptr;
    bool m_hasTitle = false;
    int m_tag = 0;
};
