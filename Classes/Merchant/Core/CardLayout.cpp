/*
 * Computes the rectangles of a read-only card's rows from one caption height, one field height and
 * the card width. forCard derives both heights from the view height.
 */
#include "CardLayout.h"

CardLayout::CardLayout(double captionHeight, double fieldHeight, double cardWidth)
    : m_captionHeight(captionHeight), m_fieldHeight(fieldHeight), m_cardWidth(cardWidth)
{
}

CardLayout CardLayout::forCard(double viewHeight, double cardWidth)
{
    const double h = viewHeight - 66;
    return CardLayout(h / 14, h / 12, cardWidth);
}

double CardLayout::below(int captions, int fields) const
{
    // Example: with captionHeight 40 and fieldHeight 50, field(1) = below(2, 1) = 20 + 2 × 43 + 55
    // = 161.
    return Top + captions * (m_captionHeight + CaptionGap) + fields * (m_fieldHeight + FieldGap);
}

QRectF CardLayout::caption(int k) const
{
    return QRectF(Left, below(k, k), CaptionWidth, m_captionHeight);
}

QRectF CardLayout::field(int k) const
{
    return QRectF(Left, below(k + 1, k), fieldWidth(), m_fieldHeight);
}
