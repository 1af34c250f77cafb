#pragma once

#include "RemoteCall.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class ProgressHud;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// A work order found by the search: its 21 fields, read only, and, when the signed-in user may
// take it over, a "领取" button. A receive that succeeds returns to the search, which asks its
// list again.
class TaskDetailViewController : public ViewController
{
    Q_OBJECT

public:
    explicit TaskDetailViewController(QWidget *parent = nullptr);

    // The search's list row ("id" and "userId" are read). Set before the screen is shown.
    void setTaskInfoDic(const QVariantMap &taskInfo) { m_taskInfoDic = taskInfo; }
    QVariantMap taskInfoDic() const { return m_taskInfoDic; }
    // Whether the receive is offered; fixed when the screen loads.
    void setIsTaskAccessable(bool accessable) { m_isTaskAccessable = accessable; }
    bool isTaskAccessable() const { return m_isTaskAccessable; }

    QScrollArea *backScrollView() const { return m_backScrollView; }
    QPushButton *getTaskBtn() const { return m_getTaskBtn; }
    // The value view of pair i (0 to 20); its tag is 100 + i.
    QPlainTextEdit *valueView(int i) const { return m_valueViews.value(i); }
    QLabel *label(int i) const { return m_labels.value(i); }
    // The detail record of the last answer that had one.
    QVariantMap taskDetailDict() const { return m_taskDetailDict; }

    int num() const { return int(m_valueViews.size()); }
    static constexpr int FieldCount = 21;

public Q_SLOTS:
    void getTaskBtnTapped(QObject *sender = nullptr);
    void getTaskInfo();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutView();

    QVariantMap m_taskInfoDic;
    bool m_isTaskAccessable = false;
    QVariantMap m_taskDetailDict;
    // A receive is out (or has succeeded): another tap sends nothing.
    OneAtATime m_receive;

    QPointer<ProgressHud> m_waitHud;
    QScrollArea *m_backScrollView = nullptr;
    QWidget *m_fieldsContent = nullptr;
    QList<QLabel *> m_labels;
    QList<QPlainTextEdit *> m_valueViews;
    QPushButton *m_getTaskBtn = nullptr;
};
