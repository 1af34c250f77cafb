/*
 * Builds the photo page on top of PhotoSection and adds the sign naming the types below.
 */
#include "PhotographView.h"

#include "PhotoTypesBelow.h"
#include "Theme.h"

PhotographView *PhotographView::photographView(QWidget *parent)
{
    return new PhotographView(parent);
}

PhotographView::PhotographView(QWidget *parent) : PhotoSection(parent)
{
    setObjectName(QStringLiteral("PhotographView"));
    m_typesBelow = new PhotoTypesBelow(this);
}

void PhotographView::buildView()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);
    PhotoSection::buildView();
    // Updated after the section has built its strips, and again after each resize, so its update
    // always runs on the finished layout.
    m_typesBelow->update();
}

QPushButton *PhotographView::moreTypes() const
{
    return m_typesBelow->button();
}

void PhotographView::resizeEvent(QResizeEvent *event)
{
    PhotoSection::resizeEvent(event);
    m_typesBelow->update();
}
