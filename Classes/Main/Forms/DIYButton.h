#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

#include <QLabel>

// A home tile: an image above its title, and a red badge with a count at the top right corner.
// The image takes the upper 70 per cent of the tile, the title the rest.
//
// The badge hangs 5 points over the tile's top and right edges. A widget cannot draw outside
// itself, so the badge is a sibling of the tile, kept over its corner and above it; the tile owns
// it and it follows the tile's parent, position and visibility.
class DIYButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(int BadgeNum READ BadgeNum WRITE setBadgeNum)

public:
    static constexpr int BadgeSize = 20;

    explicit DIYButton(QWidget *parent = nullptr);
    ~DIYButton() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Shows the count when it is 1 or more, hides the badge otherwise; the count is kept either way.
    int BadgeNum() const { return m_badgeNum; }
    void setBadgeNum(int badgeNum);
    QLabel *numLabel() const { return m_numLabel; }

    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }

    void setFrame(const QRect &frame);

    // Where the image and the title go inside contentRect (whose own origin does not count).
    static QRect imageRectForContentRect(const QRect &contentRect);
    static QRect titleRectForContentRect(const QRect &contentRect);

    QSize sizeHint() const override { return QSize(84, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeBadge();
    void updateBadgeVisibility();

    int m_tag = 0;
    int m_badgeNum = 0;
    QPixmap m_image;
    QPointer<QLabel> m_numLabel;
};
