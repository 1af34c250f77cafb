/*
 * Searches the work orders by date range, work-order number, group, state and holder, and lists
 * the matching rows in a touch-scrolled table. Each row either opens its detail or receives it.
 * viewDidLoad asks for the group list and builds the table, the search box and the date pickers.
 * The search button toggles the box, and ClickBtnEvent turns the filter into a request URL.
 * listAnswered keeps that URL only after a successful answer, and reflashList sends it again after
 * coming back from a screen above and after receiving a work order. The filter keeps the codes
 * chosen, while the fields show only titles.
 */
#include "TaskSearchViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "MyTaskListModel.h"
#include "MyTaskRowPainter.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "ScrolledRowTable.h"
#include "SearchBoxFields.h"
#include "SearchDatePicker.h"
#include "TabletLayout.h"
#include "TaskActions.h"
#include "TaskDetailViewController.h"
#include "TaskInfo.h"
#include "TaskRowPainter.h"
#include "TaskScreens.h"
#include "Theme.h"
#include "TouchScrollArea.h"

#include <QDate>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {

using ScreenAnswers::AnswerDelay;
using SearchBoxFields::openList;
using SearchBoxFields::selectField;
// How long the overlay shows the refusal of a typed work-order number.
constexpr double NumberRefusedDelay = 1.0;
// These names pick out the two pickers inside SearchDatePicker; open, take and picker must all use
// the same name for the same picker.
const QString StartDatePickerName = QStringLiteral("startDatePicker");
const QString EndDatePickerName = QStringLiteral("endDatePicker");

} // namespace

TaskSearchViewController::TaskSearchViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TaskSearchViewController"));
    setTitle(QStringLiteral("工单查询"));
}

QStringList TaskSearchViewController::taskStatusNameArr()
{
    // The titles come in the order of stateChoices, so a tapped row index in the list maps
    // straight back to its state code.
    return TaskSearchFilter::titles(TaskSearchFilter::stateChoices());
}

QStringList TaskSearchViewController::perStatusNameArr()
{
    return TaskSearchFilter::titles(TaskSearchFilter::scopeChoices());
}

QVariantList TaskSearchViewController::taskListArr() const
{
    // Before bulidView creates the model, the list is empty.
    return m_model ? m_model->rows() : QVariantList();
}

QVariantMap TaskSearchViewController::rowAt(int row) const
{
    return m_model ? m_model->row(row) : QVariantMap();
}

void TaskSearchViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    // The flag is set to 1 at load, so the first appearance does not refresh. viewDidDisappear
    // sets it to 0, so the next appearance does.
    m_isReflash = 1;
    QPushButton *searchButton = BarButton::item(QStringLiteral("rightTopSearchBtn"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, [this, searchButton] { rightTopSearchBtn(searchButton); });
    setRightBarButtons({searchButton});
    // Asking for groups runs before the painter exists, so only m_myUserId is set here; bulidView
    // passes it on at 562.
    getGroupList();
    bulidView();
    m_waitHud = new ProgressHud(this);
}

void TaskSearchViewController::bulidView()
{
    const ScrolledRowTable results = ScrolledRowTable::make(this);
    m_backScrollView = results.area;
    m_tableView = results.table;
    m_model = new MyTaskListModel(this);
    m_tableView->setModel(m_model);
    // Both a search and a repeated list report here when they finish.
    connect(m_model, &RemoteListModel::finished, this, &TaskSearchViewController::listAnswered);
    m_painter = new TaskRowPainter(m_tableView);
    m_painter->setMyUserId(m_myUserId);
    m_tableView->setRowPainter(m_painter);
    // The filter is a child of the table, and it reports which row was tapped and where within
    // that row.
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TaskSearchViewController::rowTapped);
    layoutViews();

    // The filter starts from today's date, and the two date fields show the texts it chose.
    m_filter = TaskSearchFilter::opened(QDate::currentDate());
    m_startTimeSelectField
        = selectField(StartTimeTag, QStringLiteral("startTimeSelectField"), QStringLiteral("date.png"), this);
    m_startTimeSelectField->setTitle(m_filter.startTime);
    m_endTimeSelectField
        = selectField(EndTimeTag, QStringLiteral("endTimeSelectField"), QStringLiteral("date.png"), this);
    m_endTimeSelectField->setTitle(m_filter.endTime);

    m_taskIdTextField = SearchBoxFields::textField(QStringLiteral("taskIdTextField"), QStringLiteral("工单编号"));

    m_groupSelectField = selectField(GroupTag, QStringLiteral("groupSelectField"), QStringLiteral("down_dark0"), this);
    m_taskStatusSelectField
        = selectField(TaskStatusTag, QStringLiteral("taskStatusSelectField"), QStringLiteral("down_dark0"), this);
    // The filter opens on the first state and the first holder.
    m_taskStatusSelectField->setTitle(taskStatusNameArr().first());
    m_perStatusSelectField
        = selectField(PerStatusTag, QStringLiteral("perStatusSelectField"), QStringLiteral("down_dark0"), this);
    m_perStatusSelectField->setTitle(perStatusNameArr().first());

    m_startTimeSelectField->setCaption(QStringLiteral("开始日期"));
    m_endTimeSelectField->setCaption(QStringLiteral("结束日期"));
    m_groupSelectField->setCaption(QStringLiteral("分组"));
    m_taskStatusSelectField->setCaption(QStringLiteral("状态"));
    m_perStatusSelectField->setCaption(QStringLiteral("办理人"));
    // The box holds the six fields in this order and starts shown.
    m_msgBox = SearchBoxFields::box(this,
                                    {m_startTimeSelectField, m_endTimeSelectField, m_taskIdTextField,
                                     m_groupSelectField, m_taskStatusSelectField, m_perStatusSelectField},
                                    this, SearchBoxFields::Shown::Shown);

    // Both date pickers share one cover widget named "backgroundView".
    m_dates = new SearchDatePicker(this, QStringLiteral("backgroundView"));
}

void TaskSearchViewController::layoutViews()
{
    // As tall as the tablet's table, which ends 4 points above the bottom of the view.
    ScrolledRowTable::place(m_backScrollView, m_tableView, rect(), TabletLayout::layoutHeight(height()) - 68);
}

void TaskSearchViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void TaskSearchViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The box moves with the keyboard only while the screen is visible; this is switched off again
    // when the screen disappears.
    SearchBoxFields::followKeyboard(m_msgBox, true);
    // Back from the detail (or any screen above): what was received or changed there shows.
    if (m_isReflash == 0)
        reflashList(QStringLiteral("正在刷新列表"));
}

void TaskSearchViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Leaving the screen sets the flag to 0, which makes the next appearance refresh.
    m_isReflash = 0;
    SearchBoxFields::followKeyboard(m_msgBox, false);
}

void TaskSearchViewController::rightTopSearchBtn(QObject *)
{
    SearchBoxFields::toggle(m_msgBox);
}

void TaskSearchViewController::getGroupList()
{
    const TaskActions::Own own = TaskActions::Own::signedIn();
    // The id is kept for the painter's button colour and for the isReceivable checks on tap and
    // segue.
    m_myUserId = own.userId;
    if (m_painter)
        m_painter->setMyUserId(m_myUserId);
    ScreenRequest request;
    request.path = TaskActions::groups(own);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        groupListReceived(answer);
    };
    // Without a group list the group field stays untitled and the search asks every group.
    request.onRefused = [](const AnswerEnvelope &) {
    };
    request.onFailure = [](const QString &) {
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskSearchViewController::groupListReceived(const AnswerEnvelope &answer)
{
    m_groupListArr = answer.list(QStringLiteral("groupList")).toVariantList();
    m_groups = TaskSearchFilter::groupChoices(m_groupListArr);
    m_groupsLoaded = true;
    // Every group, as the list's first entry.
    m_filter.groupId = m_groups.constFirst().groupId;
    m_groupSelectField->setTitle(m_groups.constFirst().title);
    // If the group list is already open, it refills in place.
    if (m_groupSelectView)
        m_groupSelectView->ReloadWithDate(groupNameArr());
}

void TaskSearchViewController::selectedDIYSelectField(DIYSelectField *field)
{
    if (!field)
        return;
    switch (field->tag()) {
    case StartTimeTag:
    case EndTimeTag:
        // Date fields open a picker instead of a list, and they never show the open mark.
        openDatePicker(field->tag());
        return;
    case GroupTag:
        // The group list did not come at load: ask again, the list fills when it arrives.
        if (!m_groupsLoaded)
            getGroupList();
        // openList hands back the view it shows, so the same list is reused on the next open.
        m_groupSelectView = openList(m_groupSelectView, groupNameArr(), GroupListTag,
                                     QStringLiteral("groupSelectView"), this, this);
        break;
    case TaskStatusTag:
        m_taskStatusSelectView = openList(m_taskStatusSelectView, taskStatusNameArr(), TaskStatusListTag,
                                          QStringLiteral("taskStatusSelectView"), this, this);
        break;
    case PerStatusTag:
        m_perStatusSelectView = openList(m_perStatusSelectView, perStatusNameArr(), PerStatusListTag,
                                         QStringLiteral("perStatusSelectView"), this, this);
        break;
    default:
        return;
    }
    // The open mark is cleared when a row is chosen, or by OnlyReturn when the list closes without
    // a choice.
    SearchBoxFields::showListOpen(field, true);
}

DatePicker *TaskSearchViewController::startDatePicker() const
{
    return m_dates ? m_dates->picker(StartDatePickerName) : nullptr;
}

DatePicker *TaskSearchViewController::endDatePicker() const
{
    return m_dates ? m_dates->picker(EndDatePickerName) : nullptr;
}

QWidget *TaskSearchViewController::backgroundView() const
{
    return m_dates ? m_dates->cover() : nullptr;
}

void TaskSearchViewController::openDatePicker(int tag)
{
    const bool start = tag == StartTimeTag;
    DIYSelectField *field = start ? m_startTimeSelectField : m_endTimeSelectField;
    // The lambda keeps a reference to the filter member, so a picked date writes straight into
    // m_filter and into the field's title.
    QString &filterDate = start ? m_filter.startTime : m_filter.endTime;
    // The wheels start on the date chosen: closing the picker untouched keeps it.
    m_dates->open(start ? StartDatePickerName : EndDatePickerName, start ? StartDatePickerTag : EndDatePickerTag,
                  TaskSearchFilter::date(filterDate), [field, &filterDate](const QDate &date) {
                      filterDate = TaskSearchFilter::dateText(date);
                      field->setTitle(filterDate);
                  });
}

void TaskSearchViewController::startDateDidSelected()
{
    m_dates->take(StartDatePickerName);
}

void TaskSearchViewController::endDateDidSelected()
{
    m_dates->take(EndDatePickerName);
}

void TaskSearchViewController::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    if (!selectView || !indexPath.isValid())
        return;
    // The row's code goes into the filter; its title is only shown.
    const int row = indexPath.row;
    DIYSelectField *field = nullptr;
    QString title;
    switch (selectView->tag()) {
    case GroupListTag:
        // A row outside the choices is ignored, and the field's mark stays as it is.
        if (row < 0 || row >= m_groups.size())
            return;
        field = m_groupSelectField;
        m_filter.groupId = m_groups.at(row).groupId;
        title = m_groups.at(row).title;
        break;
    case TaskStatusListTag: {
        const auto choices = TaskSearchFilter::stateChoices();
        if (row < 0 || row >= choices.size())
            return;
        field = m_taskStatusSelectField;
        m_filter.state = choices.at(row).state;
        title = choices.at(row).title;
        break;
    }
    case PerStatusListTag: {
        const auto choices = TaskSearchFilter::scopeChoices();
        if (row < 0 || row >= choices.size())
            return;
        field = m_perStatusSelectField;
        m_filter.scope = choices.at(row).scope;
        title = choices.at(row).title;
        break;
    }
    default:
        return;
    }
    field->setTitle(title);
    SearchBoxFields::showListOpen(field, false);
}

void TaskSearchViewController::OnlyReturn()
{
    // The list closed without a choice, so all three arrows go back to closed.
    for (DIYSelectField *field : {m_groupSelectField, m_taskStatusSelectField, m_perStatusSelectField})
        SearchBoxFields::showListOpen(field, false);
}

void TaskSearchViewController::ClickBtnEvent()
{
    // No group list yet: no group is chosen, and the search asks every group, as "全部" does.
    m_filter.taskNo = m_taskIdTextField->text();
    // The search copies the filter, so later choices in the box do not change this request.
    const TaskActions::Search search = m_filter;

    // A refused number sends nothing, so the rows, the stored URL and the box stay as they are.
    if (!TaskSearchFilter::isTaskNoAccepted(search.taskNo)) {
        showOverlayText(m_waitHud, QStringLiteral("工单编号只能包含英文和数字"), NumberRefusedDelay);
        return;
    }

    RemoteCall::Request request;
    request.path = TaskActions::searchList(TaskActions::Own::signedIn(), search);
    // The URL is only remembered as asked for now; listAnswered makes it the one to repeat after a
    // success.
    m_askedUrl = request.path;
    // The flag tells listAnswered whether the answer belongs to a search, which closes the box, or
    // to a refresh, which does not.
    m_askedBySearch = true;
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request), {.loadingText = QStringLiteral("正在查询")});
}

void TaskSearchViewController::listAnswered(const RemoteCall::Result &result)
{
    // Refused: the rows and the last search stay; the box keeps what was typed.
    if (result.succeeded())
        m_searchInfoUrl = m_askedUrl;
    // Whatever the back end said to a search, the box closes; a failure leaves it open to try
    // again.
    if (m_askedBySearch && result.outcome != RemoteCall::Failed)
        m_msgBox->BoxHidden();
}

void TaskSearchViewController::taskListReceived(const AnswerEnvelope &answer)
{
    // The rows are replaced in full from the answer's "taskList".
    m_model->setRows(TaskScreens::listRows(answer));
}

void TaskSearchViewController::reflashList(const QString &overlayText, Refresh refresh)
{
    // Nothing found yet: there is no search to repeat.
    if (m_searchInfoUrl.isEmpty())
        return;
    RemoteCall::Request request;
    request.path = m_searchInfoUrl;
    m_askedUrl = request.path;
    // A refresh never closes the box, even if it is open.
    m_askedBySearch = false;
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request),
                               {.loadingText = overlayText,
                                .showsSuccessText = refresh == Refresh::Announced,
                                .successText = QStringLiteral("列表刷新成功"),
                                .refusedText = QStringLiteral("列表刷新失败")});
}

QRect TaskSearchViewController::operateBtnRect(int row) const
{
    // An out-of-range row gives an empty rectangle.
    if (!m_tableView || !m_model || row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    // This is the same frame the painter draws, moved to the row's place in the table's viewport.
    return TaskRowPainter::operateBtnFrame(rowRect.width()).translated(rowRect.topLeft());
}

void TaskSearchViewController::rowTapped(int row, const QPoint &inRow)
{
    const QVariantMap tapped = rowAt(row);
    if (tapped.isEmpty())
        return;
    // The width comes from the row's current rectangle, so the hit area grows and shrinks with the
    // drawn button.
    const int rowWidth = m_tableView->visualRect(m_model->index(row)).width();
    if (TaskRowPainter::operateBtnFrame(rowWidth).contains(inRow)) {
        // A grey button does nothing, and is no tap on the row either.
        if (TaskRowPainter::isReceivable(tapped, m_myUserId))
            getTask(row + 1);
        return;
    }
    // prepareForSegue reads this row to fill the detail screen.
    m_selectRow = row;
    performSegue(QStringLiteral("TaskDetail"), nullptr);
}

void TaskSearchViewController::getTask(int tag)
{
    const QVariantMap row = rowAt(tag - 1);
    // The row is checked again, since the rows may have changed since they were painted.
    if (row.isEmpty() || !TaskRowPainter::isReceivable(row, m_myUserId))
        return;
    ScreenRequest request;
    request.path = TaskActions::receive(TaskActions::Own::signedIn(), row);
    request.overlayText = QStringLiteral("工单领取中");
    request.successLogPrefix = QStringLiteral("yes");
    // While a receive is still pending, the guard keeps a second tap from sending another one.
    request.oneAtATime = &m_receive;
    // onSuccess is set after the shared handlers so it is not overwritten by them.
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        // The receive's own text is what the user waits for: the rows change under it without
        // a word, unless the refresh goes wrong.
        reflashList(QString(), Refresh::Quiet);
    };
    // If the request was not sent, the overlay's text is left alone.
    if (!sendScreenRequest(this, m_waitHud, request))
        return;
    if (m_waitHud)
        m_waitHud->setLabelText(QStringLiteral("正在重新获取列表"));
}

void TaskSearchViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    auto *detail = qobject_cast<TaskDetailViewController *>(segue.destinationViewController());
    if (!detail)
        return;
    // An out-of-range m_selectRow gives an empty map, which the detail screen receives as it is.
    const QVariantMap row = rowAt(m_selectRow);
    detail->setTaskInfoDic(row);
    // The detail screen is told whether the signed-in user can still receive this work order,
    // using the same test as the row's button.
    detail->setIsTaskAccessable(TaskRowPainter::isReceivable(row, m_myUserId));
}
