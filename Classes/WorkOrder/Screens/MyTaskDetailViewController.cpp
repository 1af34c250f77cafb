/*
 * Drives the work order detail screen: a scroll area of caption and value rows filled from a
 * detail request, call buttons on three rows, and a button row chosen by the state handed in.
 * viewDidLoad builds the view, then requests the detail; fillFields stores the record, shows the
 * change history and enables the buttons. A to-do order can be executed through a confirmed segue,
 * forwarded to a searched colleague or returned; forward and return both go through a box on an
 * overlay layer, and their success pops back to the list. Reappearing re-queries a to-do order's
 * state.
 */
#include "MyTaskDetailViewController.h"

#include "AlertView.h"
#include "DIYTextField.h"
#include "DetailCard.h"
#include "HandOver.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "MyTaskListModel.h"
#include "PhoneCall.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SuccessMessage.h"
#include "TabletLayout.h"
#include "TaskActions.h"
#include "TaskChangeHistoryView.h"
#include "TaskHandOverBox.h"
#include "TaskInfo.h"
#include "Theme.h"
#include "TouchScrollArea.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using ScreenAnswers::AnswerDelay;
using ScreenAnswers::FailureDelay;
// Overlay durations for showOverlayText: the short one for a missing number or reason, the longer
// one for a number that cannot be dialled.
constexpr double CheckDelay = 0.8;
constexpr double NumberDelay = 1.5;

// The rows with a call button, the key each dials and the button's name.
struct CallRow
{
    int row;
    const char *key;
    const char *name;
};
// Rows 5, 7 and 12 get call buttons. m_callButtons is filled in ascending row order, so its index
// c matches CallRows[c], which layoutFields and the three click connections rely on.
constexpr CallRow CallRows[]
    = {{5, "contactTel", "tellbtnA"}, {7, "contactMobile", "tellbtnB"}, {12, "callerId", "tellbtnC"}};

// Linear search; rows without a call button give null.
const CallRow *callRow(int row)
{
    for (const CallRow &call : CallRows)
        if (call.row == row)
            return &call;
    return nullptr;
}

// Used both for this screen's work order and for the rows of the state query, so both compare the
// same "id" text.
QString recordId(const QVariantMap &row)
{
    return TaskInfo::text(row, QStringLiteral("id"));
}

} // namespace

MyTaskDetailViewController::MyTaskDetailViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MyTaskDetailViewController"));
    setTitle(QStringLiteral("工单详情"));
}

TaskChangeHistoryView *MyTaskDetailViewController::historyView() const
{
    return m_historyView;
}

QWidget *MyTaskDetailViewController::backgroundView() const
{
    return m_backgroundView;
}

QWidget *MyTaskDetailViewController::box() const
{
    // Null while no overlay layer is open.
    return m_backgroundView ? m_backgroundView->box() : nullptr;
}

void MyTaskDetailViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_waitHud = new ProgressHud(this);
    bulidView();
    getTaskDetail();
}

void MyTaskDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The keyboard lift observes only while the screen is shown; viewWillDisappear turns it off
    // again.
    if (m_backgroundView)
        m_backgroundView->keyboardLift()->setObserving(true);
    // Back from the perform screen: a work order that was to do may have been started there.
    if (m_isNeedGetState && TaskInfo::state(m_taskInfoDic) == int(TaskInfo::TaskStateCode::Todo))
        getMyTask(int(TaskInfo::TaskStateCode::Todo));
    m_isNeedGetState = true;
}

void MyTaskDetailViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_backgroundView)
        m_backgroundView->keyboardLift()->setObserving(false);
}

MyTaskDetailViewController::Units MyTaskDetailViewController::units() const
{
    Units units;
    units.w = width();
    units.h = TabletLayout::layoutHeight(height());
    // Before the scroll area exists, the scroll width falls back to the screen width.
    units.s = m_backScrollView ? m_backScrollView->width() : units.w;
    // Row units come from the height below the 66-point top: a layout height of 738 gives u 56 and
    // r 48.
    units.u = (units.h - 66) / 12.0;
    units.r = (units.h - 66) / 14.0;
    return units;
}

void MyTaskDetailViewController::bulidView()
{
    // The fields run on below the edge; there is no bar to take width from them.
    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    m_fieldsContent = new QWidget;
    m_fieldsContent->setObjectName(QStringLiteral("fieldsContent"));
    ScreenLook::fill(m_fieldsContent, Theme::ScreenBackground);
    m_backScrollView->setWidget(m_fieldsContent);

    // Each field gets one label and one value view, in field order, so index i in m_labels,
    // m_valueViews and the field list is the same row; value views are named from valueView100 on.
    const QList<TaskInfo::DetailField> &fields = TaskInfo::detailFields();
    for (int i = 0; i < fields.size(); ++i) {
        QLabel *label = DetailCard::captionLabel(QString::fromUtf16(fields.at(i).label), m_fieldsContent);
        label->setObjectName(QStringLiteral("label%1").arg(i));
        m_labels << label;
        m_valueViews << DetailCard::valueView(QStringLiteral("valueView%1").arg(100 + i), m_fieldsContent);

        // Only the rows listed in CallRows get a button.
        if (const CallRow *call = callRow(i)) {
            auto *button = new QPushButton(m_fieldsContent);
            button->setObjectName(QString::fromLatin1(call->name));
            button->setFocusPolicy(Qt::NoFocus);
            button->setCursor(Qt::PointingHandCursor);
            button->setToolTip(QStringLiteral("拨打"));
            QIcon icon;
            icon.addPixmap(Image::named(QStringLiteral("call_phone_normal")), QIcon::Normal, QIcon::Off);
            icon.addPixmap(Image::named(QStringLiteral("call_phone_selected")), QIcon::Active, QIcon::On);
            button->setIcon(icon);
            // The icon alone: the pressed icon is the feedback.
            button->setFlat(true);
            // Pressing shows the selected pixmap; releasing restores the two-state icon the lambda
            // captured.
            connect(button, &QPushButton::pressed, button,
                    [button] { button->setIcon(QIcon(Image::named(QStringLiteral("call_phone_selected")))); });
            connect(button, &QPushButton::released, button, [button, icon] { button->setIcon(icon); });
            m_callButtons << button;
        }
    }
    // These three connects assume the field list reaches row 12, so that all three call buttons
    // exist.
    connect(m_callButtons.at(0), &QPushButton::clicked, this, &MyTaskDetailViewController::tellbtnACall);
    connect(m_callButtons.at(1), &QPushButton::clicked, this, &MyTaskDetailViewController::tellbtnBCall);
    connect(m_callButtons.at(2), &QPushButton::clicked, this, &MyTaskDetailViewController::tellbtnCCall);

    m_continueBtn = ScreenLook::actionButton(QStringLiteral("继续执行"), this);
    m_continueBtn->setObjectName(QStringLiteral("continueBtn"));
    // The button is passed on as the segue's sender.
    connect(m_continueBtn, &QPushButton::clicked, this, [this] { continueBtnTapped(m_continueBtn); });
    // The perform screen works on the detail record: until it is here there is nothing to perform.
    m_continueBtn->setEnabled(false);

    // What the work order's state allows, as the opener handed it over.
    switch (TaskInfo::TaskStateCode(TaskInfo::state(m_taskInfoDic))) {
    case TaskInfo::TaskStateCode::Todo:
        m_hasButtonRow = true;
        m_continueBtn->hide();
        m_executeBtn = ScreenLook::actionButton(QStringLiteral("执行"), this);
        m_executeBtn->setObjectName(QStringLiteral("executeBtn"));
        // Execute stays disabled until fillFields has a detail record to hand to the perform
        // screen.
        m_executeBtn->setEnabled(false);
        connect(m_executeBtn, &QPushButton::clicked, this, &MyTaskDetailViewController::execute);
        m_transpondBtn = ScreenLook::actionButton(QStringLiteral("转发"), this);
        m_transpondBtn->setObjectName(QStringLiteral("transpondBtn"));
        connect(m_transpondBtn, &QPushButton::clicked, this, &MyTaskDetailViewController::transpond);
        m_backBtn = ScreenLook::actionButton(QStringLiteral("退回"), this);
        m_backBtn->setObjectName(QStringLiteral("backBtn"));
        connect(m_backBtn, &QPushButton::clicked, this, &MyTaskDetailViewController::back);
        break;
    case TaskInfo::TaskStateCode::Doing:
    case TaskInfo::TaskStateCode::Returned:
    case TaskInfo::TaskStateCode::ReturnedDoing:
        m_hasButtonRow = true;
        m_continueBtn->show();
        break;
    default:
        m_continueBtn->hide();
        break;
    }
    layoutFields();
    layoutButtons();
}

void MyTaskDetailViewController::layoutFields()
{
    if (!m_backScrollView)
        return;
    const int w = width();
    const int h = TabletLayout::layoutHeight(height());
    // The fields fill the height when no button row is under them.
    m_backScrollView->setGeometry(0, TabletLayout::placedY(66), w, h - (m_hasButtonRow ? 141 : 66));

    const Units k = units();
    const DetailCard card = DetailCard::forCard(h, k.s);
    // Relies on bulidView having made FieldCount labels and value views.
    for (int i = 0; i < FieldCount; ++i) {
        m_labels.at(i)->setGeometry(card.caption(i).toRect());
        // A row with a call button leaves it room; the last value (the remarks) is three rows high.
        QRectF value = card.field(i);
        // Call rows are 50 narrower to leave the button room; the last row is three field heights
        // tall.
        if (callRow(i))
            value.setWidth(value.width() - 50);
        if (i == FieldCount - 1)
            value.setHeight(3 * card.fieldHeight());
        m_valueViews.at(i)->setGeometry(value.toRect());
    }
    for (int c = 0; c < m_callButtons.size(); ++c) {
        const int row = CallRows[c].row;
        QPushButton *button = m_callButtons.at(c);
        // The button sits at the right, 20 points in from u: with w 400 and u 56 its x is 324. It
        // is level with its value view's top and u high.
        button->setGeometry(qRound(k.w - k.u - 20), m_valueViews.at(row)->y(), 40, qRound(k.u));
        button->setIconSize(QSize(36, 36));
        button->raise();
    }
    // The field block's height follows from the row units: u 56 and r 48 give 112 + 1342 + 1122 +
    // 25 = 2601.
    const double fieldsHeight = 2 * k.u + 22 * (k.u + 5) + 22 * (k.r + 3) + 25;
    double contentHeight = fieldsHeight;
    // A history table goes 5 points below the fields and adds its height to the content.
    if (m_historyView) {
        const double tableHeight = TaskChangeHistoryView::heightFor(int(m_changeReasonArr.size()), k.u);
        m_historyView->setGeometry(15, qRound(fieldsHeight), k.s - 30, qRound(tableHeight));
        contentHeight = fieldsHeight + 5 + tableHeight;
    }
    m_fieldsContent->resize(k.s, qRound(contentHeight));
}

void MyTaskDetailViewController::layoutButtons()
{
    if (!m_continueBtn)
        return;
    const int w = width();
    const int y = height() - 70; // 70 above the bottom, as on the tablet
    // The continue button spans the scroll area's width less 15 on each side.
    m_continueBtn->setGeometry(15, y, (m_backScrollView ? m_backScrollView->width() : w) - 30, 40);
    if (m_executeBtn) {
        // Three equal buttons with 5-point gaps: w 400 gives b 120, so x is 15, 140 and 265,
        // ending 15 short of the right edge.
        const double b = (w - 40) / 3.0;
        m_executeBtn->setGeometry(15, y, qRound(b), 40);
        m_transpondBtn->setGeometry(qRound(b + 20), y, qRound(b), 40);
        m_backBtn->setGeometry(qRound(2 * b + 25), y, qRound(b), 40);
    }
}

void MyTaskDetailViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutFields();
    layoutButtons();
    // An open box keeps to boxFrame's position as the screen resizes.
    if (m_backgroundView && m_backgroundView->box())
        m_backgroundView->box()->move(boxFrame().topLeft());
}

void MyTaskDetailViewController::getTaskDetail()
{
    ScreenRequest request;
    // The detail is asked for by the handed-in userId and record id, for the signed-in user.
    request.path = TaskActions::detail(TaskInfo::text(m_taskInfoDic, QStringLiteral("userId")), recordId(m_taskInfoDic),
                                       TaskActions::Own::signedIn());
    request.overlayText = QStringLiteral("加载中");
    request.successLogPrefix = QStringLiteral("YES");
    // Refusals show the answer's "statusinfo" text.
    ScreenAnswers::showRefusals(request, QStringLiteral("statusinfo"));
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QJsonArray records = answer.list();
        const QString text = answer.statusInfo(QStringLiteral("statusinfo"));
        // With no record, or a first entry that is not an object, the fields and the execute and
        // continue buttons stay as they were.
        if (records.isEmpty() || !records.first().isObject()) {
            // Nothing to show: say so, and leave the screen as it is.
            showOverlayText(m_waitHud, text.isEmpty() ? AnswerEnvelope::requestFailedText() : text, AnswerDelay);
            return;
        }
        fillFields(records.first().toObject().toVariantMap());
        // The server's status text is shown even on success, possibly empty.
        showOverlayText(m_waitHud, text, AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void MyTaskDetailViewController::fillFields(const QVariantMap &record)
{
    // The record is kept for prepareForSegue and for the call buttons' numbers.
    m_taskDetailDict = record;
    m_changeReasonArr = record.value(QStringLiteral("changeReason")).toList();
    // The history table appears only when the record has change reasons.
    if (!m_changeReasonArr.isEmpty())
        showHistory();
    const QList<TaskInfo::DetailField> &fields = TaskInfo::detailFields();
    for (int i = 0; i < fields.size(); ++i)
        m_valueViews.at(i)->setPlainText(TaskInfo::text(record, QLatin1String(fields.at(i).key)));
    m_continueBtn->setEnabled(true);
    if (m_executeBtn)
        m_executeBtn->setEnabled(true);
}

void MyTaskDetailViewController::showHistory()
{
    // An earlier history view is deleted later and replaced, and layoutFields then sizes the
    // content for the new table.
    if (m_historyView)
        m_historyView->deleteLater();
    const Units k = units();
    m_historyView = new TaskChangeHistoryView(m_changeReasonArr, k.u, k.s - 30, m_fieldsContent);
    m_historyView->show();
    layoutFields();
}

void MyTaskDetailViewController::getMyTask(int state)
{
    // Fetches the list of work orders in the given state, here the to-do list.
    ScreenRequest request = ScreenRequest::of(MyTaskListModel::myTasks(TaskInfo::TaskStateCode(state)));
    request.overlayText = QStringLiteral("正在获取工单当前状态");
    request.failureDelay = FailureDelay;
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QJsonArray rows = answer.list(QStringLiteral("taskList"));
        // An empty list leaves the state unchanged. Otherwise the order's listed taskState is
        // taken if it is still listed, and the string "2" if it is not.
        if (!rows.isEmpty()) {
            // Not among the to-do work orders any more: it was started.
            QVariant newState = QStringLiteral("2");
            const QString id = recordId(m_taskInfoDic);
            for (const QJsonValue &row : rows) {
                const QVariantMap listed = row.toObject().toVariantMap();
                if (recordId(listed) == id) {
                    newState = listed.value(QStringLiteral("taskState"));
                    break;
                }
            }
            // prepareForSegue and the next viewWillAppear read this state, and viewWillAppear
            // stops querying once it is no longer to-do.
            m_taskInfoDic.insert(QStringLiteral("taskState"), newState);
        }
        showOverlayText(m_waitHud, QStringLiteral("查询状态成功"), AnswerDelay);
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void MyTaskDetailViewController::execute()
{
    // Only the yes button segues, with a null sender.
    auto *alert = AlertView::yesNoQuestion(QStringLiteral("注意"), QStringLiteral("一旦执行便无法取消，是否继续？"));
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this](int index) {
        if (index == AlertView::YesIndex)
            performSegue(QStringLiteral("ContinueSegue"), nullptr);
    });
    alert->show();
}

void MyTaskDetailViewController::continueBtnTapped(QObject *sender)
{
    performSegue(QStringLiteral("ContinueSegue"), sender);
}

void MyTaskDetailViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // The perform screen gets the detail record, the state as this screen knows it (the refresh
    // may have moved it on) and whether the work order came back from the back office.
    ViewController *destination = segue.destinationViewController();
    HandOver::set(destination, "taskDetailDic", m_taskDetailDict);
    // The state comes from m_taskInfoDic, which getMyTask may have updated.
    HandOver::set(destination, "taskState", TaskInfo::state(m_taskInfoDic));
    HandOver::set(destination, "isBackTask", m_isBackTask);
}

QRect MyTaskDetailViewController::boxFrame() const
{
    const int w = width();
    const int h = TabletLayout::layoutHeight(height());
    // The box has a 10-point margin, starts a quarter of the way down and is half the height: a
    // layout height of 738 gives a box 369 high.
    return QRect(10, TabletLayout::placedY(h / 4), w - 20, h / 2);
}

TaskHandOverBox::Layer *MyTaskDetailViewController::openLayer()
{
    // One layer is reused by every box; its close callback runs removeBackView.
    if (m_backgroundView)
        return m_backgroundView;
    m_backgroundView = new TaskHandOverBox::Layer(this, [this] { removeBackView(); });
    // A layer opened while the screen is hidden does not observe the keyboard until viewWillAppear
    // turns it on.
    m_backgroundView->keyboardLift()->setObserving(isAppeared());
    m_backgroundView->show();
    m_backgroundView->raise();
    return m_backgroundView;
}

void MyTaskDetailViewController::transpond()
{
    TaskHandOverBox::Layer *layer = openLayer();
    // The search field and table are kept so search can read the query and fill the results.
    const TaskHandOverBox::ColleagueSearch box = TaskHandOverBox::colleagueSearch(layer, boxFrame());
    m_transpondNameTextField = box.searchField;
    m_transpondNameTabel = box.table;
    connect(box.searchButton, &QPushButton::clicked, this, &MyTaskDetailViewController::search);
    connect(box.table, &QListWidget::itemClicked, this,
            [this, table = box.table](QListWidgetItem *item) { colleagueChosen(table->row(item)); });
    layer->setBox(box.box);
}

void MyTaskDetailViewController::search()
{
    // With no search field the query text is empty.
    const QString text = m_transpondNameTextField ? m_transpondNameTextField->text() : QString();
    ScreenRequest request;
    request.path = TaskActions::colleagues(TaskActions::Own::signedIn(), text);
    request.overlayText = QStringLiteral("正在查询");
    request.successLogPrefix = QStringLiteral("YES");
    // The colleague lookup answers without a "status".
    request.listWithoutStatus = QStringLiteral("jsonData");
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // Each search replaces the previous results, in the same order as the table rows.
        m_transpondNameArr = answer.list().toVariantList();
        if (m_transpondNameTabel) {
            m_transpondNameTabel->clear();
            for (const QVariant &colleague : std::as_const(m_transpondNameArr)) {
                auto *item = new QListWidgetItem(TaskInfo::text(colleague.toMap(), QStringLiteral("userName")));
                item->setSizeHint(QSize(0, 35));
                m_transpondNameTabel->addItem(item);
            }
        }
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void MyTaskDetailViewController::colleagueChosen(int row)
{
    // Clicks with no layer, or on a row outside the current results, do nothing.
    if (!m_backgroundView || row < 0 || row >= m_transpondNameArr.size())
        return;
    // The chosen row is kept for transpondCommit.
    m_selectRow = row;
    openReasonBox(QStringLiteral("转发原因"), QStringLiteral("transpondResonTextView"),
                  &MyTaskDetailViewController::transpondCommit);
}

// Reuses the open layer; m_reasonTextView then points at this box's text view, and submit calls
// the given commit member.
void MyTaskDetailViewController::openReasonBox(const QString &title, const QString &textViewName,
                                               void (MyTaskDetailViewController::*commit)())
{
    TaskHandOverBox::Layer *layer = openLayer();
    const TaskHandOverBox::Reason box = TaskHandOverBox::reason(layer, boxFrame(), title, textViewName);
    m_reasonTextView = box.textView;
    connect(box.submitButton, &QPushButton::clicked, this, commit);
    layer->setBox(box.box);
}

void MyTaskDetailViewController::transpondCommit()
{
    // The progress overlay is raised so its text shows above the layer.
    if (m_waitHud)
        m_waitHud->raise();
    // While a hand-over is in flight, or the reason view or chosen colleague is gone, the submit
    // does nothing.
    if (m_handOver.isBusy() || !m_reasonTextView || m_selectRow < 0 || m_selectRow >= m_transpondNameArr.size())
        return;
    const QString reason = m_reasonTextView->toPlainText();
    // A reason of only whitespace counts as empty.
    if (reason.trimmed().isEmpty()) {
        showOverlayText(m_waitHud, QStringLiteral("请填写转发原因"), CheckDelay);
        return;
    }
    // The forward names the colleague's record from the last search.
    sendHandOver(TaskActions::forward(TaskActions::Own::signedIn(), m_transpondNameArr.at(m_selectRow).toMap(),
                                      recordId(m_taskInfoDic), reason),
                 QStringLiteral("正在转发"));
}

void MyTaskDetailViewController::back()
{
    openReasonBox(QStringLiteral("工单退回"), QStringLiteral("backReasonTextView"),
                  &MyTaskDetailViewController::backCommit);
}

void MyTaskDetailViewController::backCommit()
{
    if (m_waitHud)
        m_waitHud->raise();
    if (m_handOver.isBusy() || !m_reasonTextView)
        return;
    // A return may go without a reason.
    sendHandOver(
        TaskActions::returnTask(TaskActions::Own::signedIn(), recordId(m_taskInfoDic), m_reasonTextView->toPlainText()),
        QStringLiteral("正在退回"));
}

void MyTaskDetailViewController::sendHandOver(const QString &path, const QString &overlayText)
{
    ScreenRequest request;
    request.path = path;
    request.overlayText = overlayText;
    // The request holds m_handOver, so isBusy blocks a second submit until the answer arrives.
    request.oneAtATime = &m_handOver;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // The work order is no longer this user's to act on: back to the list, which asks again.
        // Nothing more is sent from here.
        m_handOver.close();
        // Read here first ("转发成功", "退回成功"): the list then asks again without a word.
        SuccessMessage::showThenPop(this, m_waitHud, answer.statusInfo());
    };
    sendScreenRequest(this, m_waitHud, request);
}

void MyTaskDetailViewController::removeBackView()
{
    // Safe to call again once the layer is gone.
    if (!m_backgroundView)
        return;
    m_backgroundView->hide();
    m_backgroundView->deleteLater();
    // The pointer is cleared at once, so the next openLayer makes a new layer.
    m_backgroundView = nullptr;
}

// Each of the three slots dials the key of its CallRows entry.
void MyTaskDetailViewController::tellbtnACall()
{
    call(QStringLiteral("contactTel"));
}

void MyTaskDetailViewController::tellbtnBCall()
{
    call(QStringLiteral("contactMobile"));
}

void MyTaskDetailViewController::tellbtnCCall()
{
    call(QStringLiteral("callerId"));
}

void MyTaskDetailViewController::call(const QString &key)
{
    // Before the detail arrives the record is empty, so the check reports an empty number.
    const QString number = TaskInfo::text(m_taskDetailDict, key);
    switch (PhoneCall::check(number)) {
    case PhoneCall::Number::Empty:
        showOverlayText(m_waitHud, QStringLiteral("号码为空"), CheckDelay);
        return;
    case PhoneCall::Number::Invalid:
        showOverlayText(m_waitHud, QStringLiteral("号码有误，无法拨打"), NumberDelay);
        return;
    case PhoneCall::Number::Dialable:
        break;
    }
    // The alert appears only when the dial link could not be opened, and shows the trimmed number
    // to dial by hand.
    if (PhoneCall::open(PhoneCall::url(number)))
        return;
    auto *alert = new AlertView(QStringLiteral("无法拨打电话"),
                                QStringLiteral("本机没有可以拨打电话的程序，请用电话拨打 %1").arg(number.trimmed()),
                                QStringLiteral("知道了"));
    alert->show();
}
