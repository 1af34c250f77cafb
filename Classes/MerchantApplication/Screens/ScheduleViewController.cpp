#include "ScheduleViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "Formats.h"
#include "DatePicker.h"
#include "HandOver.h"
#include "Image.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "RowsModel.h"
#include "ScheduleActions.h"
#include "ScheduleAnswers.h"
#include "ScheduleTableViewCell.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SearchBoxFields.h"
#include "SearchDatePicker.h"
#include "Theme.h"
#include "UserRecord.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace {

// The search's outcome texts stay this long.
constexpr double AnswerDelay = ScreenAnswers::FailureDelay;
const QString DatePickerName = QStringLiteral("datePicker");

} // namespace

ScheduleViewController::ScheduleViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ScheduleViewController"));
    setTitle(QStringLiteral("进度查询"));
}

QVariantList ScheduleViewController::merchantArray() const
{
    return m_model ? m_model->rows() : QVariantList();
}

void ScheduleViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    QPushButton *searchButton = BarButton::item(QStringLiteral("openSearchView"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, &ScheduleViewController::openSearchView);
    setRightBarButtons({searchButton});

    const ScheduleTableViewCell::Kind kind = ScheduleTableViewCell::Kind::Merchant;
    m_tableView = new RowTable(ScheduleTableViewCell::headerColumns(kind), this,
                               ScheduleTableViewCell::headerHeight(kind));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setLayoutWidth(ScheduleTableViewCell::layoutWidth(kind));
    m_model = new RowsModel(QString(), this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new ScheduleTableViewCell(kind, m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this,
            [this](int row, const QPoint &) { rowTapped(row); });

    m_emptyNote = ScreenLook::plainLabel(QStringLiteral("没有找到符合条件的进件"), this);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    ScreenLook::setTextLook(m_emptyNote, RowLook::TextGrey, 17);
    m_emptyNote->hide();

    createSearchMsgBox();
    m_searchHub = new ProgressHud(this);
}

void ScheduleViewController::createSearchMsgBox()
{
    m_nameTextField = SearchBoxFields::textField(QStringLiteral("nameTextField"), QStringLiteral("协议名称"));
    m_startTextField = SearchBoxFields::dateField(StartTag, QStringLiteral("startTextField"),
                                                  QStringLiteral("开始日期"), this);
    m_endTextField
        = SearchBoxFields::dateField(EndTag, QStringLiteral("endTextField"), QStringLiteral("结束日期"), this);
    m_msgBox = SearchBoxFields::box(this, {m_nameTextField, m_startTextField, m_endTextField}, this,
                                    SearchBoxFields::Shown::Shown);

    m_dates = new SearchDatePicker(this, QStringLiteral("backGroundView"));
}

DatePicker *ScheduleViewController::datePicker() const
{
    return m_dates ? m_dates->picker(DatePickerName) : nullptr;
}

QWidget *ScheduleViewController::backGroundView() const
{
    return m_dates ? m_dates->cover() : nullptr;
}

void ScheduleViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
    if (m_emptyNote)
        m_emptyNote->setGeometry(0, ScheduleTableViewCell::headerHeight(ScheduleTableViewCell::Kind::Merchant), width(),
                                 ScheduleTableViewCell::RowHeight * 2);
}

void ScheduleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    SearchBoxFields::followKeyboard(m_msgBox, true);
}

void ScheduleViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    SearchBoxFields::followKeyboard(m_msgBox, false);
}

void ScheduleViewController::openSearchView()
{
    SearchBoxFields::toggle(m_msgBox);
}

void ScheduleViewController::selectedDIYSelectField(DIYSelectField *field)
{
    if (!field || (field->tag() != StartTag && field->tag() != EndTag))
        return;
    // A new picker at today's date each time, one date at a time.
    m_dates->open(DatePickerName, field->tag() + 1, {}, [field](const QDate &date) {
        field->setTitle(Formats::day(date));
    });
}

void ScheduleViewController::dateDidSelected()
{
    if (m_dates)
        m_dates->take(DatePickerName);
}

void ScheduleViewController::ClickBtnEvent()
{
    ScreenRequest request;
    request.path = ScheduleActions::search(
        UserRecord::stored(), {m_nameTextField->text(), m_startTextField->title(), m_endTextField->title()});
    request.overlayText = QStringLiteral("正在查询中");
    request.successLogPrefix = QStringLiteral("YES");
    // A -1 in an answer is told like any other refusal; only a failed request's -1 ends the
    // sign-in, through the session.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    request.expiredInFailure = true;
    // A failure leaves the box and what was found before, to try again.
    request.failureDelay = ScreenAnswers::FailureDelay;
    request.latest = &m_searchQuery;
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        merchantsReceived(ScheduleAnswers::merchantRows(answer), true);
        // A success may come without a word: no empty panel then.
        if (answer.statusInfo().isEmpty() && m_searchHub)
            m_searchHub->hide(true);
        else
            showOverlayText(m_searchHub, answer.statusInfo(), AnswerDelay);
        m_msgBox->BoxHidden();
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        // The box stays as it was, to change the criteria.
        merchantsReceived({}, false);
        showOverlayText(m_searchHub, answer.statusInfo(), AnswerDelay);
    };
    sendScreenRequest(this, m_searchHub, request);
}

void ScheduleViewController::merchantsReceived(const QVariantList &rows, bool searched)
{
    m_model->setRows(rows);
    m_emptyNote->setVisible(searched && rows.isEmpty());
}

void ScheduleViewController::rowTapped(int row)
{
    if (m_model->row(row).isEmpty())
        return;
    m_selectedRow = row;
    performSegue(QStringLiteral("ScheduleInfoSegue"), this);
}

void ScheduleViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    const ScheduleAnswers::HandOver handOver = ScheduleAnswers::handOverOf(m_model->row(m_selectedRow));
    ViewController *detail = segue.destinationViewController();
    HandOver::set(detail, "protocolId", handOver.protocolId);
    HandOver::set(detail, "merchantName", handOver.merchantName);
    HandOver::set(detail, "merchantDate", handOver.merchantDate);
}
