/*
 * Builds one row widget of a device table with four grey centred labels and a DIYSelectField. All
 * of them sit at the x positions and widths of the shared columns() list, vertically centred in
 * the 58-high row. cellWithTableView hands back a cell the table can reuse, or a new one. The cell
 * paints its own grey selection fill and bottom separator line. It emits tapped when a press is
 * released inside it.
 */
#include "DIYDeviceTableViewCell.h"

#include "DIYSelectField.h"
#include "DeviceTableView.h"
#include "Image.h"
#include "ScreenLook.h"
#include "TaskPage.h"
#include "Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QLabel *deviceCellLabel(QWidget *parent, const char *name)
{
    QLabel *label = ScreenLook::plainLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, DeviceTableView::TextGrey);
    label->setPalette(p);
    return label;
}

} // namespace

const QList<RowPainter::Column> &DIYDeviceTableViewCell::columns()
{
    // The serial number ends where the operation field begins.
    static const QList<RowPainter::Column> columns = {{QStringLiteral("终端编号"), QString(), 10, 100},
                                                      {QStringLiteral("部件类型"), QString(), 130, 100},
                                                      {QStringLiteral("部件型号"), QString(), 240, 100},
                                                      {QStringLiteral("序列号"), QString(), 340, 140},
                                                      {QStringLiteral("操作"), QString(), 480, 120}};
    return columns;
}

DIYDeviceTableViewCell *DIYDeviceTableViewCell::cellWithTableView(DeviceTableView *table)
{
    // A cell the table offers for reuse keeps the labels and field it was built with, so the
    // caller must refill them.
    if (DIYDeviceTableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Device")))
        return cell;
    return new DIYDeviceTableViewCell;
}

DIYDeviceTableViewCell::DIYDeviceTableViewCell(QWidget *parent)
    : QWidget(parent),
      m_terminalNoLabel(deviceCellLabel(this, "terminalNoLabel")),
      m_deviceTypeLabel(deviceCellLabel(this, "deviceTypeLabel")),
      m_deviceModelLabel(deviceCellLabel(this, "deviceModelLabel")),
      m_serialNoLabel(deviceCellLabel(this, "serialNoLabel")),
      m_operateSelectField(new DIYSelectField(this))
{
    resize(DeviceTableView::MinimumWidth, Height);
    const QList<RowPainter::Column> &place = columns();
    QLabel *const labels[] = {m_terminalNoLabel, m_deviceTypeLabel, m_deviceModelLabel, m_serialNoLabel};
    // 21.5 centres the 15-high labels in the 58-high row: (58 − 15) / 2.
    for (int i = 0; i < 4; ++i)
        TaskPages::place(labels[i], QRectF(place.at(i).x, 21.5, place.at(i).width, 15));

    m_operateSelectField->setObjectName(QStringLiteral("operateSelectField"));
    // Wide enough for the longest operation, "归还并撤销", beside the arrow.
    m_operateSelectField->setFrame(TaskPages::placedRect(QRectF(place.at(4).x, 11.5, place.at(4).width, 35)));
    QFont font = m_operateSelectField->titleLabel()->font();
    font.setPixelSize(12);
    m_operateSelectField->titleLabel()->setFont(font);
    QPalette p = m_operateSelectField->titleLabel()->palette();
    p.setColor(QPalette::WindowText, DeviceTableView::TextGrey);
    m_operateSelectField->titleLabel()->setPalette(p);
    m_operateSelectField->setImage(Image::named(QStringLiteral("down_dark0.png")));
}

void DIYDeviceTableViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void DIYDeviceTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_selected)
        painter.fillRect(rect(), Theme::PanelGrey);
    // Drawn after the selection fill, so the 1-pixel separator on the bottom row stays visible on
    // a selected cell too.
    painter.fillRect(QRect(0, height() - 1, width(), 1), DeviceTableView::LineGrey);
}

void DIYDeviceTableViewCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt deliver the matching release to this cell.
    event->accept();
}

void DIYDeviceTableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the cell and released outside it emits nothing.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    event->accept();
}
