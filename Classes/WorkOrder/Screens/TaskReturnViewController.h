#pragma once

#include "RemoteCall.h"
#include "RowTable.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class ProgressHud;
class QListView;
class QPushButton;
class QScrollArea;
class TaskReturnListModel;
class TickedListBar;

// The signed-in user's work orders that the back office returned, with its reasons, in a list
// wider than the screen. A row opens the work order's detail; its button carries it out again on
// the perform screen; checked rows can be deleted from the list. Every appearance asks the list
// again.
class TaskReturnViewController : public ViewController
{
    Q_OBJECT

public:
    explicit TaskReturnViewController(QWidget *parent = nullptr);

    QListView *tableView() const { return m_tableView; }
    QScrollArea *backScrollView() const { return m_backScrollView; }
    QPushButton *selectAllBtn() const;
    QPushButton *deleteBtn() const;

    QVariantList taskListArr() const;
    QList<int> selectArr() const;
    // Whether the last press of the select-all button checked every row.
    bool isSelectAll() const;
    QVariantMap taskDetailDict() const { return m_taskDetailDict; }
    QVariantMap selectTaskDic() const { return m_selectTaskDic; }

    // Where a row's check box and execute button are, in the table's viewport.
    QRect selectBtnRect(int row) const;
    QRect doBtnRect(int row) const;

    // What deleting checked rows asks first.
    static QString deleteQuestion() { return QStringLiteral("确定删除选中的工单？"); }

    // A quiet listing shows neither its overlay nor its answer's text (unless it goes wrong).
    enum class Listing { Announced, Quiet };

public Q_SLOTS:
    void getReturnList(Listing listing = Listing::Announced);
    void selectAll(QObject *sender = nullptr);
    void deleteReturnTask(QObject *sender = nullptr);
    // A check box; its tag is the row.
    void selectTask(int tag);
    // An execute button; its tag is the row + 100.
    void doTask(int tag);
    void getTaskDetail(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();
    void rowTapped(int row, const QPoint &inRow);
    void openDetail(int row);
    void openPerform(const QVariantMap &detail, const QVariantMap &row);
    void sendDelete(const QStringList &ids);

    QPointer<ProgressHud> m_waitHud;
    QScrollArea *m_backScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    TaskReturnListModel *m_model = nullptr;
    TickedListBar *m_bar = nullptr;
    QVariantMap m_taskDetailDict;
    QVariantMap m_selectTaskDic;
    // A detail for the perform screen is being fetched: another tap opens nothing more.
    OneAtATime m_detail;
    // Shown before: a later appearance comes back from a screen above.
    bool m_appeared = false;
};
