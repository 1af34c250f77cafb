#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

class DatePickerWheel;

// A date (or date and time) chooser of turning wheels, as a plain widget that a screen places
// itself, the way the forms do: usually centred over a dimmed control whose touch takes the
// picker's date.
//
//   auto *picker = new DatePicker(view());           // date mode, default size, today
//   picker->setBorder(QColor(211, 211, 211), 0.5);
//   picker->move(view()->rect().center() - picker->rect().center());
//   picker->show();
//   ... Formats::day(picker->date().date())
//
// Wheels turn by dragging, by a tap on a row above or below the middle, or by the mouse wheel.
// With a minimum or maximum the wheels show the dates outside in light grey and turn back to
// the nearest allowed date when left on one. The parts of the date that the mode does not show
// (the time of day in date mode) are kept as they were.
//
// Wheel names: "yearWheel", "monthWheel", "dayWheel", "hourWheel", "minuteWheel".
class DatePicker : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    enum class Mode { Time, Date, DateAndTime };
    Q_ENUM(Mode)

    // The height of one wheel row; the selected row is the middle one.
    static constexpr int RowHeight = 36;

    // In date mode at the current date, resized to its default size.
    explicit DatePicker(QWidget *parent = nullptr);
    ~DatePicker() override;

    Mode datePickerMode() const { return m_mode; }
    // Also resizes the picker to the default size of the new mode.
    void setDatePickerMode(Mode mode);

    // Local time. setDate clamps to the minimum and maximum.
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date, bool animated = false);

    // A null date means no bound.
    QDateTime minimumDate() const { return m_minimum; }
    void setMinimumDate(const QDateTime &date);
    QDateTime maximumDate() const { return m_maximum; }
    void setMaximumDate(const QDateTime &date);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The picker paints its own background (white unless set) and an optional border.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &colour);
    void setBorder(const QColor &colour, qreal width);

    QSize sizeHint() const override;

    // A wheel is held or still turning; the date is final once none is.
    bool isTurning() const;

Q_SIGNALS:
    // The user turned a wheel to another date (not emitted for setDate).
    void dateChanged(const QDateTime &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Part { Year, Month, Day, Hour, Minute };
    struct Column
    {
        Part part;
        DatePickerWheel *wheel;
    };

    void rebuildColumns();
    void layoutColumns();
    void refreshWheels(bool animated, bool force = true);
    void wheelSettled();
    int firstYear() const;
    int lastYear() const;
    int valueOf(Part part, const QDateTime &date) const;
    QDateTime composeFromWheels() const;
    QDateTime clamped(const QDateTime &date) const;
    bool isEnabled(Part part, int value, const QDateTime &prefixDate) const;

    Mode m_mode = Mode::Date;
    QDateTime m_date;
    QDateTime m_minimum;
    QDateTime m_maximum;
    QList<Column> m_columns;
    QColor m_background {Qt::white};
    QColor m_borderColour;
    qreal m_borderWidth = 0.0;
    int m_tag = 0;
};
