/*
 * Runs the application progress search. viewDidLoad() builds a table fed by a RemoteListModel,
 * whose rows come from ScheduleAnswers::merchantRows and are painted as Merchant rows, and a
 * search box holding a name field and two date fields. The date fields open one shared, named date
 * picker, and the chosen day is written into the field's title. The box's search button sends the
 * name and both titles through ScreenAnswers::refreshList. The model's finished signal drives
 * merchantsReceived(), which hides the box or shows the empty note. A tapped row is remembered so
 * that prepareForSegue() can hand its id, name and date to the detail screen.
 */
#include "ScheduleViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "Formats.h"
#include "HandOver.h"
#include "Image.h"
#include "ProgressHud.h"
#include "RemoteListModel.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ScheduleActions.h"
#include "ScheduleAnswers.h"
#include "ScheduleRowPainter.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "SearchBoxFields.h"
#include "SearchDatePicker.h"
#include "Theme.h"
#include "UserRecord.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace {

// The search's outcome texts stay this long.
constexpr double SearchAnswerDelay = ScreenAnswers::FailureDelay;
// Both date fields open the picker under this one name, so datePicker() returns whichever was
// opened last.
const QString DatePickerName = QStringLiteral("datePicker");

} // namespace

ScheduleViewController::ScheduleViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ScheduleViewController"));
    setTitle(QStringLiteral("进度查询"));
}

QVariantList ScheduleViewController::merchantArray() const
{
    // Before viewDidLoad() there is no model, so this is empty.
    return m_model ? m_model->rows() : QVariantList();
}

void ScheduleViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    QPushButton *searchButton = BarButton::item(QStringLiteral("openSearchView"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, &ScheduleViewController::openSearchView);
    setRightBarButtons({searchButton});

    // One kind serves the header height, the painter and the empty note's position, so all three
    // stay in step.
    const ScheduleRowPainter::Kind kind = ScheduleRowPainter::Kind::Merchant;
    m_tableView = new RowTable(this, ScheduleRowPainter::headerHeight(kind));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_model = new RemoteListModel(QString(), QString(), this);
    // The reader turns each answer into the rows the model keeps; the painter then reads them by
    // key.
    m_model->setRowsReader(&ScheduleAnswers::merchantRows);
    m_tableView->setModel(m_model);
    // Connected before any request can go out, so no answer is missed.
    connect(m_model, &RemoteListModel::finished, this, &ScheduleViewController::merchantsReceived);
    m_tableView->setRowPainter(new ScheduleRowPainter(kind, m_tableView));
    // The tap point is ignored: a tap anywhere on a row opens it.
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this,
            [this](int row, const QPoint &) { rowTapped(row); });

    m_emptyNote = ScreenLook::plainLabel(QStringLiteral("没有找到符合条件的进件"), this);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    ScreenLook::setTextLook(m_emptyNote, RowLook::TextGrey, 17);
    // Shown only after a successful search that found no rows.
    m_emptyNote->hide();

    // The box is built shown, so the screen opens on the criteria.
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
        m_emptyNote->setGeometry(0, ScheduleRowPainter::headerHeight(ScheduleRowPainter::Kind::Merchant), width(),
                                 ScheduleRowPainter::RowHeight * 2);
}

void ScheduleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The box follows the keyboard only while the screen is on view, and stops when it leaves.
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
    // Only the two date fields open a picker; any other field, or a null one, is ignored.
    if (!field || (field->tag() != StartTag && field->tag() != EndTag))
        return;
    // A new picker at today's date each time, one date at a time.
    m_dates->open(DatePickerName, field->tag() + 1, {}, [field](const QDate &date) {
        field->setTitle(Formats::day(date));
    });
}

void ScheduleViewController::dateDidSelected()
{
    // Does nothing before createSearchMsgBox() has run.
    if (m_dates)
        m_dates->take(DatePickerName);
}

void ScheduleViewController::ClickBtnEvent()
{
    RemoteCall::Request request;
    // The date fields' titles are sent as shown, so a field never picked sends whatever title it
    // holds.
    request.path = ScheduleActions::search(
        UserRecord::stored(), {m_nameTextField->text(), m_startTextField->title(), m_endTextField->title()});
    request.successLogPrefix = QStringLiteral("YES");
    // A -1 in an answer is told like any other refusal; only a failed request's -1 ends the
    // sign-in, through the session.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    request.expiredInFailure = true;
    // The loading text shows while the search runs, and outcome texts stay for SearchAnswerDelay
    // seconds.
    ScreenAnswers::refreshList(m_model, m_searchHub, std::move(request), {.loadingText = QStringLiteral("正在查询中"), .answerDelay = SearchAnswerDelay});
}

void ScheduleViewController::merchantsReceived(const RemoteCall::Result &result)
{
    switch (result.outcome) {
    case RemoteCall::Succeeded:
        // Success closes the box; the note tells a search that found no rows from one never made.
        m_emptyNote->setVisible(m_model->rowCount() == 0);
        m_msgBox->BoxHidden();
        break;
    case RemoteCall::Refused:
        // Nothing found; the box stays as it was, to change the criteria.
        m_model->setRows({});
        m_emptyNote->hide();
        break;
    case RemoteCall::Failed:
    case RemoteCall::Expired:
        // The box and what was found before stay, to try again.
        break;
    }
}

void ScheduleViewController::rowTapped(int row)
{
    // A row with no data opens nothing and leaves m_selectedRow as it was.
    if (m_model->row(row).isEmpty())
        return;
    // prepareForSegue() reads this, since the segue carries no row of its own.
    m_selectedRow = row;
    performSegue(QStringLiteral("ScheduleInfoSegue"), this);
}

void ScheduleViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // The identifier is not checked, so every segue from this screen gets the selected row's
    // hand-over.
    const ScheduleAnswers::HandOver handOver = ScheduleAnswers::handOverOf(m_model->row(m_selectedRow));
    ViewController *detail = segue.destinationViewController();
    // The names match the detail screen's Q_PROPERTY names, which is how the values arrive there.
    HandOver::set(detail, "protocolId", handOver.protocolId);
    HandOver::set(detail, "merchantName", handOver.merchantName);
    HandOver::set(detail, "merchantDate", handOver.merchantDate);
}
