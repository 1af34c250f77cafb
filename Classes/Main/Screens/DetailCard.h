#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class DIYTextField;
class QLabel;
class QPlainTextEdit;
class QWidget;

// The read-only card of a detail screen (a work order, a merchant, a branch, an application):
// captions over the values the user reads, stacked down a scroll view at x 15, the first caption
// 20 points from the top, each caption followed by a 3-point gap and each value by a 5-point gap;
// captions 150 wide, values as wide as the card less 30. The rows are sized by the height the
// screen gives them (captions a 14th of it, values a 12th).
//
// A value is a one-line field that cannot be touched (addRows), or a box that wraps a long text
// and scrolls it (valueView), in the same look.
class DetailCard
{
public:
    static constexpr double Top = 20;
    static constexpr double Left = 15;
    static constexpr double CaptionWidth = 150;
    static constexpr double CaptionGap = 3;
    static constexpr double FieldGap = 5;

    inline static const QColor CaptionColor {60, 60, 60};
    inline static const QColor ValueColor {110, 110, 110};
    inline static const QColor BorderColor {200, 200, 200};
    static constexpr int PixelSize = 17;

    DetailCard(double captionHeight, double fieldHeight, double cardWidth);
    // Rows sized by rowsHeight, the height the screen leaves them.
    static DetailCard forRows(double rowsHeight, double cardWidth);
    // The card of a screen whose view (the bars included) is viewHeight high: its 66-point bars
    // taken off.
    static DetailCard forCard(double viewHeight, double cardWidth);

    double captionHeight() const { return m_captionHeight; }
    double fieldHeight() const { return m_fieldHeight; }
    double fieldWidth() const { return m_cardWidth - 2 * Left; }

    // Caption k and field k (k from 0): field k lies under caption k.
    QRectF caption(int k) const;
    QRectF field(int k) const;
    // The y below `captions` caption rows and `fields` field rows, their gaps included.
    double below(int captions, int fields) const;

    struct Row
    {
        QString caption;
        QString value;
        // The field's objectName.
        QString name;
    };

    // Caption and one-line field k for rows[k]; returns the fields in order.
    QList<DIYTextField *> addRows(QWidget *content, const QList<Row> &rows) const;
    // A caption without a field at row k (a list follows it).
    QLabel *addCaption(QWidget *content, int k, const QString &text) const;
    // A caption at frame (a form whose rows do not follow the card's rule).
    static QLabel *addCaptionAt(QWidget *content, const QRectF &frame, const QString &text);

    // A caption the screen places itself.
    static QLabel *captionLabel(const QString &text, QWidget *parent);
    // A box that shows a value the screen places itself: read-only, wrapping, within a thin border.
    static QPlainTextEdit *valueView(const QString &name, QWidget *parent);

private:
    double m_captionHeight;
    double m_fieldHeight;
    double m_cardWidth;
};
