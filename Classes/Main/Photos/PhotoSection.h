#pragma once

#include <QList>
#include <QSize>
#include <QVariantList>
#include <QWidget>

class PhotoView;
class QScrollArea;

// A vertical scroll view of photo strips, one PhotoView per document type, each as tall as the
// scroll view (a page per type). PhotographView and MerPhotoView are its two forms.
//
// Order of use: give the section its frame and put it on screen, set documentTypeList (and
// merPhotoList for photos taken earlier), then call buildView.
//
// Widget names: "mainScrollView"; the strips are "PhotoView".
class PhotoSection : public QWidget
{
    Q_OBJECT

public:
    // More photographs than this to show at once are decoded on worker threads, so that a page
    // with many camera photos opens at once and fills in as they are ready.
    static constexpr int ForegroundDecodeLimit = 2;

    // Document types: maps with "documentTypeId" and "documentTypeName" (and usually
    // "branchDocumentTypeId"), shown in order.
    QVariantList documentTypeList() const { return m_documentTypeList; }
    void setDocumentTypeList(const QVariantList &list) { m_documentTypeList = list; }
    // Photo records: maps with "typeId" (a document type's "documentTypeId") and "filePath" (a
    // file name in Documents).
    QVariantList merPhotoList() const { return m_merPhotoList; }
    void setMerPhotoList(const QVariantList &list) { m_merPhotoList = list; }

    QScrollArea *mainScrollView() const { return m_mainScrollView; }

    // Builds one strip per document type, pre-filled with its photo records. A second call
    // replaces the strips.
    virtual void buildView();

    // Moves and resizes the section; the scroll view fills it and every strip is laid out again
    // as a page of the new size.
    void setFrame(const QRect &frame);

    // The strips, one per document type, in order.
    QList<PhotoView *> photoViews() const { return m_strips; }
    // The scrollable extent: width 0 (no sideways scrolling), the strips' height plus 10.
    QSize contentSize() const { return m_contentSize; }

protected:
    explicit PhotoSection(QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();

    QVariantList m_documentTypeList;
    QVariantList m_merPhotoList;
    QScrollArea *m_mainScrollView;
    QWidget *m_content;
    // Kept as built: every layout and every scroll step asks for them, and a search among the
    // content's children costs as much as there are types.
    QList<PhotoView *> m_strips;
    QSize m_contentSize {0, 0};
};
