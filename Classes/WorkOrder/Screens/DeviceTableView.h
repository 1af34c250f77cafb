#pragma once

#include <QColor>
#include <QList>
#include <QScrollArea>

#include <functional>

class DIYDeviceTableViewCell;

// The device table of the construction feedback: a header of five column titles that stays at
// the top, and one DIYDeviceTableViewCell per row below it, scrolling. The rows come from a data
// source (the page that owns the table) each time the table is reloaded; cells the table no
// longer shows are kept for reuse. A touch on a row selects it.
class DeviceTableView : public QScrollArea
{
    Q_OBJECT

public:
    explicit DeviceTableView(QWidget *parent = nullptr);

    // The data source: the number of rows, and the cell for a row (filled, from
    // DIYDeviceTableViewCell::cellWithTableView).
    std::function<int()> numberOfRows;
    std::function<DIYDeviceTableViewCell *(int row)> cellForRow;

    // Asks the data source for every row again.
    void reloadData();

    // A cell of the given kind the table no longer shows, or null.
    DIYDeviceTableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    // The cells shown, row by row.
    QList<DIYDeviceTableViewCell *> visibleCells() const { return m_cells; }
    DIYDeviceTableViewCell *cellForRowAt(int row) const { return m_cells.value(row); }

    QWidget *headerView() const { return m_header; }

    // -1 while no row is selected.
    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);

    static constexpr int RowHeight = 58;
    static constexpr int HeaderHeight = 58;
    // The columns end at 600 points: narrower, the table scrolls sideways in its area.
    static constexpr int MinimumWidth = 600;
    // The rows' and titles' grey.
    static inline const QColor TextGrey {128, 128, 128};
    // The line under the header and under each row.
    static inline const QColor LineGrey {224, 224, 224};

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutRows();

    QWidget *m_header;
    QWidget *m_content;
    QList<DIYDeviceTableViewCell *> m_cells;
    QList<DIYDeviceTableViewCell *> m_reusable;
    int m_selectedRow = -1;
};
