/*
 * Implements a wheel-style date and time picker. The picker holds the one committed date in
 * m_date, and each DatePickerWheel column shows one part of it as a list of rows. refreshWheels
 * rebuilds every column's rows and greyed flags from m_date and turns the wheels to it. A turn the
 * user makes goes through turnTo; when its animation finishes the wheel calls onSettled, and
 * wheelSettled composes a new date from all wheels, clamps it to the bounds, refreshes the wheels
 * (animating any that were pushed back) and emits dateChanged if the date moved. Turns the picker
 * makes itself go through setCurrentIndex and never call back, so a correction cannot start
 * another settle.
 */
#include "DatePicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int DefaultHeight = 216;
constexpr int SidePadding = 12;
constexpr int TapSlop = 6; // a press that moves less than this is a tap
constexpr int SettleMs = 220;
constexpr int FirstDefaultYear = 1900;
constexpr int LastDefaultYear = 2100;

// Packs a moment, to the minute, into one integer whose order matches time order. Each factor (13,
// 32, 24, 60) exceeds the largest value of the field below it, so a higher field always outweighs
// all lower ones. After the day term, 2024-02-29 gives 842077 and 2024-03-01 gives 842081. Seconds
// are left out, so moments in the same minute compare equal.
qint64 key(int y, int mo, int d, int h, int mi)
{
    return (((qint64(y) * 13 + mo) * 32 + d) * 24 + h) * 60 + mi;
}

qint64 key(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    return key(d.year(), d.month(), d.day(), tm.hour(), tm.minute());
}

} // namespace

// One turning column. It reports only the turns the user makes, so that the picker's own
// corrections (turning back to the minimum) do not feed back into it.
class DatePickerWheel : public QWidget
{
public:
    // The animation is a child of the wheel, so it lives as long as the wheel; its value is the
    // drawn row position, and every step repaints.
    explicit DatePickerWheel(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
    {
        // Presses, moves and releases stay with the wheel and are not passed on to the picker or
        // to a screen behind it.
        setAttribute(Qt::WA_NoMousePropagation);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_pos = v.toDouble();
            update();
        });
        // On finishing, the drawn position snaps exactly onto the target row. onSettled fires only
        // for a turn the user made, because setCurrentIndex clears m_userDriven first. The flag is
        // cleared before the call, so the refresh that follows treats this wheel as free and can
        // turn it back.
        QObject::connect(m_animation, &QVariantAnimation::finished, this, [this] {
            m_pos = m_index;
            update();
            if (m_userDriven) {
                m_userDriven = false;
                if (onSettled)
                    onSettled();
            }
        });
    }

    std::function<void()> onSettled;

    // Replaces the rows and their enabled flags, which are matched by index. When the list shrinks
    // below the current row, as when a day wheel goes from 31 to 30 days, the wheel jumps without
    // animation to the last row. An empty list leaves the index at 0.
    void setItems(const QStringList &items, const QList<bool> &enabled)
    {
        m_items = items;
        m_enabled = enabled;
        if (m_index >= m_items.size())
            setCurrentIndex(int(m_items.size()) - 1, false);
        update();
    }

    int currentIndex() const { return m_index; }
    // Held or still turning from the user's own move.
    bool isBusy() const { return m_dragging || m_userDriven; }
    // Held, or turning for whatever reason (the user's move, a date set, a bound turning it back).
    bool isTurning() const { return m_dragging || m_animation->state() == QAbstractAnimation::Running; }

    // Moves the wheel for the picker, not for the user, and cancels any pending user settle, so no
    // onSettled follows. The index is clamped into the rows. An unchanged index with nothing
    // moving only snaps the drawn position, and a hidden wheel jumps even when asked to animate.
    void setCurrentIndex(int index, bool animated)
    {
        index = std::clamp(index, 0, std::max(0, int(m_items.size()) - 1));
        if (index == m_index && !m_dragging && m_animation->state() != QAbstractAnimation::Running) {
            m_pos = index;
            update();
            return;
        }
        m_index = index;
        m_userDriven = false;
        if (animated && isVisible()) {
            animateTo(index);
        } else {
            m_animation->stop();
            m_pos = index;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double centre = height() / 2.0;
        // Rows drawn on each side of the centre: half the rows that fit, plus two so that partly
        // visible rows at the edges are painted. At the default height that is 216 / 36 / 2 + 2 =
        // 5.
        const int visible = height() / DatePicker::RowHeight / 2 + 2;
        const int first = std::max(0, int(std::floor(m_pos)) - visible);
        const int last = std::min(int(m_items.size()) - 1, int(std::ceil(m_pos)) + visible);
        QFont f = font();
        for (int i = first; i <= last; ++i) {
            const double distance = std::abs(i - m_pos);
            const double y = centre + (i - m_pos) * DatePicker::RowHeight;
            // Text shrinks with distance from the centre: 21 px for the centre row, 19 for its
            // neighbours, 17 beyond.
            f.setPixelSize(distance < 0.5 ? 21 : (distance < 1.5 ? 19 : 17));
            painter.setFont(f);
            QColor colour;
            // A disabled row stays light grey even in the middle, which marks a value outside the
            // bounds.
            if (i < m_enabled.size() && !m_enabled.at(i))
                colour = QColor(200, 200, 206);
            else if (distance < 0.5)
                colour = QColor(20, 20, 20);
            else
                colour = QColor(100, 100, 108);
            // Rows thin out towards the top and bottom edges, as on a turning drum.
            const double edge = std::min(y, height() - y);
            // Rows within one and a half rows (54 px) of the top or bottom fade out: a row centred
            // 18 px from the edge keeps 18 / 54 ≈ 0.33 of its alpha. Distance from the centre
            // lowers it further, by 0.2 per row past half a row and never below 0.3, so a row two
            // rows off keeps 0.7.
            const double fade = std::clamp(edge / (DatePicker::RowHeight * 1.5), 0.0, 1.0);
            colour.setAlphaF(fade * std::clamp(1.0 - 0.2 * std::max(0.0, distance - 0.5), 0.3, 1.0));
            painter.setPen(colour);
            const QRectF row(0, y - DatePicker::RowHeight / 2.0, width(), DatePicker::RowHeight);
            painter.drawText(row, Qt::AlignCenter, m_items.at(i));
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Grabbing a wheel mid-turn stops it where it is drawn, and the drag continues from that
        // position.
        m_animation->stop();
        m_dragging = true;
        m_moved = false;
        m_pressY = event->position().y();
        m_pressPos = m_pos;
        // Times are the events' own, so that a flick is the finger's speed, not the event loop's.
        m_samples = {{qint64(event->timestamp()), m_pressY}};
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        const double y = event->position().y();
        // Until the finger moves more than 6 px from the press, the wheel does not follow and the
        // release counts as a tap. Once it has moved, it stays a drag.
        if (std::abs(y - m_pressY) > TapSlop)
            m_moved = true;
        if (!m_moved)
            return;
        // Dragging down lowers the position, which brings earlier rows to the centre; a 72 px
        // upward drag from row 3 draws row 5.
        double pos = m_pressPos - (y - m_pressY) / DatePicker::RowHeight;
        // Past either end the wheel follows the finger only halfway, then springs back.
        const double maxPos = std::max(0, int(m_items.size()) - 1);
        // Example: dragging 36 px down from row 0 gives -1, which is drawn at -0.5.
        if (pos < 0)
            pos /= 2;
        else if (pos > maxPos)
            pos = maxPos + (pos - maxPos) / 2;
        m_pos = pos;
        m_samples.append({qint64(event->timestamp()), y});
        // Only the last six samples are kept, so the flick speed reflects the end of the drag.
        while (m_samples.size() > 6)
            m_samples.removeFirst();
        update();
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        event->accept();
        int target;
        // A tap turns by the number of rows between the tap and the centre: 40 px below the centre
        // is 40 / 36 ≈ 1.1, so the wheel moves one row on.
        if (!m_moved) {
            const double offset = (event->position().y() - height() / 2.0) / DatePicker::RowHeight;
            target = m_index + int(std::lround(offset));
        } else {
            // A flick carries on for a few rows, as far as it was fast.
            double velocity = 0.0; // pixels per millisecond
            const auto &a = m_samples.first();
            const auto &b = m_samples.last();
            // Speed runs from the oldest to the newest kept sample, and only if the last move came
            // within 100 ms of the release. A finger that stopped before lifting gives no carry,
            // and the time check also rules out dividing by zero.
            if (b.first > a.first && qint64(event->timestamp()) - b.first < 100)
                velocity = (b.second - a.second) / double(b.first - a.first);
            // Carry in rows is the speed over 250 ms, against the finger's direction. Moving up at
            // 1 px/ms gives 250 / 36 ≈ 6.9 rows further on, and the carry is capped at 12 rows
            // either way.
            const double carry = std::clamp(-velocity * 250.0 / DatePicker::RowHeight, -12.0, 12.0);
            target = int(std::lround(m_pos + carry));
        }
        // turnTo clamps the target, so a wheel released past either end springs back to the first
        // or last row.
        turnTo(target);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        // Each 120 units is one notch, and a smaller delta in one event gives no step. Turning the
        // mouse wheel up moves to earlier rows.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            turnTo(m_index - steps);
        event->accept();
    }

private:
    // The user's own turn: marking it user-driven makes the animation's end call onSettled.
    void turnTo(int target)
    {
        target = std::clamp(target, 0, std::max(0, int(m_items.size()) - 1));
        m_index = target;
        m_userDriven = true;
        animateTo(target);
    }

    // Always animates from the drawn position over 220 ms, so a turn picks up smoothly wherever
    // the wheel is.
    void animateTo(int index)
    {
        m_animation->stop();
        m_animation->setStartValue(m_pos);
        m_animation->setEndValue(double(index));
        m_animation->setDuration(SettleMs);
        m_animation->start();
    }

    QStringList m_items;
    QList<bool> m_enabled;
    // The row the wheel rests at or is heading to. m_pos is the drawn position in rows; it is
    // fractional while dragging or animating, and below 0 or past the last row while over-dragged.
    int m_index = 0;
    double m_pos = 0.0;
    bool m_dragging = false;
    bool m_moved = false;
    // Set only by turnTo, and cleared by setCurrentIndex and by the animation's end. While it is
    // set, refreshWheels leaves this wheel alone unless forced.
    bool m_userDriven = false;
    double m_pressY = 0.0;
    double m_pressPos = 0.0;
    // Event timestamp and y of recent drag points, used for the flick speed.
    QList<QPair<qint64, double>> m_samples;
    QVariantAnimation *m_animation;
};

// Starts at the current local time in date mode. m_date is set before rebuildColumns because the
// wheels are filled from it.
DatePicker::DatePicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DatePicker"));
    const QDateTime now = QDateTime::currentDateTime();
    m_date = now;
    rebuildColumns();
    resize(sizeHint());
}

DatePicker::~DatePicker() = default;

// Width depends on the mode and height is always DefaultHeight; the last return covers a value
// outside the enum.
QSize DatePicker::sizeHint() const
{
    switch (m_mode) {
    case Mode::Time:
        return {220, DefaultHeight};
    case Mode::Date:
        return {320, DefaultHeight};
    case Mode::DateAndTime:
        return {440, DefaultHeight};
    }
    return {320, DefaultHeight};
}

// Changing the mode replaces every wheel and resizes the picker to the new mode's default width,
// dropping any size the caller set. updateGeometry tells a layout that the hint changed.
void DatePicker::setDatePickerMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    rebuildColumns();
    resize(sizeHint());
    updateGeometry();
}

// An invalid date is ignored. The date is converted to local time and clamped, and the refresh
// forces every wheel to it, even one the user is holding. dateChanged is not emitted.
void DatePicker::setDate(const QDateTime &date, bool animated)
{
    if (!date.isValid())
        return;
    m_date = clamped(date.toLocalTime());
    refreshWheels(animated);
}

void DatePicker::setMinimumDate(const QDateTime &date)
{
    // An invalid date clears the bound. The current date is clamped to the new bound, and the
    // wheels jump without animation and have their rows re-greyed.
    m_minimum = date.isValid() ? date.toLocalTime() : QDateTime();
    m_date = clamped(m_date);
    refreshWheels(false);
}

void DatePicker::setMaximumDate(const QDateTime &date)
{
    m_maximum = date.isValid() ? date.toLocalTime() : QDateTime();
    m_date = clamped(m_date);
    refreshWheels(false);
}

void DatePicker::setBackgroundColor(const QColor &colour)
{
    m_background = colour;
    update();
}

void DatePicker::setBorder(const QColor &colour, qreal width)
{
    m_borderColour = colour;
    m_borderWidth = width;
    update();
}

// Deletes the old wheels and makes one for each part the mode shows, left to right from year to
// minute. The names are indexed by Part, so their order must match the enum.
void DatePicker::rebuildColumns()
{
    for (const Column &c : std::as_const(m_columns))
        delete c.wheel;
    m_columns.clear();
    QList<Part> parts;
    switch (m_mode) {
    case Mode::Time:
        parts = {Hour, Minute};
        break;
    case Mode::Date:
        parts = {Year, Month, Day};
        break;
    case Mode::DateAndTime:
        parts = {Year, Month, Day, Hour, Minute};
        break;
    }
    static const char *const names[] = {"yearWheel", "monthWheel", "dayWheel", "hourWheel", "minuteWheel"};
    for (Part part : parts) {
        auto *wheel = new DatePickerWheel(this);
        wheel->setObjectName(QLatin1String(names[part]));
        // Every wheel reports to the same handler, which recomposes the date from all wheels. The
        // wheel is a child of the picker, so the captured this outlives it.
        wheel->onSettled = [this] {
            wheelSettled();
        };
        wheel->show();
        m_columns << Column {part, wheel};
    }
    layoutColumns();
    refreshWheels(false);
}

void DatePicker::layoutColumns()
{
    // The year needs a little more room than the two-digit parts.
    double total = 0;
    for (const Column &c : std::as_const(m_columns))
        total += c.part == Year ? 1.4 : 1.0;
    // Example in date mode at 320 px: the inner width is 296 and the weights total 3.4, so the
    // year gets 296 × 1.4 / 3.4 ≈ 121.9 and month and day ≈ 87.1 each. Both edges are rounded from
    // the running x, giving 122, 87 and 87 px with no gaps and a sum of 296.
    const int inner = width() - 2 * SidePadding;
    double x = SidePadding;
    for (const Column &c : std::as_const(m_columns)) {
        const double w = inner * (c.part == Year ? 1.4 : 1.0) / total;
        c.wheel->setGeometry(int(std::lround(x)), 0, int(std::lround(x + w)) - int(std::lround(x)), height());
        x += w;
    }
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

int DatePicker::firstYear() const
{
    // The year wheel starts at the minimum's year, or 1900 without one, but never after the
    // current date's year, so that year always has a row. lastYear mirrors this with the maximum
    // or 2100.
    const int base = m_minimum.isValid() ? m_minimum.date().year() : FirstDefaultYear;
    return std::min(base, m_date.date().year());
}

int DatePicker::lastYear() const
{
    const int base = m_maximum.isValid() ? m_maximum.date().year() : LastDefaultYear;
    return std::max(base, m_date.date().year());
}

int DatePicker::valueOf(Part part, const QDateTime &date) const
{
    switch (part) {
    case Year:
        return date.date().year();
    case Month:
        return date.date().month();
    case Day:
        return date.date().day();
    case Hour:
        return date.time().hour();
    case Minute:
        return date.time().minute();
    }
    return 0;
}

// Bounds are compared at full precision, seconds included, and a null bound is not checked.
QDateTime DatePicker::clamped(const QDateTime &date) const
{
    if (m_minimum.isValid() && date < m_minimum)
        return m_minimum;
    if (m_maximum.isValid() && date > m_maximum)
        return m_maximum;
    return date;
}

bool DatePicker::isEnabled(Part part, int value, const QDateTime &prefixDate) const
{
    if (!m_minimum.isValid() && !m_maximum.isValid())
        return true;
    // The earliest and latest moments that this row can still lead to, given the rows chosen in
    // the wheels to its left; the parts the mode does not show stay free.
    int lo[5] = {0, 1, 1, 0, 0};
    // A free day of 31 in a shorter month still packs below the next month, so the
    // earliest-to-latest range stays ordered.
    int hi[5] = {0, 12, 31, 23, 59};
    const bool timeOnly = m_mode == Mode::Time;
    for (int p = Year; p <= Minute; ++p) {
        const bool fixedByDate = timeOnly && p <= Day;
        if (p < part || fixedByDate) {
            lo[p] = hi[p] = valueOf(Part(p), prefixDate);
        } else if (p == part) {
            lo[p] = hi[p] = value;
        }
    }
    // Example in time mode with a minimum of 14:30 on the date's own day: hour row 13 reaches only
    // 13:59, so it is greyed, while hour 14 reaches 14:59 and stays enabled. With the date's hour
    // at 14, minute rows 0 to 29 are greyed. The prefix is m_date, the date last composed, not
    // where the wheels are drawn.
    const qint64 earliest = key(lo[0], lo[1], lo[2], lo[3], lo[4]);
    const qint64 latest = key(hi[0], hi[1], hi[2], hi[3], hi[4]);
    // In date mode a day counts as allowed when any moment of it is.
    const bool dayGrain = m_mode == Mode::Date;
    if (m_minimum.isValid()) {
        const QDate d = m_minimum.date();
        // In date mode a minimum of 2024-03-10 14:30 is compared from the start of the 10th, so
        // day row 9 (latest 23:59 on the 9th) is greyed and row 10 is not.
        const qint64 minKey = dayGrain ? key(d.year(), d.month(), d.day(), 0, 0) : key(m_minimum);
        if (latest < minKey)
            return false;
    }
    if (m_maximum.isValid()) {
        const QDate d = m_maximum.date();
        const qint64 maxKey = dayGrain ? key(d.year(), d.month(), d.day(), 23, 59) : key(m_maximum);
        if (earliest > maxKey)
            return false;
    }
    return true;
}

// Starts from the committed date, so parts without a wheel (the time in date mode, the date in
// time mode) and the seconds carry over. Each wheel's row then sets its part, with the year taken
// as firstYear plus the row.
QDateTime DatePicker::composeFromWheels() const
{
    int v[5] = {m_date.date().year(), m_date.date().month(), m_date.date().day(), m_date.time().hour(),
                m_date.time().minute()};
    for (const Column &c : m_columns) {
        const int index = c.wheel->currentIndex();
        switch (c.part) {
        case Year:
            v[Year] = firstYear() + index;
            break;
        case Month:
        case Day:
            v[c.part] = index + 1;
            break;
        case Hour:
        case Minute:
            v[c.part] = index;
            break;
        }
    }
    // A day past the new month's end is pulled in: the 31st with the month turned to February 2024
    // gives the 29th.
    v[Day] = std::min(v[Day], QDate(v[Year], v[Month], 1).daysInMonth());
    const QTime t = m_date.time();
    return QDateTime(QDate(v[Year], v[Month], v[Day]), QTime(v[Hour], v[Minute], t.second(), t.msec()));
}

// Rebuilds every wheel's rows and greyed flags from m_date, then turns each wheel to m_date's
// value unless the wheel is busy and force is false. The day wheel's length follows m_date's
// month, so it grows or shrinks only after a month change has been composed.
void DatePicker::refreshWheels(bool animated, bool force)
{
    for (const Column &c : std::as_const(m_columns)) {
        QStringList items;
        QList<bool> enabled;
        int first = 0;
        int last = 0;
        QString format;
        int width = 1;
        switch (c.part) {
        case Year:
            first = firstYear();
            last = lastYear();
            format = QStringLiteral("%1年");
            break;
        case Month:
            first = 1;
            last = 12;
            format = QStringLiteral("%1月");
            break;
        case Day:
            first = 1;
            last = m_date.date().daysInMonth();
            format = QStringLiteral("%1日");
            break;
        case Hour:
            last = 23;
            format = QStringLiteral("%1时");
            width = 2;
            break;
        case Minute:
            last = 59;
            format = QStringLiteral("%1分");
            width = 2;
            break;
        }
        for (int value = first; value <= last; ++value) {
            // Hours and minutes are padded to two digits, so 5 shows as 05 before its suffix;
            // years, months and days are not padded.
            items << format.arg(value, width, 10, QLatin1Char('0'));
            enabled << isEnabled(c.part, value, m_date);
        }
        c.wheel->setItems(items, enabled);
        // A wheel the user is still turning keeps going; its own settling recomposes the date.
        if (force || !c.wheel->isBusy())
            c.wheel->setCurrentIndex(valueOf(c.part, m_date) - first, animated);
    }
}

bool DatePicker::isTurning() const
{
    for (const Column &c : m_columns)
        if (c.wheel->isTurning())
            return true;
    return false;
}

// Runs when a user turn settles. A composed date outside a bound is replaced by that bound, and
// the animated refresh turns the wheels back to it, except wheels still held or turning, which
// recompose when they settle. dateChanged follows only when the result differs from the previous
// date, so a turn pushed straight back emits nothing.
void DatePicker::wheelSettled()
{
    const QDateTime before = m_date;
    m_date = clamped(composeFromWheels());
    // Turns the wheels back where the date had to be kept within its bounds.
    refreshWheels(true, false);
    if (m_date != before)
        Q_EMIT dateChanged(m_date);
}

void DatePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The band of the chosen row, across all wheels.
    const int top = height() / 2 - RowHeight / 2;
    painter.fillRect(QRect(SidePadding / 2, top, width() - SidePadding, RowHeight), QColor(0, 0, 0, 8));
    painter.setPen(QPen(QColor(200, 200, 206), 1));
    painter.drawLine(SidePadding / 2, top, width() - SidePadding / 2, top);
    painter.drawLine(SidePadding / 2, top + RowHeight, width() - SidePadding / 2, top + RowHeight);
    if (m_borderWidth > 0 && m_borderColour.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the rectangle's edge, so the rectangle is inset by half the pen
        // width to keep the whole stroke inside the widget.
        const qreal half = m_borderWidth / 2;
        painter.setPen(QPen(m_borderColour, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}
