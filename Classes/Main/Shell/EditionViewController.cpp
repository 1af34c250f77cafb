/*
 * Builds the version screen once, in viewDidLoad: a single vertical column holding the logo, the
 * application's name, its version and a closing note, with stretches that place the group above
 * the middle and the note near the bottom. Only the name and version labels are kept as members,
 * for the header's getters; the logo and note are owned through the widget's parent alone.
 */
#include "EditionViewController.h"

#include "Device.h"
#include "Image.h"
#include "Theme.h"

#include <QLabel>
#include <QVBoxLayout>

EditionViewController::EditionViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("EditionViewController"));
}

void EditionViewController::viewDidLoad()
{
    setTitle(QStringLiteral("版本信息"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // With stretch factors 2 here and 3 below the version, spare height splits 2:3, so the block
    // sits a little above the centre.
    column->addStretch(2);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logoView"));
    logo->setAlignment(Qt::AlignCenter);
    QPixmap icon = Image::named(QStringLiteral("app_logo"));
    // A ratio of 2.0 halves the pixmap's logical size, so a 200-pixel image lays out as 100
    // logical pixels.
    icon.setDevicePixelRatio(2.0);
    logo->setPixmap(icon);
    column->addWidget(logo);
    column->addSpacing(24);

    m_nameLabel = new QLabel(Device::appName(), this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color: rgb(50, 56, 66); font-size: 30px; font-weight: bold;"));
    column->addWidget(m_nameLabel);
    column->addSpacing(10);

    m_versionLabel = new QLabel(QStringLiteral("Version %1").arg(Device::appVersion()), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setStyleSheet(QStringLiteral("color: rgb(120, 126, 138); font-size: 18px;"));
    column->addWidget(m_versionLabel);
    column->addStretch(3);

    auto *note = new QLabel(QStringLiteral("外勤服务 · 商户拓展与终端服务"), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: rgb(160, 166, 178); font-size: 13px;"));
    column->addWidget(note);
    column->addSpacing(28);
}
