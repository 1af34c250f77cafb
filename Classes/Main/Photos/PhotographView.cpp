#include "PhotographView.h"

#include "Theme.h"

PhotographView *PhotographView::photographView(QWidget *parent)
{
    return new PhotographView(parent);
}

PhotographView::PhotographView(QWidget *parent) : PhotoSection(parent)
{
    setObjectName(QStringLiteral("PhotographView"));
}

void PhotographView::buildView()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);
    PhotoSection::buildView();
}
