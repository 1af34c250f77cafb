#include "TaskSearchViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "ExitToLogin.h"
#include "Image.h"
#include "MyTaskTableViewCell.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "TaskActions.h"
#include "TaskDetailViewController.h"
#include "TaskInfo.h"
#include "TaskRowLook.h"
#include "TaskScreens.h"
#include "TaskTableView.h"
#include "TaskTableViewCell.h"
#include "Theme.h"

#include <QDate>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

#include <functional>

namespace {

using TaskScreens::AnswerDelay;
using TaskScreens::FailureDelay;
constexpr double NumberRefusedDelay = 1.0;

const QString DateFormat = QStringLiteral("yyyy/MM/dd");
const QString AllTitle = QStringLiteral("全部");

// The dimmed control behind an open date picker: a touch on it takes the picker's date.
class DateBackdrop : public QWidget
{
public:
    DateBackdrop(QWidget *parent, std::function<void()> touched) : QWidget(parent), m_touched(std::move(touched))
    {
        setObjectName(QStringLiteral("backgroundView"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_touched)
            m_touched();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor grey = Theme::BorderGrey;
        grey.setAlphaF(0.5);
        painter.fillRect(rect(), grey);
    }

private:
    std::function<void()> m_touched;
};

struct Choice
{
    QString title;
    int code;
};

QList<Choice> taskStatusChoices()
{
    using TaskInfo::TaskStateCode;
    QList<Choice> out;
    for (TaskStateCode state : {TaskStateCode::Todo, TaskStateCode::Doing, TaskStateCode::Done, TaskStateCode::All})
        out.append({TaskInfo::stateName(state), int(state)});
    return out;
}

QList<Choice> perStatusChoices()
{
    using TaskInfo::PersonScope;
    return {{AllTitle, int(PersonScope::Everybody)},
            {QStringLiteral("本人"), int(PersonScope::Own)},
            {QStringLiteral("其他人"), int(PersonScope::Others)}};
}

QStringList titles(const QList<Choice> &choices)
{
    QStringList out;
    for (const Choice &choice : choices)
        out << choice.title;
    return out;
}

// The code of a title; an unknown title (none the lists offer) sends the first choice's.
int codeOf(const QList<Choice> &choices, const QString &title)
{
    for (const Choice &choice : choices)
        if (choice.title == title)
            return choice.code;
    return choices.first().code;
}

DIYSelectField *selectField(int tag, const QString &name, const QString &image, DIYSelectFieldDelegate *delegate)
{
    auto *field = new DIYSelectField;
    field->setObjectName(name);
    field->setTag(tag);
    field->setImage(Image::named(image));
    field->setDelegate(delegate);
    field->setAutoFillBackground(true);
    QPalette p = field->palette();
    p.setColor(QPalette::Window, Qt::white);
    field->setPalette(p);
    return field;
}

// A field's caption in light grey at its right, before the arrow: the box's rows carry no labels
// of their own, and two of them start on "全部".
void addCaption(QWidget *field, const QString &caption)
{
    auto *label = new QLabel(caption, field);
    label->setObjectName(QStringLiteral("caption"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TaskScreens::setTextLook(label, QColor(150, 150, 150), 15);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int right = field->width() - DIYSelectField::ImageSize - DIYSelectField::ImageMargin - 10;
    label->setGeometry(right - 120, 0, 120, field->height());
    label->show();
}

} // namespace

TaskSearchViewController::TaskSearchViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TaskSearchViewController"));
    setTitle(QStringLiteral("工单查询"));
}

QStringList TaskSearchViewController::taskStatusNameArr()
{
    return titles(taskStatusChoices());
}

QString TaskSearchViewController::taskStatusCode(const QString &title)
{
    return QString::number(codeOf(taskStatusChoices(), title));
}

QStringList TaskSearchViewController::perStatusNameArr()
{
    return titles(perStatusChoices());
}

QString TaskSearchViewController::perStatusCode(const QString &title)
{
    return QString::number(codeOf(perStatusChoices(), title));
}

bool TaskSearchViewController::isTaskNoAccepted(const QString &taskNo)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{9,15}")));
    return taskNo.isEmpty() || pattern.match(taskNo).hasMatch();
}

QVariantList TaskSearchViewController::taskListArr() const
{
    return m_model ? m_model->rows() : QVariantList();
}

QVariantMap TaskSearchViewController::rowAt(int row) const
{
    return m_model ? m_model->row(row) : QVariantMap();
}

void TaskSearchViewController::viewDidLoad()
{
    TaskScreens::fill(this, Theme::ScreenBackground);
    m_isReflash = 1;
    QPushButton *searchButton = BarButton::item(QStringLiteral("rightTopSearchBtn"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, [this, searchButton] { rightTopSearchBtn(searchButton); });
    setRightBarButtons({searchButton});
    getGroupList();
    bulidView();
    m_waitHud = new ProgressHud(this);
}

void TaskSearchViewController::bulidView()
{
    m_backScrollView = TaskScreens::touchScrollArea(this, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    auto *table = new TaskTableView({{QStringLiteral("工单编号"), 20, 100},
                                     {QStringLiteral("工单类型"), 160, 100},
                                     {QStringLiteral("协议名称"), 295, 100},
                                     {QStringLiteral("状态"), 410, 90},
                                     {QStringLiteral("派工时间"), 500, 100},
                                     {QStringLiteral("客户经理"), 605, 100},
                                     {QStringLiteral("操作"), 720, 80}},
                                    content);
    // Laid out for 800 points, fitted to the screen's width: a sideways drag would not reach
    // a column beyond the edge.
    table->setLayoutWidth(TaskTableViewCell::LayoutWidth);
    m_tableView = table;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_model = new MyTaskListModel(this);
    m_tableView->setModel(m_model);
    m_cell = new TaskTableViewCell(m_tableView);
    m_tableView->setItemDelegate(m_cell);
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TaskSearchViewController::rowTapped);
    m_backScrollView->setWidget(content);
    layoutViews();

    const QString today = QDate::currentDate().toString(DateFormat);
    m_startTimeSelectField
        = selectField(StartTimeTag, QStringLiteral("startTimeSelectField"), QStringLiteral("date.png"), this);
    m_startTimeSelectField->setTitle(today);
    m_endTimeSelectField
        = selectField(EndTimeTag, QStringLiteral("endTimeSelectField"), QStringLiteral("date.png"), this);
    m_endTimeSelectField->setTitle(today);

    m_taskIdTextField = new DIYTextField;
    m_taskIdTextField->setObjectName(QStringLiteral("taskIdTextField"));
    m_taskIdTextField->setPlaceholderText(QStringLiteral("工单编号"));
    QPalette white = m_taskIdTextField->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_taskIdTextField->setPalette(white);

    m_groupSelectField = selectField(GroupTag, QStringLiteral("groupSelectField"), QStringLiteral("down_dark0"), this);
    m_taskStatusSelectField
        = selectField(TaskStatusTag, QStringLiteral("taskStatusSelectField"), QStringLiteral("down_dark0"), this);
    m_taskStatusSelectField->setTitle(taskStatusNameArr().first());
    m_perStatusSelectField
        = selectField(PerStatusTag, QStringLiteral("perStatusSelectField"), QStringLiteral("down_dark0"), this);
    m_perStatusSelectField->setTitle(AllTitle);

    m_msgBox = new DIYMessageGetBox(rect(), SearchRows, this);
    m_msgBox->setObjectName(QStringLiteral("msgBox"));
    m_msgBox->addDIYSelectFieldWithField(m_startTimeSelectField, 1);
    m_msgBox->addDIYSelectFieldWithField(m_endTimeSelectField, 2);
    m_msgBox->addTextFieldWithField(m_taskIdTextField, 3);
    m_msgBox->addDIYSelectFieldWithField(m_groupSelectField, 4);
    m_msgBox->addDIYSelectFieldWithField(m_taskStatusSelectField, 5);
    m_msgBox->addDIYSelectFieldWithField(m_perStatusSelectField, 6);
    addCaption(m_startTimeSelectField, QStringLiteral("开始日期"));
    addCaption(m_endTimeSelectField, QStringLiteral("结束日期"));
    addCaption(m_groupSelectField, QStringLiteral("分组"));
    addCaption(m_taskStatusSelectField, QStringLiteral("状态"));
    addCaption(m_perStatusSelectField, QStringLiteral("办理人"));
    m_msgBox->setDelegate(this);
    m_msgBox->BoxShow();
}

void TaskSearchViewController::layoutViews()
{
    if (!m_backScrollView)
        return;
    m_backScrollView->setGeometry(rect());
    // As tall as the tablet's table, which ends 4 points above the bottom of the view.
    const int tableHeight = TaskScreens::layoutHeight(height()) - 68;
    m_backScrollView->widget()->resize(width(), tableHeight);
    m_tableView->setGeometry(0, 0, width(), tableHeight);
}

void TaskSearchViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
}

void TaskSearchViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_msgBox)
        m_msgBox->addNotification();
    // Back from the detail (or any screen above): what was received or changed there shows.
    if (m_isReflash == 0)
        reflashList(QStringLiteral("正在刷新列表"));
}

void TaskSearchViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    m_isReflash = 0;
    // A keyboard of the screen above must not move a box nobody sees; it follows again on return.
    if (m_msgBox)
        m_msgBox->removeNotification();
}

void TaskSearchViewController::rightTopSearchBtn(QObject *)
{
    if (!m_msgBox)
        return;
    if (m_msgBox->isHidden())
        m_msgBox->BoxShow();
    else
        m_msgBox->BoxHidden();
}

void TaskSearchViewController::getGroupList()
{
    const TaskActions::Own own = TaskActions::Own::signedIn();
    m_myUserId = own.userId;
    ScreenRequest request;
    request.path = TaskActions::groups(own);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        groupListReceived(answer);
    };
    // Without a group list the group field stays untitled and the search asks every group.
    request.onOtherStatus = [](const AnswerEnvelope &) {
    };
    request.onFailure = [](const QString &) {
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskSearchViewController::groupListReceived(const AnswerEnvelope &answer)
{
    m_groupListArr = answer.list(QStringLiteral("groupList")).toVariantList();
    m_groupNameArr = QStringList {AllTitle};
    m_groupDic.clear();
    m_groupDic.insert(AllTitle, QString());
    for (const QVariant &group : std::as_const(m_groupListArr)) {
        const QVariantMap record = group.toMap();
        const QString name = TaskInfo::text(record, QStringLiteral("groupName"));
        m_groupNameArr << name;
        m_groupDic.insert(name, TaskInfo::text(record, QStringLiteral("groupId")));
    }
    m_groupsLoaded = true;
    m_groupSelectField->setTitle(AllTitle);
    if (m_groupSelectView)
        m_groupSelectView->ReloadWithDate(m_groupNameArr);
}

void TaskSearchViewController::selectedDIYSelectField(DIYSelectField *field)
{
    if (!field)
        return;
    switch (field->tag()) {
    case StartTimeTag:
    case EndTimeTag:
        openDatePicker(field->tag());
        return;
    case GroupTag:
        // The group list did not come at load: ask again, the list fills when it arrives.
        if (!m_groupsLoaded)
            getGroupList();
        m_groupSelectView
            = openList(m_groupSelectView, m_groupNameArr, GroupListTag, QStringLiteral("groupSelectView"));
        break;
    case TaskStatusTag:
        m_taskStatusSelectView = openList(m_taskStatusSelectView, taskStatusNameArr(), TaskStatusListTag,
                                          QStringLiteral("taskStatusSelectView"));
        break;
    case PerStatusTag:
        m_perStatusSelectView = openList(m_perStatusSelectView, perStatusNameArr(), PerStatusListTag,
                                         QStringLiteral("perStatusSelectView"));
        break;
    default:
        return;
    }
    field->setImage(Image::named(QStringLiteral("down_dark1")));
}

::DIYSelectView *TaskSearchViewController::openList(::DIYSelectView *list, const QStringList &names, int tag,
                                                    const QString &name)
{
    if (list) {
        list->show();
        return list;
    }
    list = new ::DIYSelectView(names, size(), this);
    list->setObjectName(name);
    list->setTag(tag);
    list->setDelegate(this);
    list->show();
    return list;
}

void TaskSearchViewController::openDatePicker(int tag)
{
    const bool start = tag == StartTimeTag;
    DIYSelectField *field = start ? m_startTimeSelectField : m_endTimeSelectField;
    QPointer<DatePicker> &picker = start ? m_startDatePicker : m_endDatePicker;
    if (m_backgroundView)
        m_backgroundView->deleteLater();
    if (picker)
        picker->deleteLater();

    auto *backdrop = new DateBackdrop(this, [this, start] {
        if (start)
            startDateDidSelected();
        else
            endDateDidSelected();
    });
    backdrop->setGeometry(rect());
    backdrop->show();
    backdrop->raise();
    m_backgroundView = backdrop;

    picker = new DatePicker(this);
    picker->setObjectName(start ? QStringLiteral("startDatePicker") : QStringLiteral("endDatePicker"));
    picker->setTag(start ? StartDatePickerTag : EndDatePickerTag);
    picker->setBackgroundColor(Qt::white);
    picker->setBorder(Theme::BorderGrey, 0.5);
    // The wheels start on the date the field shows: closing the picker untouched keeps it.
    const QDate shown = QDate::fromString(field->title(), DateFormat);
    if (shown.isValid())
        picker->setDate(QDateTime(shown, picker->date().time()));
    picker->move(rect().center() - picker->rect().center());
    picker->show();
    picker->raise();
}

void TaskSearchViewController::startDateDidSelected()
{
    dateChosen(m_startDatePicker, m_startTimeSelectField);
}

void TaskSearchViewController::endDateDidSelected()
{
    dateChosen(m_endDatePicker, m_endTimeSelectField);
}

void TaskSearchViewController::dateChosen(DatePicker *picker, DIYSelectField *field)
{
    if (picker) {
        field->setTitle(picker->date().date().toString(DateFormat));
        picker->hide();
    }
    if (m_backgroundView) {
        m_backgroundView->hide();
        m_backgroundView->deleteLater();
        m_backgroundView = nullptr;
    }
}

void TaskSearchViewController::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    if (!selectView || !indexPath.isValid())
        return;
    DIYSelectField *field = nullptr;
    QStringList names;
    switch (selectView->tag()) {
    case GroupListTag:
        field = m_groupSelectField;
        names = m_groupNameArr;
        break;
    case TaskStatusListTag:
        field = m_taskStatusSelectField;
        names = taskStatusNameArr();
        break;
    case PerStatusListTag:
        field = m_perStatusSelectField;
        names = perStatusNameArr();
        break;
    default:
        return;
    }
    if (indexPath.row < 0 || indexPath.row >= names.size())
        return;
    field->setTitle(names.at(indexPath.row));
    field->setImage(Image::named(QStringLiteral("down_dark0")));
}

void TaskSearchViewController::OnlyReturn()
{
    for (DIYSelectField *field : {m_groupSelectField, m_taskStatusSelectField, m_perStatusSelectField})
        field->setImage(Image::named(QStringLiteral("down_dark0")));
}

void TaskSearchViewController::ClickBtnEvent()
{
    TaskActions::Search search;
    // No group list yet: no group is chosen, and the search asks every group, as "全部" does.
    search.groupId = m_groupDic.value(m_groupSelectField->title());
    search.taskNo = m_taskIdTextField->text();
    search.startTime = m_startTimeSelectField->title();
    search.endTime = m_endTimeSelectField->title();
    search.state = TaskInfo::TaskStateCode(taskStatusCode(m_taskStatusSelectField->title()).toInt());
    search.scope = TaskInfo::PersonScope(perStatusCode(m_perStatusSelectField->title()).toInt());

    if (!isTaskNoAccepted(search.taskNo)) {
        showOverlayText(m_waitHud, QStringLiteral("工单编号只能包含英文和数字"), NumberRefusedDelay);
        return;
    }

    const quint64 serial = ++m_listSerial;
    ScreenRequest request;
    request.path = TaskActions::searchList(TaskActions::Own::signedIn(), search);
    request.overlayText = QStringLiteral("正在查询");
    // The expired sign-in also shows the back end's text.
    request.handlesExpired = false;
    request.onSuccess = [this, serial, path = request.path](const AnswerEnvelope &answer) {
        if (serial != m_listSerial)
            return;
        taskListReceived(answer);
        m_searchInfoUrl = path;
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        m_msgBox->BoxHidden();
    };
    request.onOtherStatus = [this, serial](const AnswerEnvelope &answer) {
        if (answer.expired())
            ::exitToLogin(this);
        else if (serial != m_listSerial)
            return;
        // Refused: the rows and the last search stay; the box keeps what was typed.
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        m_msgBox->BoxHidden();
    };
    request.onFailure = [this, serial](const QString &) {
        if (serial != m_listSerial)
            return;
        // The box stays open to try again.
        showOverlayText(m_waitHud, QStringLiteral("请求出错"), FailureDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskSearchViewController::taskListReceived(const AnswerEnvelope &answer)
{
    m_cell->setMyUserId(m_myUserId);
    m_model->setRows(TaskScreens::listRows(answer));
}

void TaskSearchViewController::reflashList(const QString &overlayText, Refresh refresh)
{
    // Nothing found yet: there is no search to repeat.
    if (m_searchInfoUrl.isEmpty())
        return;
    const quint64 serial = ++m_listSerial;
    ScreenRequest request;
    request.path = m_searchInfoUrl;
    request.overlayText = overlayText;
    request.onSuccess = [this, serial, refresh](const AnswerEnvelope &answer) {
        if (serial != m_listSerial)
            return;
        taskListReceived(answer);
        if (refresh == Refresh::Announced)
            showOverlayText(m_waitHud, QStringLiteral("列表刷新成功"), AnswerDelay);
    };
    request.onOtherStatus = [this, serial](const AnswerEnvelope &) {
        if (serial != m_listSerial)
            return;
        showOverlayText(m_waitHud, QStringLiteral("列表刷新失败"), AnswerDelay);
    };
    request.onFailure = [this, serial](const QString &) {
        if (serial != m_listSerial)
            return;
        showOverlayText(m_waitHud, QStringLiteral("请求出错"), FailureDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

QRect TaskSearchViewController::operateBtnRect(int row) const
{
    if (!m_tableView || !m_model || row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    return TaskTableViewCell::operateBtnFrame(rowRect.width()).translated(rowRect.topLeft());
}

void TaskSearchViewController::rowTapped(int row, const QPoint &inRow)
{
    const QVariantMap tapped = rowAt(row);
    if (tapped.isEmpty())
        return;
    const int rowWidth = m_tableView->visualRect(m_model->index(row)).width();
    if (TaskTableViewCell::operateBtnFrame(rowWidth).contains(inRow)) {
        // A grey button does nothing, and is no tap on the row either.
        if (TaskTableViewCell::isReceivable(tapped, m_myUserId))
            getTask(row + 1);
        return;
    }
    m_selectRow = row;
    performSegue(QStringLiteral("TaskDetail"), nullptr);
}

void TaskSearchViewController::getTask(int tag)
{
    const QVariantMap row = rowAt(tag - 1);
    if (row.isEmpty() || !TaskTableViewCell::isReceivable(row, m_myUserId) || m_receivePending)
        return;
    m_receivePending = true;
    ScreenRequest request;
    request.path = TaskActions::receive(TaskActions::Own::signedIn(), row);
    request.overlayText = QStringLiteral("工单领取中");
    request.successLogPrefix = QStringLiteral("yes");
    TaskScreens::showRefusals(request, this, m_waitHud);
    request.onFinished = [this] {
        m_receivePending = false;
    };
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        // The receive's own text is what the user waits for: the rows change under it without
        // a word, unless the refresh goes wrong.
        reflashList(QString(), Refresh::Quiet);
    };
    sendScreenRequest(this, m_waitHud, request);
    if (m_waitHud)
        m_waitHud->setLabelText(QStringLiteral("正在重新获取列表"));
}

void TaskSearchViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    auto *detail = qobject_cast<TaskDetailViewController *>(segue.destinationViewController());
    if (!detail)
        return;
    const QVariantMap row = rowAt(m_selectRow);
    detail->setTaskInfoDic(row);
    detail->setIsTaskAccessable(TaskTableViewCell::isReceivable(row, m_myUserId));
}
