#pragma once

#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DatePicker.h"
#include "RemoteCall.h"
#include "RowTable.h"
#include "TaskSearchFilter.h"
#include "ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;
class DIYTextField;
class MyTaskListModel;
class ProgressHud;
class QListView;
class QScrollArea;
class SearchDatePicker;
class TaskRowPainter;

// The work-order search: the work orders of the organisation's groups by dispatch dates,
// work-order number, group, state and holder, entered in a pop-up search box. A result row opens
// its detail; a work order another member holds that is still to do can be received (taken over)
// from its row or its detail, after which the list is asked again with the last search that
// succeeded. Coming back to the screen asks that search again too. The filters are kept as a value
// (the action's TaskActions::Search) that each choice updates; the fields only show it.
class TaskSearchViewController : public ViewController,
                                 public DIYMessageGetBoxDelegate,
                                 public DIYSelectFieldDelegate,
                                 public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    explicit TaskSearchViewController(QWidget *parent = nullptr);

    // The select fields' and lists' tags, and the date pickers'.
    enum Tag {
        StartTimeTag = 100,
        EndTimeTag = 101,
        GroupTag = 102,
        TaskStatusTag = 103,
        PerStatusTag = 104,
        StartDatePickerTag = 200,
        EndDatePickerTag = 201,
        GroupListTag = 202,
        TaskStatusListTag = 203,
        PerStatusListTag = 204,
    };

    // The state and holder choices in order.
    static QStringList taskStatusNameArr();
    static QStringList perStatusNameArr();

    DIYMessageGetBox *msgBox() const { return m_msgBox; }
    QScrollArea *backScrollView() const { return m_backScrollView; }
    QListView *tableView() const { return m_tableView; }
    DIYSelectField *startTimeSelectField() const { return m_startTimeSelectField; }
    DIYSelectField *endTimeSelectField() const { return m_endTimeSelectField; }
    DIYTextField *taskIdTextField() const { return m_taskIdTextField; }
    DIYSelectField *groupSelectField() const { return m_groupSelectField; }
    DIYSelectField *taskStatusSelectField() const { return m_taskStatusSelectField; }
    DIYSelectField *perStatusSelectField() const { return m_perStatusSelectField; }
    ::DIYSelectView *groupSelectView() const { return m_groupSelectView; }
    ::DIYSelectView *taskStatusSelectView() const { return m_taskStatusSelectView; }
    ::DIYSelectView *perStatusSelectView() const { return m_perStatusSelectView; }
    // The last start and end pickers opened, open or closed.
    DatePicker *startDatePicker() const;
    DatePicker *endDatePicker() const;
    // The dimmed control behind an open date picker; null while none is open.
    QWidget *backgroundView() const;

    QStringList groupNameArr() const { return TaskSearchFilter::titles(m_groups); }
    // The filters as chosen so far (the number as the last search took it).
    TaskActions::Search filter() const { return m_filter; }
    QVariantList taskListArr() const;
    int selectRow() const { return m_selectRow; }
    QString myUserId() const { return m_myUserId; }
    // The action path with query of the last search the back end answered with status 1.
    QString searchInfoUrl() const { return m_searchInfoUrl; }

    // Where a row's "领取" button sits in the table's viewport.
    QRect operateBtnRect(int row) const;

    // Answers taken as if they had just arrived: the group list, and a list for the latest query.
    void groupListReceived(const AnswerEnvelope &answer);
    void taskListReceived(const AnswerEnvelope &answer);

    // DIYMessageGetBoxDelegate: the box's "查询".
    void ClickBtnEvent() override;
    // DIYSelectFieldDelegate
    void selectedDIYSelectField(DIYSelectField *field) override;
    // DIYSelectViewDelegate
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

public Q_SLOTS:
    void rightTopSearchBtn(QObject *sender = nullptr);
    void getGroupList();
    void startDateDidSelected();
    void endDateDidSelected();
    // A row's "领取"; the button's tag is the row + 1.
    void getTask(int tag);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void bulidView();
    void layoutViews();
    void openDatePicker(int tag);
    void rowTapped(int row, const QPoint &inRow);
    void listAnswered(const RemoteCall::Result &result);
    // Asks the last successful search again; overlayText (may be empty) shows while it is out.
    // A quiet refresh says nothing when it succeeds.
    enum class Refresh { Announced, Quiet };
    void reflashList(const QString &overlayText, Refresh refresh = Refresh::Announced);
    QVariantMap rowAt(int row) const;

    QPointer<ProgressHud> m_waitHud;
    DIYMessageGetBox *m_msgBox = nullptr;
    SearchDatePicker *m_dates = nullptr;
    QVariantList m_groupListArr;
    QList<TaskSearchFilter::GroupChoice> m_groups;
    bool m_groupsLoaded = false;
    TaskActions::Search m_filter;
    DIYSelectField *m_startTimeSelectField = nullptr;
    DIYSelectField *m_endTimeSelectField = nullptr;
    DIYSelectField *m_groupSelectField = nullptr;
    DIYSelectField *m_taskStatusSelectField = nullptr;
    DIYSelectField *m_perStatusSelectField = nullptr;
    DIYTextField *m_taskIdTextField = nullptr;
    ::DIYSelectView *m_groupSelectView = nullptr;
    ::DIYSelectView *m_taskStatusSelectView = nullptr;
    ::DIYSelectView *m_perStatusSelectView = nullptr;
    int m_selectRow = -1;
    QString m_myUserId;
    QString m_searchInfoUrl;
    int m_isReflash = 1;

    QScrollArea *m_backScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    // Fetches the rows itself. Only the answer to the latest list query (search or refresh) is
    // taken: an older one that arrives late must not put the rows of other filters on screen, nor
    // become the search a refresh repeats.
    MyTaskListModel *m_model = nullptr;
    TaskRowPainter *m_painter = nullptr;
    // The query out now, and whether it is a search the box asked for (a refresh repeats one).
    QString m_askedUrl;
    bool m_askedBySearch = false;
    // A receive is out: another tap on "领取" sends nothing until its answer is in.
    OneAtATime m_receive;
};
