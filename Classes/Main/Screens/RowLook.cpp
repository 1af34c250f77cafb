/*
 * Paints list rows by hand and turns taps on a list's rows into a signal. The RowLook functions
 * share the painter's state: paintRow sets the font and pen that drawLines then measures and draws
 * with, while drawButton and drawCheckBox save and restore the painter around their own settings.
 * RowTapFilter watches a view's viewport and reports a press and a release on the same row, close
 * together, as a tap.
 */
#include "RowLook.h"

#include "Image.h"
#include "LineBreaks.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace RowLook {

int characterCount(const QString &text)
{
    int count = 0;
    // A surrogate pair counts as one character: a letter followed by one pair has size 3 and
    // counts 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

void paintRow(QPainter *painter, const QStyleOptionViewItem &option)
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, Theme::PanelGrey);
    // A hairline between rows, as a plain table draws them.
    painter->setPen(QPen(QColor(224, 224, 224), 1));
    // The hairline starts 10 pixels in from the left and runs along the row's bottom pixel row.
    painter->drawLine(option.rect.left() + 10, option.rect.bottom(), option.rect.right(), option.rect.bottom());
    QFont font = option.font;
    font.setPixelSize(TextPixelSize);
    painter->setFont(font);
    painter->setPen(TextGrey);
}

QStringList wrappedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    QStringList lines;
    // No lines asked for, or no width, gives an empty list.
    if (maxLines < 1 || width <= 0)
        return lines;
    const QList<qsizetype> ends = LineBreaks::lineEnds(text);
    const auto fits = [&](qsizetype from, qsizetype to) {
        // Trimmed before measuring, so spaces at a break do not count against the width.
        return metrics.horizontalAdvance(text.mid(from, to - from).trimmed()) <= width;
    };
    qsizetype start = 0;
    while (lines.size() < maxLines) {
        // Leading spaces are skipped; text made only of spaces ends the loop.
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        if (start >= text.size())
            break;
        // The last allowed line takes all the rest, elided at the right when it is too wide.
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(start).trimmed(), Qt::ElideRight, width);
            break;
        }
        qsizetype end = -1;
        // Tries each break after start in order and keeps the farthest one that still fits;
        // upper_bound needs lineEnds in ascending order.
        for (auto it = std::upper_bound(ends.cbegin(), ends.cend(), start); it != ends.cend(); ++it) {
            const qsizetype at = *it;
            if (!fits(start, at))
                break;
            end = at;
        }
        if (end < 0) {
            // One word wider than the line: as many of its characters as fit, at least one.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
            characters.setPosition(start);
            for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
                // The first boundary is always taken, so each line moves on by at least one
                // character and the loop ends.
                if (end >= 0 && !fits(start, at))
                    break;
                end = at;
            }
        }
        lines << text.mid(start, end - start).trimmed();
        start = end;
    }
    return lines;
}

void drawLines(QPainter *painter, const QRect &rect, const QString &text, int maxLines)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter->font());
    const QStringList lines = wrappedLines(text, metrics, rect.width(), maxLines);
    const int lineHeight = metrics.height();
    // Lines are centred vertically: two 20-high lines in a 60-high rect start 10 below its top.
    int y = rect.top() + (rect.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : lines) {
        painter->drawText(QRect(rect.left(), y, rect.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

void drawButton(QPainter *painter, const QRect &rect, const QString &title, const QColor &fill)
{
    painter->save();
    painter->fillRect(rect, fill);
    QFont font = painter->font();
    font.setPixelSize(15);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(rect, Qt::AlignCenter, title);
    painter->restore();
}

void drawCheckBox(QPainter *painter, const QRect &rect, bool ticked)
{
    const QPixmap image
        = Image::named(ticked ? QStringLiteral("checkbox_selected") : QStringLiteral("checkbox_unselected"));
    painter->save();
    // Smooth scaling, since the image is stretched to fill rect.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, image);
    painter->restore();
}

} // namespace RowLook

RowTapFilter::RowTapFilter(QAbstractItemView *view) : QObject(view), m_view(view), m_viewport(view->viewport())
{
    // Item views take their mouse events on the viewport, so the filter is installed there.
    m_viewport->installEventFilter(this);
}

bool RowTapFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressPos = mouse->position().toPoint();
        // A persistent index follows model changes between press and release; if its row goes, the
        // index turns invalid and no tap is sent.
        m_pressed = m_view->indexAt(m_pressPos);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_view->indexAt(pos);
        // A tap needs a valid press row, the same row at release, a movement under DragDistance
        // and the left button; moving 3 right and 4 down counts as 7.
        const bool tap = m_pressed.isValid() && index == m_pressed
            && (pos - m_pressPos).manhattanLength() < DragDistance && mouse->button() == Qt::LeftButton;
        m_pressed = QPersistentModelIndex();
        // The position is sent relative to the row's top-left, so the receiver can test it against
        // rectangles inside the row.
        if (tap)
            Q_EMIT tapped(index.row(), pos - m_view->visualRect(index).topLeft());
    }
    // Always false: the view still gets every event and handles selection as usual.
    return false;
}
