#pragma once

#include "PhotoSection.h"

// The photo section of the temporary work order and of the merchant-application form: one strip
// of photo slots per document type, pre-filled from the stored photo records. It places itself
// below the screen's form controls (115 points from the top, 80 points free at the bottom) on
// the screen background colour.
class MerPhotoView : public PhotoSection
{
    Q_OBJECT

public:
    static constexpr int Top = 115;
    static constexpr int Bottom = 80;

    static MerPhotoView *merPhotoView(QWidget *parent = nullptr);
    explicit MerPhotoView(QWidget *parent = nullptr);
};
