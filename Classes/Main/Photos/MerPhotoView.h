#pragma once

#include "PhotoSection.h"

#include <QString>

class PhotoTypesBelow;
class QPushButton;

// The photo section of the temporary work order and of the merchant-application form: one strip
// of photo slots per document type, pre-filled from the stored photo records. It places itself
// below the screen's form controls (115 points from the top, 80 points free at the bottom) on
// the screen background colour.
//
// While it has no strips it can say why in a note at its top ("photoPageNote"); a note that asks
// again is tappable (noteTapped).
//
// A sign at the bottom (PhotoTypesBelow, "morePhotoTypes") names the types below the one in view.
class MerPhotoView : public PhotoSection
{
    Q_OBJECT

public:
    static constexpr int Top = 115;
    static constexpr int Bottom = 80;
    static inline const QString LoadFailedNote = QStringLiteral("照片类型加载失败，点击此处重新加载");

    static MerPhotoView *merPhotoView(QWidget *parent = nullptr);
    explicit MerPhotoView(QWidget *parent = nullptr);

    // The note, or none for an empty text; retry makes it tappable.
    void showNote(const QString &text, bool retry);
    QPushButton *note() const { return m_note; }

    void buildView() override;
    // The sign of the types below the one in view; hidden on the last.
    QPushButton *moreTypes() const;

Q_SIGNALS:
    void noteTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_note;
    PhotoTypesBelow *m_typesBelow;
    bool m_noteRetries = false;
};
