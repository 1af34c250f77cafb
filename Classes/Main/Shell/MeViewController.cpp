/*
 * Builds the user's own page when it loads: name and organisation labels taken from the stored
 * user, plus an image view for the picture. A progress indicator shows while getPic fetches the
 * picture for the signed-in user name. The fetch callback keeps the picture, draws it with a
 * fallback text, and hides the indicator. Each resize lays the rows out again and redraws the kept
 * picture.
 */
#include "MeViewController.h"

#include "ProgressHud.h"
#include "Theme.h"
#include "UserInfo.h"
#include "UserPicture.h"
#include "UserRecord.h"

#include <QLabel>

MeViewController::MeViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MeViewController"));
}

void MeViewController::viewDidLoad()
{
    setTitle(QStringLiteral("我的资料"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    m_nameLabel = new QLabel(UserInfo::displayName(), this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color: rgb(50, 56, 66); font-size: 28px; font-weight: bold;"));
    m_orgLabel = new QLabel(UserRecord::stored().orgName(), this);
    m_orgLabel->setObjectName(QStringLiteral("orgLabel"));
    m_orgLabel->setAlignment(Qt::AlignCenter);
    m_orgLabel->setStyleSheet(QStringLiteral("color: rgb(120, 126, 138); font-size: 17px;"));
    // The picture view is made last, and its presence is what resizeEvent checks before laying
    // out.
    m_imgView = UserPicture::makeImageView(QStringLiteral("imgView"), this);
    layout();

    m_hud = new ProgressHud(this);
    m_hud->setMode(ProgressHud::Mode::Indeterminate);
    m_hud->setLabelText(QStringLiteral("正在加载"));
    m_hud->show(true);
    getPic();
}

void MeViewController::getPic()
{
    // The callback writes m_image and the indicator, so the indicator must exist before this fetch
    // starts.
    UserPicture::fetch(this, UserInfo::userName(), [this](const QPixmap &picture) {
        m_image = picture;
        UserPicture::showInView(m_imgView, m_image, QStringLiteral("暂无二维码"));
        m_hud->hide(true, 0.2);
    });
}

void MeViewController::layout()
{
    // The picture is square and capped at 400. For example, a 480×800 view gives min(480, 800) −
    // 160 = 320, while 600×900 gives 440, capped to 400.
    const int side = qMin(400, qMin(width(), height()) - 160);
    m_nameLabel->setGeometry(0, 64, width(), 40);
    m_orgLabel->setGeometry(0, 110, width(), 26);
    m_imgView->setGeometry((width() - side) / 2, 168, side, side);
}

void MeViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the labels; without this check, layout would
    // touch null pointers.
    if (!m_imgView)
        return;
    layout();
    // The picture is redrawn only once one has arrived; it goes into the view at its new size.
    if (!m_image.isNull())
        UserPicture::showInView(m_imgView, m_image, QStringLiteral("暂无二维码"));
}
