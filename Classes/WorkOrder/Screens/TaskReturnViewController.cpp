#include "TaskReturnViewController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "ExitToLogin.h"
#include "HandOver.h"
#include "Log.h"
#include "MyTaskDetailViewController.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "Storyboard.h"
#include "TaskActions.h"
#include "TaskInfo.h"
#include "TaskReturnTableViewCell.h"
#include "TaskRowLook.h"
#include "TaskScreens.h"
#include "TaskTableView.h"
#include "Theme.h"

#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {

using TaskScreens::AnswerDelay;
using TaskScreens::FailureDelay;
constexpr int DoBtnTagBase = 100;

const QString SelectAllTitle = QStringLiteral("全选");
const QString UnselectAllTitle = QStringLiteral("取消全选");

} // namespace

TaskReturnViewController::TaskReturnViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TaskReturnViewController"));
    setTitle(QStringLiteral("退回工单"));
}

QVariantList TaskReturnViewController::taskListArr() const
{
    return m_model ? m_model->rows() : QVariantList();
}

QList<int> TaskReturnViewController::selectArr() const
{
    return m_model ? m_model->selectArr() : QList<int>();
}

void TaskReturnViewController::viewDidLoad()
{
    TaskScreens::fill(this, Theme::ScreenBackground);
    m_waitHud = new ProgressHud(this);

    m_selectAllBtn = BarButton::item(QStringLiteral("selectAllBtn"), SelectAllTitle);
    connect(m_selectAllBtn, &QPushButton::clicked, this, [this] { selectAll(m_selectAllBtn); });
    m_deleteBtn = BarButton::item(QStringLiteral("deleteBtn"), QStringLiteral("删除"));
    connect(m_deleteBtn, &QPushButton::clicked, this, [this] { deleteReturnTask(m_deleteBtn); });
    setRightBarButtons({m_selectAllBtn, m_deleteBtn});

    m_backScrollView = TaskScreens::touchScrollArea(this, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    QList<TaskTableView::HeaderColumn> columns;
    for (int c = 0; c < TaskReturnTableViewCell::ColumnCount; ++c) {
        const auto column = TaskReturnTableViewCell::Column(c);
        const QRect frame = TaskReturnTableViewCell::columnFrame(column);
        columns.append({TaskReturnTableViewCell::columnTitle(column), frame.x(), frame.width()});
    }
    m_tableView = new TaskTableView(columns, content, TaskReturnTableViewCell::RowHeight);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // A tapped row opens or checks something; it does not stay highlighted.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_model = new TaskReturnListModel(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new TaskReturnTableViewCell(m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TaskReturnViewController::rowTapped);
    m_backScrollView->setWidget(content);
    layoutViews();
}

void TaskReturnViewController::layoutViews()
{
    if (!m_backScrollView)
        return;
    // The list is wider than the tablet's screen and scrolls sideways.
    m_backScrollView->setGeometry(rect());
    m_backScrollView->widget()->resize(TaskReturnTableViewCell::TableWidth, m_backScrollView->height());
    m_tableView->setGeometry(0, 0, TaskReturnTableViewCell::TableWidth, m_backScrollView->height());
}

void TaskReturnViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void TaskReturnViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Also back from the perform screen or the detail: what was done there shows.
    getReturnList();
}

void TaskReturnViewController::getReturnList(Listing listing)
{
    const quint64 serial = ++m_listSerial;
    ScreenRequest request;
    request.path = TaskActions::returnedList(TaskActions::Own::signedIn());
    if (listing == Listing::Announced)
        request.overlayText = QStringLiteral("正在加载");
    request.successLogPrefix = QStringLiteral("yes");
    request.handlesExpired = false;
    request.onSuccess = [this, serial, listing](const AnswerEnvelope &answer) {
        if (serial != m_listSerial)
            return;
        m_model->setTaskList(TaskScreens::listRows(answer));
        // No row is checked any more, so the next press checks them all.
        setSelectAll(false);
        if (listing == Listing::Announced)
            showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    request.onOtherStatus = [this, serial](const AnswerEnvelope &answer) {
        if (answer.expired())
            ::exitToLogin(this);
        else if (serial != m_listSerial)
            return;
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    request.onFailure = [this, serial](const QString &) {
        if (serial != m_listSerial)
            return;
        showOverlayText(m_waitHud, QStringLiteral("请求出错"), FailureDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskReturnViewController::setSelectAll(bool selectAll)
{
    m_selectAll = selectAll;
    m_selectAllBtn->setText(selectAll ? UnselectAllTitle : SelectAllTitle);
}

void TaskReturnViewController::selectAll(QObject *)
{
    setSelectAll(!m_selectAll);
    m_model->setSelectArr(QList<int>(m_model->rowCount(), m_selectAll ? 1 : 0));
}

void TaskReturnViewController::selectTask(int tag)
{
    QList<int> flags = m_model->selectArr();
    if (tag < 0 || tag >= flags.size())
        return;
    flags[tag] = flags.at(tag) == 0 ? 1 : 0;
    m_model->setSelectArr(flags);
}

void TaskReturnViewController::deleteReturnTask(QObject *)
{
    QStringList ids;
    const QList<int> flags = m_model->selectArr();
    for (int row = 0; row < flags.size(); ++row)
        if (flags.at(row) == 1)
            ids << TaskInfo::text(m_model->row(row), QStringLiteral("id"));
    // With nothing checked the back end deletes nothing and says so: no need to ask.
    if (ids.isEmpty()) {
        sendDelete(ids);
        return;
    }
    // The back end cannot bring a deleted work order back: ask first.
    auto *alert = new AlertView(QStringLiteral("提示"), deleteQuestion(), QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, ids](int index) {
        if (index == 1)
            sendDelete(ids);
    });
    alert->show();
}

void TaskReturnViewController::sendDelete(const QStringList &ids)
{
    Log::system(ids.join(QLatin1Char(',')));

    ScreenRequest request;
    // Nothing checked goes too: the back end says what it makes of it.
    request.path = TaskActions::deleteTasks(TaskActions::Own::signedIn(), ids);
    request.overlayText = QStringLiteral("正在删除");
    request.successLogPrefix = QStringLiteral("yes");
    TaskScreens::showRefusals(request, this, m_waitHud);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // The delete's text is the one to read: the list comes again under it without a word.
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        getReturnList(Listing::Quiet);
    };
    sendScreenRequest(this, m_waitHud, request);
}

QRect TaskReturnViewController::selectBtnRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    return TaskReturnTableViewCell::selectBtnFrame().translated(m_tableView->visualRect(m_model->index(row)).topLeft());
}

QRect TaskReturnViewController::doBtnRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    return TaskReturnTableViewCell::doBtnFrame().translated(m_tableView->visualRect(m_model->index(row)).topLeft());
}

void TaskReturnViewController::rowTapped(int row, const QPoint &inRow)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (TaskReturnTableViewCell::selectBtnFrame().contains(inRow)) {
        selectTask(row);
        return;
    }
    if (TaskReturnTableViewCell::doBtnFrame().contains(inRow)) {
        // A row in neither returned state shows no button there.
        if (!TaskReturnTableViewCell::doBtnTitle(TaskInfo::state(m_model->row(row))).isEmpty())
            doTask(row + DoBtnTagBase);
        return;
    }
    openDetail(row);
}

void TaskReturnViewController::openDetail(int row)
{
    m_selectTaskDic = m_model->row(row);
    auto *detail = qobject_cast<MyTaskDetailViewController *>(
        Storyboard::instantiate(QStringLiteral("MyTask"), QStringLiteral("taskDetail")));
    if (!detail)
        return;
    detail->setTaskInfoDic(m_selectTaskDic);
    detail->setIsBackTask(true);
    navigationController()->pushViewController(detail, true);
}

void TaskReturnViewController::doTask(int tag)
{
    getTaskDetail(tag - DoBtnTagBase);
}

void TaskReturnViewController::getTaskDetail(int row)
{
    if (m_detailPending || row < 0 || row >= m_model->rowCount())
        return;
    m_detailPending = true;
    const QVariantMap tapped = m_model->row(row);
    const TaskActions::Own own = TaskActions::Own::signedIn();
    ScreenRequest request;
    request.path = TaskActions::detail(own.userId, TaskInfo::text(tapped, QStringLiteral("id")), own);
    request.overlayText = QStringLiteral("加载中");
    request.successLogPrefix = QStringLiteral("YES");
    TaskScreens::showRefusals(request, this, m_waitHud, QStringLiteral("statusinfo"));
    request.onFinished = [this] {
        m_detailPending = false;
    };
    request.onSuccess = [this, tapped](const AnswerEnvelope &answer) {
        const QVariantMap record = answer.firstRecord();
        if (record.isEmpty()) {
            showOverlayText(m_waitHud, TaskScreens::noDetailText(), AnswerDelay);
            return;
        }
        m_taskDetailDict = record;
        openPerform(record, tapped);
        showOverlayText(m_waitHud, answer.statusInfo(QStringLiteral("statusinfo")), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskReturnViewController::openPerform(const QVariantMap &detail, const QVariantMap &row)
{
    // The perform screen lies in the work orders' storyboard; where it is not there yet the
    // registry says so and nothing opens.
    ViewController *perform = Storyboard::instantiate(QStringLiteral("MyTask"), QStringLiteral("doTask"));
    if (!perform)
        return;
    // The state read as a number, handed over as its digits ("8", whatever form the row had).
    const bool handedOver = HandOver::set(perform, "taskDetailDic", detail)
        && HandOver::set(perform, "taskState", QString::number(TaskInfo::state(row)))
        && HandOver::set(perform, "isBackTask", true);
    if (!handedOver) {
        // A perform screen without its work order would act on nothing.
        perform->deleteLater();
        return;
    }
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(perform, true);
}
