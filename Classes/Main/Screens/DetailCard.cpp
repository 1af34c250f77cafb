/*
 * Lays out and builds a detail screen's read-only card: the rectangles come from the heights given
 * at construction, and the add methods create captions and untouchable value fields at those
 * rectangles on a content widget, which becomes their parent.
 */
#include "DetailCard.h"

#include "DIYTextField.h"
#include "ScreenLook.h"

#include <QLabel>
#include <QPlainTextEdit>

DetailCard::DetailCard(double captionHeight, double fieldHeight, double cardWidth)
    : m_captionHeight(captionHeight), m_fieldHeight(fieldHeight), m_cardWidth(cardWidth)
{
}

DetailCard DetailCard::forRows(double rowsHeight, double cardWidth)
{
    // Example: rowsHeight 560 gives captions 40 high and fields about 46.7 high.
    return DetailCard(rowsHeight / 14, rowsHeight / 12, cardWidth);
}

DetailCard DetailCard::forCard(double viewHeight, double cardWidth)
{
    // Example: viewHeight 626 leaves 560 for the rows.
    return forRows(viewHeight - 66, cardWidth);
}

double DetailCard::below(int captions, int fields) const
{
    // With captions 40 and fields 46.7 high, below(1, 1) = 20 + 43 + 51.7 = 114.7.
    return Top + captions * (m_captionHeight + CaptionGap) + fields * (m_fieldHeight + FieldGap);
}

QRectF DetailCard::caption(int k) const
{
    // Caption k lies below k captions and k fields, so caption 0 starts at y 20.
    return QRectF(Left, below(k, k), CaptionWidth, m_captionHeight);
}

QRectF DetailCard::field(int k) const
{
    // Field k lies under one caption more than fields, directly under caption k; with 40-high
    // captions field 0 starts at y 63.
    return QRectF(Left, below(k + 1, k), fieldWidth(), m_fieldHeight);
}

// The detail screens make some thirty captions at every opening: a plain label, no style sheet.
QLabel *DetailCard::captionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = ScreenLook::plainLabel(text, parent);
    ScreenLook::setTextLook(label, CaptionColor, PixelSize);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel *DetailCard::addCaptionAt(QWidget *content, const QRectF &frame, const QString &text)
{
    QLabel *label = captionLabel(text, content);
    label->setGeometry(frame.toRect());
    return label;
}

QLabel *DetailCard::addCaption(QWidget *content, int k, const QString &text) const
{
    return addCaptionAt(content, caption(k), text);
}

QList<DIYTextField *> DetailCard::addRows(QWidget *content, const QList<Row> &rows) const
{
    QList<DIYTextField *> fields;
    for (int k = 0; k < rows.size(); ++k) {
        const Row &row = rows.at(k);
        addCaption(content, k, row.caption);
        // The frame is field(k) rounded to whole pixels, and content owns the field.
        auto *field = new DIYTextField(this->field(k).toRect(), content);
        field->setObjectName(row.name);
        field->setText(row.value);
        // Cursor at 0 so that a value longer than the field shows its start.
        field->setCursorPosition(0);
        field->setReadOnly(true);
        // Shown, not edited: a touch neither focuses it nor brings up a keyboard.
        field->setFocusPolicy(Qt::NoFocus);
        // The field takes no mouse events; they go to the widget beneath it instead.
        field->setAttribute(Qt::WA_TransparentForMouseEvents);
        ScreenLook::setTextLook(field, ValueColor, PixelSize);
        fields << field;
    }
    return fields;
}

QPlainTextEdit *DetailCard::valueView(const QString &name, QWidget *parent)
{
    auto *value = new QPlainTextEdit(parent);
    value->setObjectName(name);
    value->setReadOnly(true);
    // Text can still be selected with the mouse but not edited.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::NoFocus);
    ScreenLook::setBoxLook(value, BorderColor, ValueColor, PixelSize);
    // No horizontal bar: a long value wraps within the box.
    value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return value;
}
