/*
 * Runs the detail screen for a work order found by the search. On load it builds a caption and a
 * read-only value view for each searched field, asks for the detail under a wait overlay, and
 * fills the views from the answer's first record. layoutView divides the height between the scroll
 * area and, when receiving is offered, the bottom receive button. A receive tap sends one request
 * guarded by m_receive, and on success shows the answer's message and leaves the screen.
 * m_isTaskAccessable must be set before load, since the button's visibility is set only in
 * buildView.
 */
#include "TaskDetailViewController.h"

#include "AnswerEnvelope.h"
#include "DetailCard.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SuccessMessage.h"
#include "TabletLayout.h"
#include "TaskActions.h"
#include "TaskInfo.h"
#include "TaskScreens.h"
#include "Theme.h"
#include "TouchScrollArea.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The detail's fields as the search shows them: all but the hotline the customer called from.
const QList<TaskInfo::DetailField> &searchedFields()
{
    // Built once, on first call. buildView and the answer handler both index fields by i, so they
    // must use this same list.
    static const QList<TaskInfo::DetailField> fields = [] {
        QList<TaskInfo::DetailField> out;
        for (const TaskInfo::DetailField &field : TaskInfo::detailFields())
            if (qstrcmp(field.key, "callerId") != 0)
                out << field;
        return out;
    }();
    return fields;
}

} // namespace

TaskDetailViewController::TaskDetailViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TaskDetailViewController"));
    setTitle(QStringLiteral("工单详情"));
}

void TaskDetailViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_waitHud = new ProgressHud(this);
    buildView();
    m_waitHud->setLabelText(QStringLiteral("正在加载"));
    m_waitHud->show(true);
}

void TaskDetailViewController::buildView()
{
    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    m_fieldsContent = new QWidget;
    m_fieldsContent->setObjectName(QStringLiteral("fieldsContent"));
    ScreenLook::fill(m_fieldsContent, Theme::ScreenBackground);
    m_backScrollView->setWidget(m_fieldsContent);
    const QList<TaskInfo::DetailField> &fields = searchedFields();
    for (int i = 0; i < fields.size(); ++i) {
        QLabel *label = DetailCard::captionLabel(QString::fromUtf16(fields.at(i).label), m_fieldsContent);
        label->setObjectName(QStringLiteral("label%1").arg(i));
        m_labels << label;
        // Value views are named valueView100 upward, so pair i is named valueView(100 + i).
        m_valueViews << DetailCard::valueView(QStringLiteral("valueView%1").arg(100 + i), m_fieldsContent);
    }
    // Asked once the views exist, so the answer's values have somewhere to go.
    getTaskInfo();

    m_getTaskBtn = ScreenLook::actionButton(QStringLiteral("领取"), this);
    m_getTaskBtn->setObjectName(QStringLiteral("getTaskBtn"));
    connect(m_getTaskBtn, &QPushButton::clicked, this, [this] { getTaskBtnTapped(m_getTaskBtn); });
    // Read once here. Changing m_isTaskAccessable later neither shows nor hides the button, though
    // layoutView still sizes around it.
    m_getTaskBtn->setVisible(m_isTaskAccessable);
    layoutView();
}

void TaskDetailViewController::layoutView()
{
    // resizeEvent can arrive before viewDidLoad builds the widgets. Until then there is nothing to
    // lay out.
    if (!m_backScrollView)
        return;
    using TabletLayout::placedY;
    const int w = width();
    const int h = TabletLayout::layoutHeight(height());
    // The receive button, when there is one, takes the bottom of the screen from the fields.
    m_backScrollView->setGeometry(0, placedY(68), w, h - 68 - (m_isTaskAccessable ? 75 : 0));
    m_getTaskBtn->setGeometry(15, placedY(h - 70), w - 30, 40);

    const int s = m_backScrollView->width();
    // The rows share the height below the bar and the receive button's strip.
    const DetailCard card = DetailCard::forRows(h - 68, s);
    for (int i = 0; i < m_valueViews.size(); ++i) {
        m_labels.at(i)->setGeometry(card.caption(i).toRect());
        m_valueViews.at(i)->setGeometry(card.field(i).toRect());
    }
    const int n = int(m_valueViews.size());
    // The content ends 5 below the bottom of the last row, so scrolling stops there.
    m_fieldsContent->resize(s, qRound(card.below(n, n) + 5));
}

void TaskDetailViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutView();
}

void TaskDetailViewController::getTaskInfo()
{
    const TaskActions::Own own = TaskActions::Own::signedIn();
    ScreenRequest request;
    // Asked as the signed-in user, whoever holds the work order.
    request.path = TaskActions::detail(own.userId, TaskInfo::text(m_taskInfoDic, QStringLiteral("id")), own);
    request.successLogPrefix = QStringLiteral("yes");
    ScreenAnswers::showRefusals(request, QStringLiteral("statusinfo"));
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QVariantMap record = answer.firstRecord();
        // An answer without a record leaves the views as they were and shows the no-detail text in
        // the overlay.
        if (record.isEmpty()) {
            showOverlayText(m_waitHud, TaskScreens::noDetailText(), ScreenAnswers::AnswerDelay);
            return;
        }
        m_taskDetailDict = record;
        const QList<TaskInfo::DetailField> &fields = searchedFields();
        for (int i = 0; i < fields.size(); ++i)
            m_valueViews.at(i)->setPlainText(TaskInfo::text(record, QLatin1String(fields.at(i).key)));
        showOverlayText(m_waitHud, answer.statusInfo(QStringLiteral("statusinfo")), ScreenAnswers::AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskDetailViewController::getTaskBtnTapped(QObject *)
{
    // The slot can be called directly, so receiving is refused here too, not only by hiding the
    // button.
    if (!m_isTaskAccessable)
        return;
    ScreenRequest request;
    request.path = TaskActions::receive(TaskActions::Own::signedIn(), m_taskInfoDic);
    request.overlayText = QStringLiteral("工单领取中");
    // Another try is possible after any answer but a success.
    request.oneAtATime = &m_receive;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // Taken over: back to the search, which asks its list again. Nothing more is sent from
        // here meanwhile.
        m_receive.close();
        SuccessMessage::showThenPop(this, m_waitHud, answer.statusInfo());
    };
    // A false return means the request did not go out, and the overlay label below is not changed.
    if (!sendScreenRequest(this, m_waitHud, request))
        return;
    // Once the receive is out, the overlay's label changes to the reloading text.
    if (m_waitHud)
        m_waitHud->setLabelText(QStringLiteral("正在重新获取列表"));
}
