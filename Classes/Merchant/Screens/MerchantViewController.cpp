/*
 * Runs the merchant search. A bar button toggles a search box of three text fields, and the box's
 * button (ClickBtnEvent) sends the typed criteria for the stored user through ScreenAnswers into a
 * RemoteListModel that fills the list. A successful answer scrolls the list to the top and hides
 * the box. A tapped row's values are copied into members and handed to the detail in
 * prepareForSegue, so rowTapped must fill them before it calls performSegue.
 */
#include "MerchantViewController.h"

#include "AnswerEnvelope.h"
#include "BarButton.h"
#include "DIYTextField.h"
#include "HandOver.h"
#include "Log.h"
#include "MerchantActions.h"
#include "MerchantRowPainter.h"
#include "MerchantValues.h"
#include "ProgressHud.h"
#include "RemoteListModel.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScrolledRowTable.h"
#include "SearchBoxFields.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UserRecord.h"

#include <QPushButton>

namespace {

// The answer's key under which the merchant rows arrive; RemoteListModel reads the list from it.
const QString MerchantListKey = QStringLiteral("modelMapList");

} // namespace

MerchantViewController::MerchantViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MerchantViewController"));
    setTitle(QStringLiteral("商户查询"));
}

QVariantList MerchantViewController::merchantListArr() const
{
    // Before viewDidLoad has built the model this returns an empty list rather than touching a
    // null pointer.
    return m_model ? m_model->rows() : QVariantList();
}

void MerchantViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    QPushButton *searchButton = BarButton::item(QStringLiteral("searchBtn"), QStringLiteral("查询"));
    connect(searchButton, &QPushButton::clicked, this, &MerchantViewController::searchBtn);
    setRightBarButtons({searchButton});
    buildView();
}

void MerchantViewController::buildView()
{
    // The full width: the merchant's name and address have room to be read.
    const ScrolledRowTable results = ScrolledRowTable::make(this);
    m_backScrollView = results.area;
    m_tableView = results.table;
    // The model is parented to the controller, so it lives as long as the screen.
    m_model = new RemoteListModel(QStringLiteral("name"), MerchantListKey, this);
    m_tableView->setModel(m_model);
    // Refused or failed: the rows of the last search stay, the box keeps what was typed.
    connect(m_model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) {
        if (!result.succeeded())
            return;
        m_tableView->scrollToTop();
        qCInfo(lcApp).noquote() << "数组" << m_model->rowCount() << "merchants";
        // Only a successful search hides the box; after a failure it stays open so the criteria
        // can be changed.
        m_msgBox->BoxHidden();
    });
    // Rows are drawn by the table's row painter, MerchantRowPainter, which is owned by the table.
    m_tableView->setRowPainter(new MerchantRowPainter(m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this,
            [this](int row, const QPoint &) { rowTapped(row); });
    // layoutViews uses m_backScrollView and m_tableView, so it runs only after both are set.
    layoutViews();

    m_nameTextField = SearchBoxFields::textField(QStringLiteral("nameTextField"), QStringLiteral("商户名称"));
    m_merchantIdentifierTextField
        = SearchBoxFields::textField(QStringLiteral("merchantIdentifierTextField"), QStringLiteral("商户编号"));
    m_terminalIdentifierTextField
        = SearchBoxFields::textField(QStringLiteral("terminalIdentifierTextField"), QStringLiteral("终端编号"));
    // The controller is the box's delegate, so the box's "查询" calls ClickBtnEvent. The box starts
    // shown, so the criteria can be typed at once.
    m_msgBox = SearchBoxFields::box(this, {m_nameTextField, m_merchantIdentifierTextField, m_terminalIdentifierTextField},
                                    this, SearchBoxFields::Shown::Shown);
}

void MerchantViewController::layoutViews()
{
    // The tablet's table ends 4 points above the bottom of the view.
    ScrolledRowTable::place(m_backScrollView, m_tableView, rect(), TabletLayout::layoutHeight(height()) - 68);
}

void MerchantViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void MerchantViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The box follows the keyboard only while the screen is on view; viewDidDisappear turns this
    // off again.
    SearchBoxFields::followKeyboard(m_msgBox, true);
}

void MerchantViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    SearchBoxFields::followKeyboard(m_msgBox, false);
}

void MerchantViewController::searchBtn()
{
    SearchBoxFields::toggle(m_msgBox);
}

void MerchantViewController::ClickBtnEvent()
{
    // The overlay is made on the first search and reused; the QPointer turns null if it is
    // deleted, so it is made again.
    if (!m_searchHub)
        m_searchHub = new ProgressHud(this);
    MerchantActions::Search search;
    // Each field's text is taken as typed, empty ones included.
    search.name = m_nameTextField->text();
    search.merchantNo = m_merchantIdentifierTextField->text();
    search.terminalNo = m_terminalIdentifierTextField->text();

    RemoteCall::Request request;
    request.path = MerchantActions::stockMerchants(UserRecord::stored(), search);
    request.successLogPrefix = QStringLiteral("YES");
    // refreshList shows the loading text, then holds the answer's text for FailureDelay, and fills
    // m_model on success.
    ScreenAnswers::refreshList(m_model, m_searchHub, std::move(request),
                               {.loadingText = QStringLiteral("正在查询中"), .answerDelay = ScreenAnswers::FailureDelay});
}

void MerchantViewController::rowTapped(int row)
{
    const QVariantMap merchant = m_model->row(row);
    // A tap on a row that yields no record does nothing.
    if (merchant.isEmpty())
        return;
    // Each value goes through MerchantValues::shown, the same function that gives the list its
    // text, so the detail gets the text the row shows.
    m_merchantId = MerchantValues::shown(merchant, QStringLiteral("merchantId"));
    m_merchantCode = MerchantValues::shown(merchant, QStringLiteral("merchantNo"));
    m_merchantName = MerchantValues::shown(merchant, QStringLiteral("name"));
    m_orgId = MerchantValues::shown(merchant, QStringLiteral("orgCode"));
    m_phoneNum = MerchantValues::shown(merchant, QStringLiteral("tel"));
    m_developingPerson = MerchantValues::shown(merchant, QStringLiteral("developingPerson"));
    m_tempId = MerchantValues::shown(merchant, QStringLiteral("tempId"));
    // performSegue leads to prepareForSegue, which reads these members, so they are set first.
    performSegue(QStringLiteral("MerchantDetail"), nullptr);
}

void MerchantViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // Only the detail segue carries the merchant's values.
    if (segue.identifier() != QLatin1String("MerchantDetail"))
        return;
    ViewController *detail = segue.destinationViewController();
    // These property names must match the properties the detail screen reads through HandOver.
    HandOver::set(detail, "merchantId", m_merchantId);
    HandOver::set(detail, "merchantName", m_merchantName);
    HandOver::set(detail, "merchantCode", m_merchantCode);
    HandOver::set(detail, "orgId", m_orgId);
    HandOver::set(detail, "phoneNum", m_phoneNum);
    HandOver::set(detail, "developingPerson", m_developingPerson);
    HandOver::set(detail, "tempId", m_tempId);
}
