#pragma once

#include <QRectF>

// A read-only card: caption and field rows stacked down a scroll view at x 15, the first caption
// 20 points from the top, each caption followed by a 3-point gap and each field by a 5-point gap;
// captions 150 wide, fields as wide as the card less 30. The merchant and branch cards size their
// rows by the screen's height less its 66-point bars (captionHeight H / 14, fieldHeight H / 12).
class CardLayout
{
public:
    static constexpr double Top = 20;
    static constexpr double Left = 15;
    static constexpr double CaptionWidth = 150;
    static constexpr double CaptionGap = 3;
    static constexpr double FieldGap = 5;

    CardLayout(double captionHeight, double fieldHeight, double cardWidth);
    // The merchant and branch cards of a screen whose view (the bars included) is viewHeight high.
    static CardLayout forCard(double viewHeight, double cardWidth);

    double captionHeight() const { return m_captionHeight; }
    double fieldHeight() const { return m_fieldHeight; }
    double fieldWidth() const { return m_cardWidth - 2 * Left; }

    // Caption k and field k (k from 0): field k lies under caption k.
    QRectF caption(int k) const;
    QRectF field(int k) const;
    // The y below `captions` caption rows and `fields` field rows, their gaps included.
    double below(int captions, int fields) const;

private:
    double m_captionHeight;
    double m_fieldHeight;
    double m_cardWidth;
};
