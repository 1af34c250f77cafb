/*
 * Builds the construction feedback page: five captioned fields in a vertically scrolling upper
 * half, and a device table in a sideways-scrolling lower half, both placed again by layoutPage
 * whenever the page's size changes. getArr flattens the work order's terminals into one row map
 * per device in m_deviceInfoArr. The table reads those rows through its numberOfRows and
 * cellForRow callbacks. changeOperateWithoperate rewrites one row's "states" code and reloads the
 * table. Select fields report touches here by tag, and the page forwards them to its weak
 * delegate, which opens the choice lists and writes the choice back. At submission,
 * getTaskFeedBackInfo turns the state field's title into its code through constructionStates, and
 * deviceInfoArr hands out the rows.
 */
#include "TaskFeedBackView.h"

#include "DIYDeviceTableViewCell.h"
#include "DIYTextField.h"
#include "DeviceTableView.h"
#include "Image.h"
#include "TaskInfo.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// The fields' typed and shown text.
const QColor FieldText(128, 128, 128);

// Makes a named field in parent with grey text. Callers make a field read-only and unfocusable
// where it only displays a value.
DIYTextField *field(QWidget *parent, const char *name)
{
    auto *f = new DIYTextField(parent);
    f->setObjectName(QString::fromLatin1(name));
    QPalette p = f->palette();
    p.setColor(QPalette::Text, FieldText);
    f->setPalette(p);
    return f;
}

// Where each field lies in the upper area (its caption 18 points above it).
constexpr int FieldYs[] = {33, 96, 159, 222, 285};
// FieldYs are 63 points apart, so a 40-high field leaves 23 points for the next caption, which
// sits 18 above its field: the first field ends at 73, and the second caption spans 78 to 93 above
// the field at 96.
constexpr int FieldHeight = 40;

} // namespace

TaskFeedBackView *TaskFeedBackView::taskFeedBackView(QWidget *parent)
{
    return new TaskFeedBackView(parent);
}

// m_topContent and m_tableView start without a parent. QScrollArea::setWidget reparents each of
// them, so both end up owned through the page.
TaskFeedBackView::TaskFeedBackView(QWidget *parent)
    : TaskPage(parent),
      m_topScrollView(TaskPages::verticalScrollArea(this, "topScrollView")),
      m_topContent(new QWidget),
      m_buttomScrollView(new QScrollArea(this)),
      m_tableView(new DeviceTableView)
{
    setObjectName(QStringLiteral("TaskFeedBackView"));
    m_topContent->setObjectName(QStringLiteral("topContent"));
    m_topScrollView->setWidget(m_topContent);

    // The captions follow the same order as the fields array in layoutPage, so caption i and field
    // i share FieldYs[i].
    const char16_t *captions[] = {u"工单编号", u"施工状态", u"工单应完成日期", u"工单备注", u"现场施工描述"};
    for (int i = 0; i < 5; ++i) {
        QLabel *caption = TaskPages::caption(QString::fromUtf16(captions[i]), m_topContent);
        TaskPages::placeLine(caption, QRectF(15, FieldYs[i] - 18, 150, 15));
    }

    m_taskIdTextField = field(m_topContent, "taskIdTextField");
    m_taskIdTextField->setReadOnly(true);
    // With no focus, a tap on the field puts no caret in it and raises no keyboard.
    m_taskIdTextField->setFocusPolicy(Qt::NoFocus);

    m_performStateSelectField = new DIYSelectField(m_topContent);
    m_performStateSelectField->setObjectName(QStringLiteral("performStateSelectField"));
    // Tag 100 sets this field apart in selectedDIYSelectField from the row fields, which are
    // tagged 300 and up.
    m_performStateSelectField->setTag(StateFieldTag);
    m_performStateSelectField->setImage(Image::named(QStringLiteral("down_dark0.png")));
    m_performStateSelectField->setDelegate(this);
    // The field starts on the first state's label, so getTaskFeedBackInfo reports code "1" until
    // the owner writes another title.
    m_performStateSelectField->setTitle(constructionStates().constFirst().first);

    DIYTextField *endTime = field(m_topContent, "endTimeTextField");
    endTime->setReadOnly(true);
    endTime->setFocusPolicy(Qt::NoFocus);
    // Kept through its QLineEdit base, the type the accessor returns.
    m_endTimeTextField = endTime;

    m_taskRemarkTextField = field(m_topContent, "taskRemarkTextField");
    m_describeTextField = field(m_topContent, "describeTextField");

    m_buttomScrollView->setObjectName(QStringLiteral("buttomScrollView"));
    m_buttomScrollView->setFrameShape(QFrame::NoFrame);
    // The table keeps the size layoutPage gives it, so a table wider than the viewport scrolls
    // sideways.
    m_buttomScrollView->setWidgetResizable(false);
    m_buttomScrollView->viewport()->setAutoFillBackground(false);
    m_buttomScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_buttomScrollView->setWidget(m_tableView);
    // Both callbacks read m_deviceInfoArr live. Any change to the rows must therefore be followed
    // by reloadData, as in getArr and changeOperateWithoperate.
    m_tableView->numberOfRows = [this] {
        return int(m_deviceInfoArr.size());
    };
    m_tableView->cellForRow = [this](int row) {
        return cellForRow(row);
    };

    // The first layout uses the default size set by TaskPage, so every field has a frame before
    // any resize arrives.
    layoutPage();
}

void TaskFeedBackView::layoutPage()
{
    const qreal w = width();
    const qreal h = height();
    // The halves are h / 2 and h - h / 2 as reals, and placedRect rounds their edges so they meet.
    // For h = 501 the top half spans 0 to 251 and the bottom half spans 251 to 501.
    TaskPages::place(m_topScrollView, QRectF(0, 0, w, h / 2));
    // The content is narrowed by the scroll bar's extent only when its 335-point height is taller
    // than the area, which keeps the fields out from under the bar.
    const int contentWidth = TaskPages::contentWidth(m_topScrollView, m_topScrollView->width(),
                                                     m_topScrollView->height(), TopContentHeight);
    m_topContent->resize(contentWidth, TopContentHeight);
    QWidget *fields[] = {m_taskIdTextField, m_performStateSelectField, m_endTimeTextField, m_taskRemarkTextField,
                         m_describeTextField};
    for (int i = 0; i < 5; ++i) {
        // Each field is inset 15 on both sides. qMax keeps the width at zero or more on a page
        // narrower than 30.
        const QRect frame(15, FieldYs[i], qMax(0, contentWidth - 30), FieldHeight);
        if (fields[i] == m_performStateSelectField)
            m_performStateSelectField->setFrame(frame);
        else
            fields[i]->setGeometry(frame);
    }
    TaskPages::place(m_buttomScrollView, QRectF(0, h / 2, w, h - h / 2));
    // As wide as the page, never narrower than its columns: a narrow page scrolls it sideways,
    // above the scroll bar.
    const int tableWidth = qMax(int(w), DeviceTableView::MinimumWidth);
    // A horizontal bar appears only when the table is wider than the area. In that case the table
    // loses the bar's extent in height, so its last row stays above the bar.
    const int bar = tableWidth > m_buttomScrollView->width() ? m_buttomScrollView->style()->pixelMetric(
                        QStyle::PM_ScrollBarExtent, nullptr, m_buttomScrollView->horizontalScrollBar())
                                                             : 0;
    m_tableView->setGeometry(0, 0, tableWidth, qMax(0, m_buttomScrollView->height() - bar));
}

// Rows are appended, never replaced: a second call adds its devices after those of the first.
void TaskFeedBackView::getArr(const QVariantList &terminalList)
{
    for (const QVariant &item : terminalList) {
        const QVariantMap terminal = item.toMap();
        // A terminal without "deviceInfoList" gives no rows. A device entry that is not a map
        // gives a row holding only the terminal's keys, "states" and "remark".
        const QVariantList devices = terminal.value(QStringLiteral("deviceInfoList")).toList();
        for (const QVariant &entry : devices) {
            const QVariantMap device = entry.toMap();
            QVariantMap row;
            // Terminal keys go in first, so a device key of the same name replaces them in the
            // loop below.
            for (const char *key : {"terminalNo", "terminalId"})
                if (terminal.contains(QLatin1String(key)))
                    row.insert(QLatin1String(key), terminal.value(QLatin1String(key)));
            for (auto it = device.cbegin(); it != device.cend(); ++it) {
                if (it.key() != QLatin1String("isNew") && it.key() != QLatin1String("deviceName"))
                    row.insert(it.key(), it.value());
            }
            // The back end reads a device's name as its "deviceType"; the name wins over a type
            // code the entry may also carry.
            if (device.contains(QStringLiteral("deviceName")))
                row.insert(QStringLiteral("deviceType"), device.value(QStringLiteral("deviceName")));
            // Set after the device's keys, so any "states" the device carried becomes "0".
            // operationLabel shows "0" as an empty title.
            row.insert(QStringLiteral("states"), QStringLiteral("0"));
            // A row's remark only ever comes from its terminal. A device's own "remark" is dropped
            // when the terminal has none.
            if (terminal.contains(QStringLiteral("remark")))
                row.insert(QStringLiteral("remark"), terminal.value(QStringLiteral("remark")));
            else
                row.remove(QStringLiteral("remark"));
            m_deviceInfoArr << row;
        }
    }
    m_tableView->reloadData();
}

// An unknown label gives an empty code and changes nothing. A location outside the rows is ignored
// the same way.
void TaskFeedBackView::changeOperateWithoperate(const QString &operate, int location)
{
    const QString code = operationCode(operate);
    if (code.isEmpty() || location < 0 || location >= m_deviceInfoArr.size())
        return;
    m_deviceInfoArr[location].insert(QStringLiteral("states"), code);
    m_tableView->reloadData();
}

QVariantMap TaskFeedBackView::getTaskFeedBackInfo() const
{
    // completeDate is read from now(), so it follows the page's clock when one is set.
    QVariantMap info {
        {QStringLiteral("backcauses"), QStringLiteral("")},
        {QStringLiteral("feedbackType"), QStringLiteral("0")},
        {QStringLiteral("completeDate"), now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("taskDesc"), m_describeTextField->text()},
        {QStringLiteral("remark"), m_taskRemarkTextField->text()},
    };
    const QString state = m_performStateSelectField->title();
    // The labels are distinct, so at most one entry matches. For the title "暂缓处理" the map gets
    // "constructStatus" "2".
    for (const auto &[label, code] : constructionStates())
        if (label == state)
            info.insert(QStringLiteral("constructStatus"), code);
    return info;
}

QVariantList TaskFeedBackView::deviceInfoArr() const
{
    // Each row map is wrapped in a QVariant, for callers that expect a QVariantList.
    QVariantList rows;
    for (const QVariantMap &row : m_deviceInfoArr)
        rows << row;
    return rows;
}

void TaskFeedBackView::selectedDIYSelectField(DIYSelectField *field)
{
    TaskFeedBackDelegate *owner = m_delegate.get();
    // Without a delegate, touches on any select field are ignored.
    if (!owner)
        return;
    // Any tag other than 100 is taken as a row's field. The owner recovers the row as tag - 300.
    if (field->tag() == StateFieldTag)
        owner->ClickStateSelectField();
    else
        owner->ClickCellSelectField(field);
}

DIYDeviceTableViewCell *TaskFeedBackView::cellForRow(int row)
{
    DIYDeviceTableViewCell *cell = DIYDeviceTableViewCell::cellWithTableView(m_tableView);
    // row must be below the size of m_deviceInfoArr, which is the count numberOfRows reports.
    const QVariantMap &device = m_deviceInfoArr.at(row);
    cell->terminalNoLabel()->setText(TaskInfo::text(device, QStringLiteral("terminalNo")));
    cell->deviceTypeLabel()->setText(TaskInfo::text(device, QStringLiteral("deviceType")));
    cell->deviceModelLabel()->setText(TaskInfo::text(device, QStringLiteral("deviceModel")));
    cell->serialNoLabel()->setText(TaskInfo::text(device, QStringLiteral("serialNo")));
    DIYSelectField *operate = cell->operateSelectField();
    // For row 2 the tag is 302; the owner subtracts 300 before calling changeOperateWithoperate.
    operate->setTag(OperateFieldTagBase + row);
    operate->setDelegate(this);
    // What is sent: the operation chosen for the row, empty until one is.
    operate->setTitle(operationLabel(TaskInfo::text(device, QStringLiteral("states"))));
    return cell;
}

const QList<QPair<QString, QString>> &TaskFeedBackView::operations()
{
    // Built once, on the first call. The codes "1" to "5" go into a row's "states"; "0", the
    // starting value, has no label.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("在用"), QStringLiteral("1")}, {QStringLiteral("丢失"), QStringLiteral("2")},
        {QStringLiteral("已装"), QStringLiteral("3")}, {QStringLiteral("归还并撤销"), QStringLiteral("4")},
        {QStringLiteral("归还"), QStringLiteral("5")},
    };
    return table;
}

QString TaskFeedBackView::operationCode(const QString &label)
{
    // Exact, case-sensitive match on the label; the first match wins.
    for (const auto &[l, code] : operations())
        if (l == label)
            return code;
    return QString();
}

QString TaskFeedBackView::operationLabel(const QString &code)
{
    for (const auto &[label, c] : operations())
        if (c == code)
            return label;
    // Unknown codes, including a fresh row's "0", give an empty title.
    return QStringLiteral("");
}

QStringList TaskFeedBackView::operationsForTaskType(const QString &taskTypeName)
{
    // The type name must match exactly; any other name offers nothing.
    if (taskTypeName == QStringLiteral("新装机"))
        return {QStringLiteral("已装"), QStringLiteral("归还"), QStringLiteral("归还并撤销")};
    if (taskTypeName == QStringLiteral("撤机"))
        return {QStringLiteral("在用"), QStringLiteral("丢失"), QStringLiteral("归还")};
    if (taskTypeName == QStringLiteral("换机"))
        return {QStringLiteral("在用"), QStringLiteral("丢失"), QStringLiteral("已装"), QStringLiteral("归还并撤销"),
                QStringLiteral("归还")};
    return {};
}

const QList<QPair<QString, QString>> &TaskFeedBackView::constructionStates()
{
    // The first entry is the state field's starting title.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("完成"), QStringLiteral("1")},
        {QStringLiteral("暂缓处理"), QStringLiteral("2")},
        {QStringLiteral("无限延期"), QStringLiteral("3")},
    };
    return table;
}
