/*
 * Shows the signed-in user's work orders one state at a time. viewDidLoad builds a segmented
 * header, a blue line and a sideways-scrolling table backed by MyTaskListModel, then asks for the
 * to-do list. Every query goes through ScreenAnswers::refreshList with the wait HUD. The model
 * picks which rows to show through the callback given to sortByState, and its finished signal
 * reaches listAnswered. A segment change queries again, and so does a reappearance on the to-do or
 * in-progress segment. A tapped row or the map button opens the next screen, and prepareForSegue
 * hands that screen its data.
 */
#include "MyTaskViewController.h"

#include "BarButton.h"
#include "MyTaskDetailViewController.h"
#include "MyTaskListModel.h"
#include "MyTaskRowPainter.h"
#include "ProgressHud.h"
#include "RowTable.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "SegmentedControl.h"
#include "TabletLayout.h"
#include "TaskActions.h"
#include "TaskMapViewController.h"
#include "Theme.h"
#include "TouchScrollArea.h"

#include <QPushButton>
#include <QScrollArea>

namespace {

// Narrower than this, the list scrolls sideways rather than squeezing its seven columns.
constexpr int NarrowestTable = 600;

} // namespace

MyTaskViewController::MyTaskViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MyTaskViewController"));
    setTitle(QStringLiteral("我的工单"));
}

int MyTaskViewController::stateForSegment(int index)
{
    // Any other index, including -1 when no segment is selected, asks for all work orders.
    switch (index) {
    case 0:
        return int(TaskInfo::TaskStateCode::Todo);
    case 1:
        return int(TaskInfo::TaskStateCode::Doing);
    case 2:
        return int(TaskInfo::TaskStateCode::Done);
    default:
        return int(TaskInfo::TaskStateCode::All);
    }
}

QVariantList MyTaskViewController::tableListArr() const
{
    // Before buildLayout has made the model, every list getter returns an empty list.
    return m_model ? m_model->rows() : QVariantList();
}

QVariantList MyTaskViewController::allTaskArr() const
{
    return m_model ? m_model->byState().all : QVariantList();
}

QVariantList MyTaskViewController::waitTaskArr() const
{
    return m_model ? m_model->byState().todo : QVariantList();
}

QVariantList MyTaskViewController::doingTaskArr() const
{
    return m_model ? m_model->byState().doing : QVariantList();
}

QVariantList MyTaskViewController::doneTaskArr() const
{
    return m_model ? m_model->byState().done : QVariantList();
}

void MyTaskViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);

    QPushButton *mapButton = BarButton::item(QStringLiteral("mapButton"), QStringLiteral("地图"));
    // The button is captured so that it reaches performSegue as the sender.
    connect(mapButton, &QPushButton::clicked, this, [this, mapButton] { taskMapViewController(mapButton); });
    setRightBarButtons({mapButton});

    buildLayout();
    // The HUD must exist before the first query, because refreshList shows progress on it.
    m_waitHud = new ProgressHud(this);
    getMyTask(int(TaskInfo::TaskStateCode::Todo));
}

void MyTaskViewController::buildLayout()
{
    m_headScrollView = new TouchScrollArea(this, QStringLiteral("headScrollView"));
    m_headContent = new QWidget;
    m_segmented = new SegmentedControl(
        {TaskInfo::stateName(TaskInfo::TaskStateCode::Todo), TaskInfo::stateName(TaskInfo::TaskStateCode::Doing),
         TaskInfo::stateName(TaskInfo::TaskStateCode::Done), TaskInfo::stateName(TaskInfo::TaskStateCode::All)},
        m_headContent);
    m_segmented->setObjectName(QStringLiteral("segmented"));
    // m_segmented is passed as the sender so that the check in controlPressed lets the change
    // through.
    connect(m_segmented, &SegmentedControl::valueChanged, this, [this] { controlPressed(m_segmented); });
    m_headScrollView->setWidget(m_headContent);

    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("line"));
    ScreenLook::fill(m_line, Theme::ActionBlue);

    m_listScrollView = new TouchScrollArea(this, QStringLiteral("listScrollView"));
    auto *listContent = new QWidget;
    m_tableView = new RowTable(listContent);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_model = new MyTaskListModel(this);
    // An answer shows the rows of the segment selected when it comes; one outside the four leaves
    // the rows as they are.
    m_model->sortByState([this]() -> std::optional<TaskInfo::TaskStateCode> {
        const int segment = m_segmented->selectedSegmentIndex();
        // Returning nullopt leaves the current rows in place, as the comment above says.
        if (segment < 0 || segment > 3)
            return std::nullopt;
        return TaskInfo::TaskStateCode(stateForSegment(segment));
    });
    m_tableView->setModel(m_model);
    connect(m_model, &RemoteListModel::finished, this, &MyTaskViewController::listAnswered);
    m_tableView->setRowPainter(new MyTaskRowPainter(m_tableView));
    connect(m_tableView, &QListView::clicked, this, [this](const QModelIndex &index) { rowTapped(index.row()); });
    m_listScrollView->setWidget(listContent);
    layoutViews();
}

void MyTaskViewController::layoutViews()
{
    // A resize can arrive before viewDidLoad has built the views, so layout waits for them.
    if (!m_headScrollView)
        return;
    using TabletLayout::placedY;
    const int w = width();
    const int h = TabletLayout::layoutHeight(height());
    m_headScrollView->setGeometry(0, placedY(66), w, 50);
    // A 320-wide screen gets a 400-wide header, so the segmented control is 390 wide and the
    // header scrolls sideways instead of squeezing the four segments.
    const int headWidth = w == 320 ? 400 : w;
    m_headContent->resize(headWidth, 50);
    m_segmented->setGeometry(5, 5, headWidth - 10, 35);
    m_line->setGeometry(0, placedY(116), w, 2);
    m_listScrollView->setGeometry(0, placedY(118), w, h - 118);
    const int listHeight = m_listScrollView->height();
    // The columns spread over the screen's width, off its edge.
    const int tableWidth = qMax(w, NarrowestTable);
    m_listScrollView->widget()->resize(tableWidth, listHeight);
    m_tableView->setGeometry(0, 0, tableWidth, listHeight);
}

void MyTaskViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void MyTaskViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The to-do and in-progress lists change with what happens elsewhere (a forward, a return,
    // work done on site); done and all are asked only when chosen.
    const int segment = m_segmented->selectedSegmentIndex();
    // Back from a screen above, the list asks again because of what was done there, whose outcome
    // that screen has said: a success adds no word of the list's own.
    const bool back = m_appeared;
    // The flag is read before it is set. The first appearance, straight after viewDidLoad,
    // therefore counts as not coming back.
    m_appeared = true;
    if (segment == 0 || segment == 1)
        getMyTask(stateForSegment(segment), back);
}

void MyTaskViewController::controlPressed(QObject *sender)
{
    // Signals from any other sender are ignored.
    if (sender != m_segmented)
        return;
    getMyTask(stateForSegment(m_segmented->selectedSegmentIndex()));
}

void MyTaskViewController::getMyTask(int state)
{
    // The public slot is never quiet, so a success always shows its text.
    getMyTask(state, false);
}

void MyTaskViewController::getMyTask(int state, bool quiet)
{
    ScreenAnswers::refreshList(m_model, m_waitHud, MyTaskListModel::myTasks(TaskInfo::TaskStateCode(state)),
                               {.loadingText = QStringLiteral("正在查询"), .showsSuccessText = !quiet});
}

// Only a refused answer empties the list. Any other failure leaves the rows that were already
// there.
void MyTaskViewController::listAnswered(const RemoteCall::Result &result)
{
    // The model has sorted a success by state and shows the selected segment's rows.
    if (result.outcome == RemoteCall::Refused)
        m_model->setRows({});
}

void MyTaskViewController::taskListReceived(const AnswerEnvelope &answer)
{
    // The answer is taken without any query: its rows are read, sorted by state and given to the
    // model directly.
    m_model->takeSorted(MyTaskListModel::sortedByState(MyTaskListModel::rowsAsSent(answer)));
}

void MyTaskViewController::rowTapped(int row)
{
    const QVariantList rows = tableListArr();
    // The index is checked against the rows on screen, which a newer answer may have replaced.
    if (row < 0 || row >= rows.size())
        return;
    // The record is kept for prepareForSegue, which runs during performSegue.
    m_selectTaskDic = rows.at(row).toMap();
    performSegue(QStringLiteral("MyTaskDetail"), nullptr);
}

void MyTaskViewController::taskMapViewController(QObject *sender)
{
    // The map shows the work orders still to do.
    if (m_segmented->selectedSegmentIndex() == 0)
        performSegue(QStringLiteral("mapSegue"), sender);
}

void MyTaskViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    if (segue.identifier() == QLatin1String("MyTaskDetail")) {
        if (auto *detail = qobject_cast<MyTaskDetailViewController *>(segue.destinationViewController())) {
            detail->setTaskInfoDic(m_selectTaskDic);
            // This list is not the returned work orders, so the detail screen is always told
            // false.
            detail->setIsBackTask(false);
        }
    } else if (segue.identifier() == QLatin1String("mapSegue")) {
        if (auto *map = qobject_cast<TaskMapViewController *>(segue.destinationViewController()))
            map->setTaskList(tableListArr());
    }
}
