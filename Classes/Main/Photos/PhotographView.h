#pragma once

#include "PhotoSection.h"

class PhotoTypesBelow;
class QPushButton;

// The photo page of the perform screen: one strip of photo slots per document type of the work
// order's photograph template. Its owner gives it a frame; building it paints the page in the
// screen background colour. A sign at the bottom (PhotoTypesBelow, "morePhotoTypes") names the
// types below the one in view.
class PhotographView : public PhotoSection
{
    Q_OBJECT

public:
    static PhotographView *photographView(QWidget *parent = nullptr);
    explicit PhotographView(QWidget *parent = nullptr);

    void buildView() override;
    // The sign of the types below the one in view; hidden on the last.
    QPushButton *moreTypes() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PhotoTypesBelow *m_typesBelow;
};
