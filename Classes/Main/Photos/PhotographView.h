#pragma once

#include "PhotoSection.h"

// The photo page of the perform screen: one strip of photo slots per document type of the work
// order's photograph template. Its owner gives it a frame; building it paints the page in the
// screen background colour.
class PhotographView : public PhotoSection
{
    Q_OBJECT

public:
    static PhotographView *photographView(QWidget *parent = nullptr);
    explicit PhotographView(QWidget *parent = nullptr);

    void buildView() override;
};
