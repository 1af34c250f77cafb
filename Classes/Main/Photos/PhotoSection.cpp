#include "PhotoSection.h"

#include "PhotoView.h"
#include "Theme.h"
#include "TouchScrollArea.h"

#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

PhotoSection::PhotoSection(QWidget *parent) : QWidget(parent)
{
    // Pages scroll by touch and wheel; a scroll bar would eat into the strips' right margin. The
    // area is transparent, so the section's own background shows between the strips.
    m_mainScrollView = new TouchScrollArea(this, QStringLiteral("mainScrollView"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("mainScrollViewContent"));
    m_content->setAutoFillBackground(false);
    m_mainScrollView->setWidget(m_content);
    m_mainScrollView->setGeometry(rect());
}

void PhotoSection::buildView()
{
    qDeleteAll(m_strips);
    m_strips.clear();
    const int width = m_mainScrollView->width();
    const int height = m_mainScrollView->height();

    // The photographs by type, in the order taken. Ids compare as text: the server sends numbers
    // in one place and strings in another.
    QHash<QString, QStringList> byType;
    for (const QVariant &recordValue : std::as_const(m_merPhotoList)) {
        const QVariantMap record = recordValue.toMap();
        byType[record.value(QStringLiteral("typeId")).toString()] << record.value(QStringLiteral("filePath")).toString();
    }
    QList<QStringList> lists;
    lists.reserve(m_documentTypeList.size());
    int shown = 0;
    for (const QVariant &typeValue : std::as_const(m_documentTypeList)) {
        const QStringList names = byType.value(typeValue.toMap().value(QStringLiteral("documentTypeId")).toString());
        shown += qMin<int>(int(names.size()), PhotoView::SlotCount);
        lists << names;
    }
    const bool background = shown > ForegroundDecodeLimit;

    m_strips.reserve(m_documentTypeList.size());
    for (int i = 0; i < m_documentTypeList.size(); ++i) {
        const QVariantMap type = m_documentTypeList.at(i).toMap();
        PhotoView *strip = PhotoView::photoView(m_content);
        m_strips << strip;
        strip->setImageList(lists.at(i));
        strip->setDecodesInBackground(background);
        strip->setFrame(QRect(0, i * height, width, height));
        strip->titleLable()->setText(type.value(QStringLiteral("documentTypeName")).toString());
        strip->setDocumentType(type);
        strip->show();
    }
    m_contentSize = QSize(0, height * int(m_documentTypeList.size()) + 10);
    m_content->resize(width, m_contentSize.height());
}

void PhotoSection::setFrame(const QRect &frame)
{
    setGeometry(frame);
    // resizeEvent is not sent to a hidden widget until it shows: lay out now.
    layoutPages();
}

void PhotoSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void PhotoSection::layoutPages()
{
    m_mainScrollView->setGeometry(0, 0, width(), height());
    const int w = m_mainScrollView->width();
    const int h = m_mainScrollView->height();
    const QList<PhotoView *> &strips = m_strips;
    for (int i = 0; i < strips.size(); ++i)
        strips.at(i)->setFrame(QRect(0, i * h, w, h));
    if (!strips.isEmpty()) {
        // Pages that grew stay reachable.
        m_contentSize = QSize(0, h * int(strips.size()) + 10);
    }
    m_content->resize(w, m_contentSize.height());
}
