/*
 * Lays out the forward history as child widgets made once, in the constructor. A header row holds
 * four titles, and each entry gets a reason cell, two user cells and a time cell, each a quarter
 * of the width. Rows sit at headerHeight + row × rowHeight. paintEvent only draws the backgrounds
 * and row lines, using the same two stored heights. Nothing is laid out again after construction.
 */
#include "TaskChangeHistoryView.h"

#include "TaskInfo.h"
#include "TaskScreens.h"
#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

QLabel *cellLabel(const QString &text, const QRect &frame, QWidget *parent)
{
    QLabel *label = TaskScreens::plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    TaskScreens::setTextLook(label, QColor(80, 80, 80), 13);
    label->setGeometry(frame);
    return label;
}

// Up to lines lines of text at 13 points, centred in a frame that is usually taller.
QRect linesFrame(const QRect &cell, int lines, const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(13);
    // The frame is capped at the cell's height. For example, a 60-pixel cell with 16-pixel line
    // spacing gives min(60, 64) = 60 for 4 lines, and 32 for 2 lines placed (60 − 32) / 2 = 14
    // below the cell's top.
    const int height = qMin(cell.height(), QFontMetrics(font).lineSpacing() * lines);
    return QRect(cell.x(), cell.y() + (cell.height() - height) / 2, cell.width(), height);
}

int characters(const QString &text)
{
    // Counts code points rather than UTF-16 units, so a character outside the BMP counts once
    // against ShortReasonLength.
    return int(text.toUcs4().size());
}

} // namespace

TaskChangeHistoryView::TaskChangeHistoryView(const QVariantList &entries, double u, int width, QWidget *parent)
    : QWidget(parent), m_headerHeight(qRound(u)), m_rowHeight(qRound(2 * u))
{
    setObjectName(QStringLiteral("backReasonTableView"));
    resize(width, qRound(heightFor(int(entries.size()), u)));
    // A width of 400 gives 100-pixel columns at x 0, 100, 200 and 300. For other widths quarter is
    // fractional and each edge is rounded on its own.
    const double quarter = width / 4.0;
    const int headerHeight = m_headerHeight;
    const QStringList titles {QStringLiteral("转发原因"), QStringLiteral("发送用户"), QStringLiteral("接收用户"),
                              QStringLiteral("转发时间")};
    for (int i = 0; i < titles.size(); ++i) {
        QLabel *title = cellLabel(titles.at(i), QRect(qRound(quarter * i), 0, qRound(quarter), headerHeight), this);
        title->setObjectName(QStringLiteral("historyTitle%1").arg(i));
    }
    const int rowHeight = m_rowHeight;
    for (int row = 0; row < entries.size(); ++row) {
        const QVariantMap entry = entries.at(row).toMap();
        const int y = headerHeight + row * rowHeight;
        const QString reason = TaskInfo::text(entry, QStringLiteral("changeReason"));
        const QRect reasonCell(3, y, qRound(quarter), rowHeight);
        // Up to 20 characters go in a centred label of at most 4 lines. At 21 or more the reason
        // goes in a read-only scrolling box, inset 4 pixels top and bottom and 6 on the right.
        if (characters(reason) < ShortReasonLength) {
            cellLabel(reason, linesFrame(reasonCell, 4, this), this)->setObjectName(QStringLiteral("reasonLabel"));
        } else {
            auto *box = new QPlainTextEdit(this);
            box->setObjectName(QStringLiteral("reasonTextView"));
            box->setReadOnly(true);
            box->setPlainText(reason);
            box->setFrameShape(QFrame::NoFrame);
            TaskScreens::setTextLook(box, QColor(80, 80, 80), 13);
            // On the table's own background.
            box->viewport()->setAutoFillBackground(false);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            box->setGeometry(reasonCell.adjusted(0, 4, -6, -4));
        }
        cellLabel(TaskInfo::text(entry, QStringLiteral("userSendName")),
                  QRect(qRound(quarter), y, qRound(quarter), rowHeight), this);
        cellLabel(TaskInfo::text(entry, QStringLiteral("userRecvName")),
                  QRect(qRound(quarter * 2), y, qRound(quarter), rowHeight), this);
        // The time is held to the height of two lines, centred in its cell.
        cellLabel(TaskInfo::text(entry, QStringLiteral("changeTime")),
                  linesFrame(QRect(qRound(quarter * 3), y, qRound(quarter), rowHeight), 2, this), this);
    }
}

void TaskChangeHistoryView::paintEvent(QPaintEvent *)
{
    // The header on the list grey, rows on white, a hairline between rows.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), m_headerHeight), QColor(249, 249, 249));
    p.setPen(QPen(Theme::PanelGrey, 1));
    // qMax keeps the step at 1 or more. When u is under 0.25 the row height rounds to 0, and
    // without it the loop would never end.
    for (int y = m_headerHeight; y < height(); y += qMax(1, m_rowHeight))
        p.drawLine(0, y, width(), y);
    Theme::paintHairlineBorder(p, this);
}
