/*
 * Shows the user's picture large, with a caption under it, on a screen with the theme's
 * background. viewDidLoad creates the picture label and caption and lays them out. A picture
 * handed over through setImage is shown at once; without one, a progress hud goes up and getPic
 * fetches the picture for the stored user name. The fetch callback keeps the result in m_image, so
 * later resizes redraw it. resizeEvent lays the views out again and redraws from m_image, but only
 * once viewDidLoad has created them.
 */
#include "showImageViewController.h"

#include "ProgressHud.h"
#include "SuccessMessage.h"
#include "Theme.h"
#include "UserInfo.h"
#include "UserPicture.h"

#include <QLabel>

showImageViewController::showImageViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("showImageViewController"));
}

void showImageViewController::viewDidLoad()
{
    setTitle(QStringLiteral("我的二维码"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    m_imageView = UserPicture::makeImageView(QStringLiteral("imageView"), this);
    m_caption = new QLabel(QStringLiteral("请商户扫一扫，保存我的联系方式"), this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("color: rgb(110, 116, 128); font-size: 17px;"));
    // layout() positions both views, so it runs after both exist and before any picture is placed
    // in the label.
    layout();

    if (!m_image.isNull()) {
        showPicture(m_image);
        return;
    }
    m_hud = new ProgressHud(this);
    m_hud->setLabelText(QStringLiteral("正在加载二维码"));
    m_hud->show(true);
    getPic();
}

void showImageViewController::getPic()
{
    // m_image takes the result even when it is null, so a later resize redraws the same outcome.
    UserPicture::fetch(this, UserInfo::userName(), [this](const QPixmap &picture) {
        // Only a picture is a success: an error page or no answer is a failure.
        m_image = picture;
        showPicture(picture);
        OutcomeText::show(m_hud, picture.isNull() ? QStringLiteral("加载失败") : QStringLiteral("加载完成"));
    });
}

void showImageViewController::showPicture(const QPixmap &picture)
{
    UserPicture::showInView(m_imageView, picture, QStringLiteral("暂无二维码"));
}

void showImageViewController::layout()
{
    // Example: on a 400×700 view, side = min(480, 400 − 96) = 304, x = (400 − 304) / 2 = 48, y =
    // max(40, (700 − 304) / 2 − 60) = 138; the caption then starts at bottom 441 + 24 = 465.
    const int side = qMin(480, qMin(width(), height()) - 96);
    m_imageView->setGeometry((width() - side) / 2, qMax(40, (height() - side) / 2 - 60), side, side);
    m_caption->setGeometry(0, m_imageView->geometry().bottom() + 24, width(), 30);
}

void showImageViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has created the labels; until then there is nothing
    // to lay out.
    if (!m_imageView)
        return;
    layout();
    // m_image stays null while the fetch is out or after it failed, so the label is redrawn with
    // that null picture.
    showPicture(m_image);
}
