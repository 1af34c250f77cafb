#pragma once

#include "RowPainter.h"

#include <QList>
#include <QWidget>

class DeviceTableView;
class DIYSelectField;
class QLabel;

// One device row of the construction feedback's table, 58 points high: the terminal number, the
// device's type, model and serial number, and the field that opens the choice of what was done
// with the device. Grey while its row is selected.
class DIYDeviceTableViewCell : public QWidget
{
    Q_OBJECT

public:
    // A cell of table to fill: one the table no longer shows ("Device"), or a new one.
    static DIYDeviceTableViewCell *cellWithTableView(DeviceTableView *table);

    explicit DIYDeviceTableViewCell(QWidget *parent = nullptr);

    QString reuseIdentifier() const { return QStringLiteral("Device"); }

    QLabel *terminalNoLabel() const { return m_terminalNoLabel; }
    QLabel *deviceTypeLabel() const { return m_deviceTypeLabel; }
    QLabel *deviceModelLabel() const { return m_deviceModelLabel; }
    QLabel *serialNoLabel() const { return m_serialNoLabel; }
    DIYSelectField *operateSelectField() const { return m_operateSelectField; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    static constexpr int Height = 58;

    // The columns of the cell, the header's titles over them: terminal number, type, model,
    // serial number and the operation field, as the table's header places them too.
    static const QList<RowPainter::Column> &columns();

Q_SIGNALS:
    // The row was touched outside its operation field.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_terminalNoLabel;
    QLabel *m_deviceTypeLabel;
    QLabel *m_deviceModelLabel;
    QLabel *m_serialNoLabel;
    DIYSelectField *m_operateSelectField;
    bool m_selected = false;
};
