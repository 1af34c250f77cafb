#include "DIYSelectField.h"

#include "Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {


// Keeps its whole text as text() (screens read the value from it) but paints it cut short with an
// ellipsis where it would run into the image: in a narrow field the 200-point label reaches under
// the arrow.
class TitleLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setVisibleWidth(int width)
    {
        m_visibleWidth = qMax(0, width);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QRect area = contentsRect();
        area.setWidth(qMin(area.width(), m_visibleWidth));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shown);
    }

private:
    int m_visibleWidth = DIYSelectField::TitleWidth;
};

} // namespace

DIYSelectField::DIYSelectField(QWidget *parent) : QWidget(parent)
{
    // White like a text field; owners may set another colour (palette or style sheet).
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_titleLabel = new TitleLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(15);
    m_titleLabel->setFont(font);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_titleLabel->setPalette(palette);
    // The whole field takes the touch, including where the label lies.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    layoutContents();
}

DIYSelectField::DIYSelectField(const QRect &frame, QWidget *parent) : DIYSelectField(parent)
{
    setFrame(frame);
}

void DIYSelectField::setFrame(const QRect &frame)
{
    setGeometry(frame);
    layoutContents();
}

QString DIYSelectField::title() const
{
    const QString text = m_titleLabel->text();
    if (!text.isEmpty())
        return text;
    return m_hasTitle ? QStringLiteral("") : QString();
}

void DIYSelectField::setTitle(const QString &title)
{
    m_hasTitle = !title.isNull();
    m_titleLabel->setText(title);
}

QPixmap DIYSelectField::image() const
{
    return m_imageView->pixmap();
}

void DIYSelectField::setImage(const QPixmap &image)
{
    QPixmap shown = image;
    if (!shown.isNull()) {
        // Images come drawn for high-density screens; show them at their frame's size in points.
        const qreal scale = qMax(qreal(shown.width()) / ImageSize, qreal(shown.height()) / ImageSize);
        if (scale > shown.devicePixelRatio())
            shown.setDevicePixelRatio(scale);
    }
    m_imageView->setPixmap(shown);
}

QRectF DIYSelectField::titleFrame() const
{
    return QRectF(TitleX, (height() - TitleHeight) / 2.0, TitleWidth, TitleHeight);
}

QRectF DIYSelectField::imageFrame() const
{
    return QRectF(width() - ImageSize - ImageMargin, (height() - ImageSize) / 2.0, ImageSize, ImageSize);
}

void DIYSelectField::setCaption(const QString &caption)
{
    if (!m_captionLabel) {
        m_captionLabel = new QLabel(this);
        m_captionLabel->setObjectName(QStringLiteral("caption"));
        m_captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette grey = m_captionLabel->palette();
        grey.setColor(QPalette::WindowText, QColor(150, 150, 150));
        m_captionLabel->setPalette(grey);
        QFont font = m_captionLabel->font();
        font.setPixelSize(15);
        m_captionLabel->setFont(font);
        m_captionLabel->show();
    }
    m_captionLabel->setText(caption);
    layoutContents();
}

void DIYSelectField::layoutContents()
{
    m_titleLabel->setGeometry(titleFrame().toRect());
    m_imageView->setGeometry(imageFrame().toRect());
    if (m_captionLabel)
        m_captionLabel->setGeometry(int(imageFrame().left()) - 10 - 120, 0, 120, height());
    static_cast<TitleLabel *>(m_titleLabel)->setVisibleWidth(int(imageFrame().left() - titleFrame().left()) - 4);
}

void DIYSelectField::mousePressEvent(QMouseEvent *event)
{
    // Touch-down opens the choice; the press goes no further, with or without a delegate.
    event->accept();
    if (m_delegate)
        m_delegate->selectedDIYSelectField(this);
}

void DIYSelectField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void DIYSelectField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Lets a style sheet give the field a background, as for any styled widget.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    Theme::paintHairlineBorder(painter, this);
}
