#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class PhotoSection;
class QPushButton;

// The sign at the bottom of a photo section that names the document types below the one in view
// ("下面还有：营业执照、收银台照 ↓"). Each type's strip fills the section, so without it the types
// after the one in view would be out of sight with no hint that they exist. A tap brings the next
// type up; on the last type the sign is hidden. It follows the section's scrolling by itself; its
// section calls update() once its strips are built and whenever it has been resized.
//
//     m_typesBelow = new PhotoTypesBelow(this);  // in the section's constructor
//     void buildView() override { PhotoSection::buildView(); m_typesBelow->update(); }
class PhotoTypesBelow : public QObject
{
public:
    explicit PhotoTypesBelow(PhotoSection *section);

    // "morePhotoTypes".
    QPushButton *button() const { return m_button; }
    void update();

    static QString text(const QStringList &names);

private:
    // The type in view: the one whose strip fills most of the section.
    int pageInView() const;

    PhotoSection *m_section;
    QPushButton *m_button;
};
