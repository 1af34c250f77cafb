#include "TaskReturnViewController.h"

#include "AnswerEnvelope.h"
#include "HandOver.h"
#include "Log.h"
#include "MyTaskDetailViewController.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "Storyboard.h"
#include "TaskActions.h"
#include "TaskInfo.h"
#include "TaskReturnListModel.h"
#include "TaskReturnRowPainter.h"
#include "TaskScreens.h"
#include "Theme.h"
#include "TickedListBar.h"
#include "TouchScrollArea.h"

#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {

using ScreenAnswers::AnswerDelay;
constexpr int DoBtnTagBase = 100;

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

QPushButton *TaskReturnViewController::selectAllBtn() const
{
    return m_bar ? m_bar->selectAllBtn() : nullptr;
}

QPushButton *TaskReturnViewController::deleteBtn() const
{
    return m_bar ? m_bar->deleteBtn() : nullptr;
}

bool TaskReturnViewController::isSelectAll() const
{
    return m_bar && m_bar->isSelectAll();
}

void TaskReturnViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_waitHud = new ProgressHud(this);

    m_bar = new TickedListBar(
        this, [this](bool all) { m_model->setSelectArr(QList<int>(m_model->rowCount(), all ? 1 : 0)); },
        [this] { deleteReturnTask(m_bar->deleteBtn()); });

    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    m_tableView = new RowTable(content, TaskReturnRowPainter::RowHeight);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // A tapped row opens or checks something; it does not stay highlighted.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_model = new TaskReturnListModel(this);
    m_tableView->setModel(m_model);
    connect(m_model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) {
        // No row is checked any more, so the next press checks them all.
        if (result.succeeded())
            m_bar->setSelectAll(false);
    });
    m_tableView->setRowPainter(new TaskReturnRowPainter(m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TaskReturnViewController::rowTapped);
    m_backScrollView->setWidget(content);
    layoutViews();
}

void TaskReturnViewController::layoutViews()
{
    if (!m_backScrollView)
        return;
    // The columns spread over the screen's width; a screen narrower than a tablet's scrolls them
    // sideways.
    m_backScrollView->setGeometry(rect());
    const int width = qMax(TaskReturnRowPainter::LayoutWidth * 3 / 4, m_backScrollView->maximumViewportSize().width());
    m_backScrollView->widget()->resize(width, m_backScrollView->height());
    m_tableView->setGeometry(0, 0, width, m_backScrollView->height());
}

void TaskReturnViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void TaskReturnViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Also back from the perform screen or the detail: what was done there shows, without a word
    // of the list's own after the outcome that screen has said.
    getReturnList(m_appeared ? Listing::Quiet : Listing::Announced);
    m_appeared = true;
}

void TaskReturnViewController::getReturnList(Listing listing)
{
    RemoteCall::Request request;
    request.path = TaskActions::returnedList(TaskActions::Own::signedIn());
    request.successLogPrefix = QStringLiteral("yes");
    ScreenAnswers::ListOverlay overlay;
    if (listing == Listing::Announced)
        overlay.loadingText = QStringLiteral("正在加载");
    overlay.showsSuccessText = listing == Listing::Announced;
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request), overlay);
}

void TaskReturnViewController::selectAll(QObject *)
{
    m_bar->toggleSelectAll();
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
    m_bar->confirmDeletion(deleteQuestion(), [this, ids] { sendDelete(ids); });
}

void TaskReturnViewController::sendDelete(const QStringList &ids)
{
    Log::system(ids.join(QLatin1Char(',')));

    ScreenRequest request;
    // Nothing checked goes too: the back end says what it makes of it.
    request.path = TaskActions::deleteTasks(TaskActions::Own::signedIn(), ids);
    request.overlayText = QStringLiteral("正在删除");
    request.successLogPrefix = QStringLiteral("yes");
    ScreenAnswers::showRefusals(request);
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
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    return TaskReturnRowPainter::selectBtnFrame(rowRect.width()).translated(rowRect.topLeft());
}

QRect TaskReturnViewController::doBtnRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    return TaskReturnRowPainter::doBtnFrame(rowRect.width()).translated(rowRect.topLeft());
}

void TaskReturnViewController::rowTapped(int row, const QPoint &inRow)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int rowWidth = m_tableView->viewport()->width();
    if (TaskReturnRowPainter::selectBtnFrame(rowWidth).contains(inRow)) {
        selectTask(row);
        return;
    }
    if (TaskReturnRowPainter::doBtnFrame(rowWidth).contains(inRow)) {
        // A row in neither returned state shows no button there.
        if (!TaskReturnRowPainter::doBtnTitle(TaskInfo::state(m_model->row(row))).isEmpty())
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
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QVariantMap tapped = m_model->row(row);
    const TaskActions::Own own = TaskActions::Own::signedIn();
    ScreenRequest request;
    request.path = TaskActions::detail(own.userId, TaskInfo::text(tapped, QStringLiteral("id")), own);
    request.overlayText = QStringLiteral("加载中");
    request.successLogPrefix = QStringLiteral("YES");
    request.oneAtATime = &m_detail;
    ScreenAnswers::showRefusals(request, QStringLiteral("statusinfo"));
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
