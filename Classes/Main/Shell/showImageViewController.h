#pragma once

#include "ViewController.h"

#include <QPixmap>

class ProgressHud;
class QLabel;

// The user's QR-code picture, large. The home drawer hands over the picture it has; without one
// the screen fetches it from the picture service itself.
class showImageViewController : public ViewController
{
    Q_OBJECT

public:
    explicit showImageViewController(QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    // Before the screen loads.
    void setImage(const QPixmap &image) { m_image = image; }

    QLabel *imageView() const { return m_imageView; }
    ProgressHud *hud() const { return m_hud; }

    void getPic();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layout();
    void showPicture(const QPixmap &picture);

    QPixmap m_image;
    QLabel *m_imageView = nullptr;
    QLabel *m_caption = nullptr;
    ProgressHud *m_hud = nullptr;
};
