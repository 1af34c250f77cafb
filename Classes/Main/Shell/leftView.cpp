/*
 * Draws the home drawer: a dark gradient panel holding a picture button, a hint line, a
 * name-and-organisation button and three entry buttons. layoutEntries places every child at fixed
 * pixel positions, and it runs once at construction and again on each resize. PictureButton paints
 * its own rounded white card with either the picture or the placeholder text, and darkens the card
 * while pressed. The panel paints the separator line and the shadow on its right edge. The home
 * screen fills the picture and labels and connects the buttons through the accessors.
 */
#include "leftView.h"

#include "Image.h"

#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setBackgroundImage(const QPixmap &image)
{
    m_backgroundImage = image;
    update();
}

void PictureButton::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset keeps the antialiased edge of the rounded card inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(frame, 8, 8);
    painter.fillPath(card, Qt::white);
    if (!m_backgroundImage.isNull()) {
        // Clipping to the card gives the picture the card's rounded corners.
        painter.setClipPath(card);
        // A QR code must stay square and sharp: scaled to fit, never stretched.
        QSize size = m_backgroundImage.size().scaled(rect().size() - QSize(8, 8), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.drawPixmap(target, m_backgroundImage);
        // Clipping is switched off before the pressed overlay, which fills the card path by
        // itself.
        painter.setClipping(false);
    } else {
        painter.setPen(QColor(160, 166, 178));
        QFont f = font();
        f.setPixelSize(12);
        painter.setFont(f);
        // The text is inset by 6 pixels and wraps; the "\n" in the placeholder splits it into two
        // lines.
        painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
    }
    // The translucent black overlay is painted last, so it dims the picture and the placeholder
    // alike.
    if (isDown())
        painter.fillPath(card, QColor(0, 0, 0, 50));
}

leftView *leftView::CreateView(QWidget *parent)
{
    // The constructor is private, so new drawers come only from here.
    return new leftView(parent);
}

leftView::leftView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leftview"));
    // The width is the class constant; 600 is only a starting height, and layoutEntries does not
    // depend on it.
    resize(Width, 600);

    m_imgBtn = new PictureButton(this);
    m_imgBtn->setObjectName(QStringLiteral("imgBtn"));
    m_imgBtn->setPlaceholderText(QStringLiteral("二维码\n加载中"));

    m_imgHint = new QLabel(QStringLiteral("点击查看大图"), this);
    m_imgHint->setObjectName(QStringLiteral("imgHintLabel"));
    m_imgHint->setAlignment(Qt::AlignCenter);
    m_imgHint->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150); font-size: 11px;"));

    m_meInfoBtn = new QPushButton(this);
    m_meInfoBtn->setObjectName(QStringLiteral("meInfoBtn"));
    m_meInfoBtn->setCursor(Qt::PointingHandCursor);
    m_meInfoBtn->setFocusPolicy(Qt::NoFocus);
    m_meInfoBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                              "QPushButton:pressed { background: rgba(255,255,255,30); }"));
    // Both labels are children of the button and pass mouse events through, so a click on the text
    // still presses the button.
    m_nameLabel = new QLabel(m_meInfoBtn);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_orgLabel = new QLabel(m_meInfoBtn);
    m_orgLabel->setObjectName(QStringLiteral("orgLabel"));
    m_orgLabel->setAlignment(Qt::AlignCenter);
    m_orgLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,160); font-size: 12px;"));
    m_orgLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_meBtn = makeEntry(QStringLiteral("meBtn"), QStringLiteral("drawer_password"), QStringLiteral("修改密码"));
    m_changGesturePwdBtn = makeEntry(QStringLiteral("changGesturePwdBtn"), QStringLiteral("drawer_gesture"),
                                     QStringLiteral("修改手势"));
    m_editionBtn = makeEntry(QStringLiteral("editionBtn"), QStringLiteral("drawer_edition"), QStringLiteral("版本信息"));
    // The first layout runs here because resizeEvent is only delivered once the widget is shown or
    // resized.
    layoutEntries();
}

QPushButton *leftView::makeEntry(const QString &name, const QString &icon, const QString &title)
{
    auto *button = new QPushButton(QIcon(Image::named(icon)), title, this);
    button->setObjectName(name);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; text-align: left; "
                                         "padding-left: 18px; border: none; background: transparent; }"
                                         "QPushButton:pressed { background: rgba(255,255,255,36); }"));
    return button;
}

void leftView::layoutEntries()
{
    const int w = width();
    // With the 150-pixel width the 110-pixel picture starts at x 20 and ends at y 134; the hint
    // sits just below it at 138.
    const int picture = 110;
    m_imgBtn->setGeometry((w - picture) / 2, 24, picture, picture);
    m_imgHint->setGeometry(0, 138, w, 18);
    m_meInfoBtn->setGeometry(0, 166, w, 58);
    m_nameLabel->setGeometry(6, 6, w - 12, 26);
    m_orgLabel->setGeometry(6, 32, w - 12, 18);
    // The entries start below the name button, which ends at 224, and the separator painted at
    // 234. Each entry is 50 pixels high, so they begin at 244, 294 and 344 and end at 394.
    int y = 244;
    for (QPushButton *entry : {m_meBtn, m_changGesturePwdBtn, m_editionBtn}) {
        entry->setGeometry(0, y, w, 50);
        y += 50;
    }
}

void leftView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutEntries();
}

void leftView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(44, 56, 78));
    shade.setColorAt(1, QColor(30, 38, 54));
    painter.fillRect(rect(), shade);
    // The line between the user and the entries.
    painter.setPen(QColor(255, 255, 255, 40));
    // This y has to stay between the bottom of the name button (224) and the first entry (244) if
    // layoutEntries changes.
    painter.drawLine(16, 234, width() - 16, 234);
    // The home content lies over the drawer's right edge: a soft shadow falls on it.
    QLinearGradient edge(width() - 10, 0, width(), 0);
    edge.setColorAt(0, QColor(0, 0, 0, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 70));
    painter.fillRect(QRect(width() - 10, 0, 10, height()), edge);
}
