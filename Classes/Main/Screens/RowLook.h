#pragma once

#include <QColor>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFontMetrics;
class QPainter;
class QStyleOptionViewItem;

// The look the record lists share: rows painted rather than built of labels (a list of a thousand
// work orders opens as fast as a plain table), their texts centred in grey in the system font of
// 13 points, a clear background that turns panel grey while the row is selected, and a hairline
// under each row. Buttons and check boxes inside a row are painted too; RowTapFilter tells where a
// row was tapped.
namespace RowLook {

inline const QColor TextGrey {128, 128, 128};
// A row's button that cannot act.
inline const QColor IdleGrey {128, 128, 128};
constexpr int TextPixelSize = 13;

// Characters as the user counts them: one per Chinese character, whatever its encoding takes.
int characterCount(const QString &text);

// The row's background and hairline; leaves the painter set for the row's texts.
void paintRow(QPainter *painter, const QStyleOptionViewItem &option);

// Up to maxLines lines of text wrapped to width, the last one cut with "…" when the text goes on.
// A line ends between words, as a reader splits them: Chinese words are found by their dictionary
// (北京鲜丰水果 | 有限公司, never 有 | 限公司), numbers and Latin words stay whole, and the line-break
// rules keep punctuation with its word. Only a word longer than a whole line is cut where it must.
QStringList wrappedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

// The lines of wrappedLines in the rect, the block centred both ways.
void drawLines(QPainter *painter, const QRect &rect, const QString &text, int maxLines);

// A button inside a row: a white title on its fill.
void drawButton(QPainter *painter, const QRect &rect, const QString &title, const QColor &fill);

// A check box inside a row: "checkbox_selected.png" when ticked, "checkbox_unselected.png" when not.
void drawCheckBox(QPainter *painter, const QRect &rect, bool ticked);

} // namespace RowLook

// Taps on the rows of a list: a press and a release on the same row, without a drag between them,
// is a tap at a point of that row (in the row's own coordinates), so a painted button in the row
// can be told from the rest of it. The list's own selection and scrolling go on as before.
class RowTapFilter : public QObject
{
    Q_OBJECT

public:
    explicit RowTapFilter(QAbstractItemView *view);

    static constexpr int DragDistance = 10;

Q_SIGNALS:
    void tapped(int row, const QPoint &inRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    // The viewport is destroyed after the view's own parts, and its destruction still sends it
    // events: those are told apart by this pointer, never by asking the half-destroyed view.
    QObject *m_viewport;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
};
