/*
 * Runs the terminal-management request list. The list is queried when the screen loads and again
 * each time it appears, using the filters in a search box that starts hidden: merchant number,
 * start and end dates, and status. The date fields share one date picker, the status field opens a
 * selection list, and the box's button queries again. A tap on a row counts only inside the cell's
 * button frame. For a failed request it sends a retransmit, shows its own success text, then
 * queries again quietly.
 */
#include "TMSUpdateViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "Formats.h"
#include "Log.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "RemoteListModel.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "SearchBoxFields.h"
#include "SearchDatePicker.h"
#include "SuccessMessage.h"
#include "ScreenRequest.h"
#include "ScrolledRowTable.h"
#include "TMSActions.h"
#include "TMSRequestInfo.h"
#include "TMSTableViewCell.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UserRecord.h"

#include <QDate>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

using ScreenAnswers::AnswerDelay;
using ScreenAnswers::FailureDelay;

} // namespace

TMSUpdateViewController::TMSUpdateViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TMSUpdateViewController"));
    setTitle(QStringLiteral("终端管理"));
}

QVariantList TMSUpdateViewController::TMSArr() const
{
    return m_model ? m_model->rows() : QVariantList();
}

void TMSUpdateViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    // The object name is kept as it stands.
    QPushButton *searchButton = BarButton::item(QStringLiteral("rigthTopSearchBtn"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, &TMSUpdateViewController::rigthTopSearchBtn);
    setRightBarButtons({searchButton});
    buildView();
    // The overlay is made after buildView and before getTMS, because refreshList shows its texts
    // on it.
    m_waitHud = new ProgressHud(this);
    getTMS();
}

void TMSUpdateViewController::buildView()
{
    m_createBtn = ScreenLook::actionButton(QStringLiteral("新增TMS申请"), this);
    m_createBtn->setObjectName(QStringLiteral("createBtn"));
    connect(m_createBtn, &QPushButton::clicked, this, &TMSUpdateViewController::newBtn);

    // The full width, as the other lists: the numbers show whole.
    const ScrolledRowTable results = ScrolledRowTable::make(this);
    m_backScrollView = results.area;
    m_tableView = results.table;
    // An answer without "tmsList" empties the list: no request matches.
    m_model = new RemoteListModel(QStringLiteral("merchNo"), QStringLiteral("tmsList"), this);
    m_tableView->setModel(m_model);
    connect(m_model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) {
        if (!result.succeeded())
            return;
        m_tableView->scrollToTop();
        m_msgBox->BoxHidden();
    });
    // The cell is kept in m_cell so rowTapped can ask it where the button is.
    m_cell = new TMSTableViewCell(m_tableView);
    m_tableView->setRowPainter(m_cell);
    // The tap filter passes the point within the row, which rowTapped tests against the button.
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TMSUpdateViewController::rowTapped);
    layoutViews();

    m_merchantNoTextField = SearchBoxFields::textField(QStringLiteral("merchantNoTextField"), QStringLiteral("商户编号"));
    m_startTimeSelectField = SearchBoxFields::dateField(StartTimeTag, QStringLiteral("startTimeSelectField"),
                                                        QStringLiteral("开始日期"), this);
    m_endTimeSelectField = SearchBoxFields::dateField(EndTimeTag, QStringLiteral("endTimeSelectField"),
                                                      QStringLiteral("结束日期"), this);
    m_statusSelectField = SearchBoxFields::selectField(StatusTag, QStringLiteral("statusSelectField"),
                                                       QStringLiteral("down_dark0"), this);
    m_statusSelectField->setCaption(QStringLiteral("状态"));
    // The status field starts on the first label of statusArr; queryList turns whatever title the
    // field shows into a code.
    m_statusSelectField->setTitle(TMSRequestInfo::statusArr().constFirst());

    m_msgBox = SearchBoxFields::box(
        this, {m_merchantNoTextField, m_startTimeSelectField, m_endTimeSelectField, m_statusSelectField}, this,
        SearchBoxFields::Shown::Hidden);

    QColor dim(Qt::lightGray);
    dim.setAlphaF(0.5);
    // One picker serves both date fields over a half-transparent light-grey background.
    m_dates = new SearchDatePicker(this, QStringLiteral("backgroundView"), dim);
}

void TMSUpdateViewController::layoutViews()
{
    // A resize can arrive before buildView has made the views.
    if (!m_backScrollView)
        return;
    const int H = TabletLayout::layoutHeight(height());
    // Example: with a layout height of 700 the button sits at placedY(630), 40 high, and the list
    // runs from placedY(66) for 700 − 66 − 75 = 559 points.
    m_createBtn->setGeometry(15, TabletLayout::placedY(H - 70), width() - 30, 40);
    const QRect list(0, TabletLayout::placedY(66), width(), H - 66 - 75);
    ScrolledRowTable::place(m_backScrollView, m_tableView, list, list.height());
}

void TMSUpdateViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void TMSUpdateViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    SearchBoxFields::followKeyboard(m_msgBox, true);
    // Each appearance queries again with the box's current filters, for instance on coming back
    // from the new-request screen.
    getTMS();
}

void TMSUpdateViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    SearchBoxFields::followKeyboard(m_msgBox, false);
}

void TMSUpdateViewController::newBtn()
{
    performSegue(QStringLiteral("addTMS"), nullptr);
}

void TMSUpdateViewController::rigthTopSearchBtn()
{
    SearchBoxFields::toggle(m_msgBox);
}

void TMSUpdateViewController::ClickBtnEvent()
{
    getTMS();
}

void TMSUpdateViewController::selectedDIYSelectField(DIYSelectField *field)
{
    if (!field)
        return;
    switch (field->tag()) {
    case StartTimeTag:
    case EndTimeTag:
        // Both date tags share openDatePicker, which tells them apart by tag.
        openDatePicker(field->tag());
        return;
    case StatusTag:
        // openList is given the existing view and its result is stored, so later openings go
        // through the view kept here.
        m_statusSelectView = SearchBoxFields::openList(m_statusSelectView, TMSRequestInfo::statusArr(), StatusListTag,
                                                       QStringLiteral("statusSelectView"), this, this);
        // The field shows as open until a label is picked or OnlyReturn closes it.
        SearchBoxFields::showListOpen(field, true);
        return;
    default:
        return;
    }
}

void TMSUpdateViewController::openDatePicker(int tag)
{
    const bool start = tag == StartTimeTag;
    DIYSelectField *field = start ? m_startTimeSelectField : m_endTimeSelectField;
    // Each opening starts afresh at today, whatever the field shows.
    m_dates->open(start ? QStringLiteral("startDatePicker") : QStringLiteral("endDatePicker"), 0, {},
                  [field](const QDate &date) { field->setTitle(Formats::day(date)); });
}

void TMSUpdateViewController::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    // Picks from any other selection view are ignored.
    if (!selectView || selectView->tag() != StatusListTag)
        return;
    const QStringList labels = TMSRequestInfo::statusArr();
    // A row outside the labels is ignored, leaving the title as it was.
    if (indexPath.row < 0 || indexPath.row >= labels.size())
        return;
    m_statusSelectField->setTitle(labels.at(indexPath.row));
    SearchBoxFields::showListOpen(m_statusSelectField, false);
}

void TMSUpdateViewController::OnlyReturn()
{
    // Closing without a pick leaves the field's title unchanged.
    SearchBoxFields::showListOpen(m_statusSelectField, false);
}

void TMSUpdateViewController::getTMS()
{
    queryList(false);
}

void TMSUpdateViewController::queryList(bool quietly)
{
    // Before buildView there are no fields to read the filters from.
    if (!m_msgBox)
        return;
    TMSActions::Filter filter;
    filter.merchantNo = m_merchantNoTextField->text();
    filter.startTime = m_startTimeSelectField->title();
    filter.endTime = m_endTimeSelectField->title();
    filter.status = TMSRequestInfo::statusCode(m_statusSelectField->title());

    RemoteCall::Request request;
    request.path = TMSActions::list(UserRecord::stored(), filter);
    request.successLogPrefix = QStringLiteral("YES");
    ScreenAnswers::ListOverlay overlay;
    // A quiet query shows neither loading nor success text, so the retransmit's message stays on
    // screen.
    if (!quietly)
        overlay.loadingText = QStringLiteral("正在查询");
    overlay.showsSuccessText = !quietly;
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request), overlay);
}

void TMSUpdateViewController::rowTapped(int row, const QPoint &inRow)
{
    // The frame is worked out for the viewport's width, the width the rows are painted at; a tap
    // anywhere else in the row does nothing.
    if (m_cell->operateBtnFrame(m_tableView->viewport()->width()).contains(inRow))
        retransmission(row);
}

void TMSUpdateViewController::retransmission(int row)
{
    const QVariantMap tms = m_model->row(row);
    // Only a failed request goes again; the grey button of the others does nothing.
    if (!TMSRequestInfo::canRetransmit(tms))
        return;
    ScreenRequest request;
    request.path = TMSActions::retransmit(UserRecord::stored(), TMSRequestInfo::text(tms, "id"));
    request.overlayText = QStringLiteral("正在重传");
    request.successLogPrefix = QStringLiteral("YES");
    // showRefusals sets up the request so that a refused retransmit shows the answer's text.
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &) {
        // What happened, long enough to be read; the list's own answer ("查询成功") must not
        // stand in its place.
        SuccessMessage::show(m_waitHud, retransmittedText());
        // The list again with the box's filters: the request shows as sent.
        queryList(true);
    };
    // The request runs over m_waitHud, the same overlay the list's queries use.
    sendScreenRequest(this, m_waitHud, request);
}
