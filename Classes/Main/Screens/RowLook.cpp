#include "RowLook.h"

#include "Image.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTextBoundaryFinder>

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace RowLook {

int characterCount(const QString &text)
{
    int count = 0;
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
    painter->drawLine(option.rect.left() + 10, option.rect.bottom(), option.rect.right(), option.rect.bottom());
    QFont font = option.font;
    font.setPixelSize(TextPixelSize);
    painter->setFont(font);
    painter->setPen(TextGrey);
}

namespace {

using Iterator = std::unique_ptr<icu::BreakIterator>;

// The boundaries iterator finds in text (its start and end included); none when it could not be made.
QList<qsizetype> boundaries(icu::BreakIterator *iterator, const QString &text)
{
    QList<qsizetype> found;
    if (!iterator)
        return found;
    // An alias of the text, not a copy: it lives until the iterator lets go of it below.
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    iterator->setText(alias);
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        found << at;
    iterator->setText(icu::UnicodeString());
    return found;
}

Iterator made(icu::BreakIterator *iterator, UErrorCode status)
{
    Iterator owned(iterator);
    return U_SUCCESS(status) ? std::move(owned) : nullptr;
}

// Where a line may end inside text (its end included): between two words, where the line-break
// rules allow it. ICU's dictionary finds the words of a Chinese run, which has no spaces between
// them; its line-break rules keep a closing bracket or a comma with the word before it and a date
// or a time whole. Both are made once per thread: making one reads its data.
QList<qsizetype> lineEnds(const QString &text)
{
    static thread_local const Iterator words = [] {
        UErrorCode status = U_ZERO_ERROR;
        return made(icu::BreakIterator::createWordInstance(icu::Locale("zh"), status), status);
    }();
    static thread_local const Iterator lines = [] {
        UErrorCode status = U_ZERO_ERROR;
        return made(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status), status);
    }();
    const QList<qsizetype> breaks = boundaries(lines.get(), text);
    const QList<qsizetype> wordEnds = boundaries(words.get(), text);
    QList<qsizetype> ends;
    for (qsizetype at : breaks) {
        // Without the dictionary, the line-break rules alone decide.
        if (at > 0 && at < text.size() && (wordEnds.isEmpty() || wordEnds.contains(at)))
            ends << at;
    }
    ends << text.size();
    return ends;
}

} // namespace

QStringList wrappedLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    QStringList lines;
    if (maxLines < 1 || width <= 0)
        return lines;
    const QList<qsizetype> ends = lineEnds(text);
    const auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(text.mid(from, to - from).trimmed()) <= width;
    };
    qsizetype start = 0;
    while (lines.size() < maxLines) {
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        if (start >= text.size())
            break;
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(start).trimmed(), Qt::ElideRight, width);
            break;
        }
        qsizetype end = -1;
        for (qsizetype at : ends) {
            if (at <= start)
                continue;
            if (!fits(start, at))
                break;
            end = at;
        }
        if (end < 0) {
            // One word wider than the line: as many of its characters as fit, at least one.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
            characters.setPosition(start);
            for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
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
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, image);
    painter->restore();
}

} // namespace RowLook

RowTapFilter::RowTapFilter(QAbstractItemView *view) : QObject(view), m_view(view), m_viewport(view->viewport())
{
    m_viewport->installEventFilter(this);
}

bool RowTapFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressPos = mouse->position().toPoint();
        m_pressed = m_view->indexAt(m_pressPos);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_view->indexAt(pos);
        const bool tap = m_pressed.isValid() && index == m_pressed
            && (pos - m_pressPos).manhattanLength() < DragDistance && mouse->button() == Qt::LeftButton;
        m_pressed = QPersistentModelIndex();
        if (tap)
            Q_EMIT tapped(index.row(), pos - m_view->visualRect(index).topLeft());
    }
    return false;
}
