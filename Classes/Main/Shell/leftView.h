#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// A button that shows a picture filling it (its background image), or, while it has none, a
// quiet placeholder saying so.
class PictureButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget *parent = nullptr);

    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap &image);

    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_backgroundImage;
    QString m_placeholderText;
};

// The home screen's drawer, 150 points wide: the user's QR-code picture and name, and the
// entries for the change of password, of the gesture pattern and the version screen. The home
// screen connects the entries.
class leftView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 150;

    // A new drawer, laid out for its width.
    static leftView *CreateView(QWidget *parent = nullptr);

    PictureButton *imgBtn() const { return m_imgBtn; }
    QLabel *nameLabel() const { return m_nameLabel; }
    // The name and organisation above the entries; opens the user's own page.
    QPushButton *meInfoBtn() const { return m_meInfoBtn; }
    QPushButton *meBtn() const { return m_meBtn; }
    QPushButton *editionBtn() const { return m_editionBtn; }
    QPushButton *changGesturePwdBtn() const { return m_changGesturePwdBtn; }
    QLabel *orgLabel() const { return m_orgLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit leftView(QWidget *parent);
    QPushButton *makeEntry(const QString &name, const QString &icon, const QString &title);
    void layoutEntries();

    PictureButton *m_imgBtn;
    QLabel *m_imgHint;
    QLabel *m_nameLabel;
    QLabel *m_orgLabel;
    QPushButton *m_meInfoBtn;
    QPushButton *m_meBtn;
    QPushButton *m_editionBtn;
    QPushButton *m_changGesturePwdBtn;
};
