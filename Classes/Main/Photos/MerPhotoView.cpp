#include "MerPhotoView.h"

#include "Theme.h"
#include "Window.h"

MerPhotoView *MerPhotoView::merPhotoView(QWidget *parent)
{
    return new MerPhotoView(parent);
}

MerPhotoView::MerPhotoView(QWidget *parent) : PhotoSection(parent)
{
    setObjectName(QStringLiteral("MerPhotoView"));
    const QSize screen
        = Window::exists() ? Window::instance()->size() : QSize(Window::DefaultWidth, Window::DefaultHeight);
    setFrame(QRect(0, Top, screen.width(), screen.height() - Top - Bottom));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);
}
