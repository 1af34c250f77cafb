#pragma once

#include "DIYSelectField.h"
#include "TaskPage.h"
#include "WeakDelegate.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class DIYDeviceTableViewCell;
class DIYTextField;
class DeviceTableView;
class QLineEdit;
class QScrollArea;

// What the construction feedback asks of its owner, which opens the choice lists.
class TaskFeedBackDelegate
{
public:
    virtual ~TaskFeedBackDelegate() = default;
    // The construction-state field (tag 100) was touched: the owner offers the construction states
    // and writes the chosen label as the field's title.
    virtual void ClickStateSelectField() = 0;
    // A device row's operation field (tag 300 + row) was touched: the owner offers the operations
    // of the work order's type (operationsForTaskType) and on a choice calls
    // changeOperateWithoperate(label, field->tag() - 300).
    virtual void ClickCellSelectField(DIYSelectField *field) = 0;
};

// The construction feedback page: in its upper half the work order's number, the construction
// state, the due date, a remark and a description of the work on site; in its lower half a table
// of the work order's devices, in which the engineer says what was done with each.
//
// Order of use (the perform screen): make it, give it its frame and delegate, show the number in
// taskIdTextField and the due date in endTimeTextField, hand it the work order's "terminalList"
// (getArr) and "taskTypeName". At submission read getTaskFeedBackInfo() and deviceInfoArr().
//
// Widget names: "topScrollView", "buttomScrollView", "tableView", and the fields by their names.
class TaskFeedBackView : public TaskPage, public DIYSelectFieldDelegate
{
    Q_OBJECT

public:
    static TaskFeedBackView *taskFeedBackView(QWidget *parent = nullptr);
    explicit TaskFeedBackView(QWidget *parent = nullptr);

    // Not owned: the owner must outlive the page or reset it.
    TaskFeedBackDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TaskFeedBackDelegate *delegate) { m_delegate.set(delegate); }

    QScrollArea *topScrollView() const { return m_topScrollView; }
    QScrollArea *buttomScrollView() const { return m_buttomScrollView; }
    DeviceTableView *tableView() const { return m_tableView; }
    // The work order's number; not editable.
    DIYTextField *taskIdTextField() const { return m_taskIdTextField; }
    // The construction state (tag 100); "完成" until the owner writes another.
    DIYSelectField *performStateSelectField() const { return m_performStateSelectField; }
    // The date the work order is due; not editable.
    QLineEdit *endTimeTextField() const { return m_endTimeTextField; }
    DIYTextField *taskRemarkTextField() const { return m_taskRemarkTextField; }
    DIYTextField *describeTextField() const { return m_describeTextField; }

    // Appends one row per device of every terminal of the work order's "terminalList", in order,
    // each with "states" "0", and shows them.
    void getArr(const QVariantList &terminalList);
    // Records the operation (its label) chosen for the row at location and shows it. An unknown
    // label or row changes nothing.
    void changeOperateWithoperate(const QString &operate, int location);

    // The construction feedback: "backcauses" "", "feedbackType" "0", "constructStatus" (the code
    // of the state shown; absent for a title that is no state), "completeDate" (now, "yyyy-MM-dd
    // HH:mm:ss"), "taskDesc" and "remark". A new map on every call.
    QVariantMap getTaskFeedBackInfo() const;

    // The device rows, in table order: "terminalNo", "terminalId", every key of the device except
    // "isNew" (its "deviceName" as "deviceType"), "states" and the terminal's "remark".
    QVariantList deviceInfoArr() const;

    QString taskTypeName() const { return m_taskTypeName; }
    void setTaskTypeName(const QString &taskTypeName) { m_taskTypeName = taskTypeName; }

    // Tag 100 asks for the construction states, any other tag for a row's operations.
    void selectedDIYSelectField(DIYSelectField *field) override;

    // The operations a device row records: label and the code sent in "states".
    static const QList<QPair<QString, QString>> &operations();
    // The code of an operation label, or an empty text; the label of a code, or an empty text.
    static QString operationCode(const QString &label);
    static QString operationLabel(const QString &code);
    // The operations offered for a work order's "taskTypeName", in the order they are offered;
    // none for a type other than "新装机", "撤机" and "换机".
    static QStringList operationsForTaskType(const QString &taskTypeName);
    // The construction states, in the order they are offered, with their "constructStatus".
    static const QList<QPair<QString, QString>> &constructionStates();

    static constexpr int StateFieldTag = 100;
    static constexpr int OperateFieldTagBase = 300;
    // The upper area's content height.
    static constexpr int TopContentHeight = 335;

protected:
    void layoutPage() override;

private:
    DIYDeviceTableViewCell *cellForRow(int row);

    WeakDelegate<TaskFeedBackDelegate> m_delegate;
    QScrollArea *m_topScrollView;
    QWidget *m_topContent;
    QScrollArea *m_buttomScrollView;
    DeviceTableView *m_tableView;
    DIYTextField *m_taskIdTextField;
    DIYSelectField *m_performStateSelectField;
    QLineEdit *m_endTimeTextField;
    DIYTextField *m_taskRemarkTextField;
    DIYTextField *m_describeTextField;
    QList<QVariantMap> m_deviceInfoArr;
    QString m_taskTypeName;
};
