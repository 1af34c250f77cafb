#pragma once

#include "ViewController.h"

#include <QPixmap>

class ProgressHud;
class QLabel;

// The user's own page: name, organisation and QR-code picture, fetched when the page opens.
class MeViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MeViewController(QWidget *parent = nullptr);

    QLabel *imgView() const { return m_imgView; }
    QPixmap image() const { return m_image; }
    ProgressHud *hud() const { return m_hud; }

    void getPic();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layout();

    QLabel *m_imgView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_orgLabel = nullptr;
    QPixmap m_image;
    ProgressHud *m_hud = nullptr;
};
