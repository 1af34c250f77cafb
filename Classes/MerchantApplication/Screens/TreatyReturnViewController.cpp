/*
 * Lists the applications returned to the user, with a tick box on each row and a bar for
 * select-all and delete. TreatyReturnListModel holds the rows and the ticks and is filled by
 * loadList(), which each appearance of the screen calls. Delete takes the ticked ids, asks for
 * confirmation, sends them, then reloads the list quietly. A tap on a row's tick box flips its
 * tick; a tap elsewhere asks for that application's details, then opens the collection form with
 * the details and the row's return reason.
 */
#include "TreatyReturnViewController.h"

#include "AnswerEnvelope.h"
#include "CollectViewController.h"
#include "Log.h"
#include "ProgressHud.h"
#include "ReturnedTreaty.h"
#include "RowLook.h"
#include "RowTable.h"
#include "RowsModel.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "Theme.h"
#include "TickedListBar.h"
#include "TouchScrollArea.h"
#include "TreatyReturnActions.h"
#include "TreatyListModel.h"
#include "TreatyReturnListModel.h"
#include "TreatyTableViewCell.h"
#include "UserRecord.h"

#include <QPushButton>
#include <QScrollArea>

namespace {

using ScreenAnswers::AnswerDelay;

// How long, in seconds, the note for a delete with nothing ticked stays.
constexpr double NothingTickedDelay = 0.8;

} // namespace

TreatyReturnViewController::TreatyReturnViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TreatyReturnViewController"));
    setTitle(QStringLiteral("退回进件"));
}

QVariantList TreatyReturnViewController::returnTreatyArr() const
{
    return m_model ? m_model->rows() : QVariantList();
}

QList<int> TreatyReturnViewController::selectArr() const
{
    // Empty before viewDidLoad(), like the other getters that read the model or the bar.
    return m_model ? m_model->selectArr() : QList<int>();
}

QPushButton *TreatyReturnViewController::selectAllBtn() const
{
    return m_bar ? m_bar->selectAllBtn() : nullptr;
}

QPushButton *TreatyReturnViewController::deleteButton() const
{
    return m_bar ? m_bar->deleteBtn() : nullptr;
}

bool TreatyReturnViewController::isSelectAll() const
{
    return m_bar && m_bar->isSelectAll();
}

void TreatyReturnViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    // Made before the bar and the model, since their callbacks show texts in it.
    m_waitHud = new ProgressHud(this);

    // The bar's select-all ticks every row or none; its delete button runs deleteBtn().
    m_bar = new TickedListBar(this, [this](bool all) { m_model->setAllTicks(all); }, [this] { deleteBtn(); });

    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    // The table sits in a content widget inside the scroll area so that a narrow screen can scroll
    // it sideways.
    auto *content = new QWidget;
    m_tableView = new RowTable(content, TreatyTableViewCell::HeaderHeight);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // A tapped row opens or ticks something; it does not stay highlighted.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_model = new TreatyReturnListModel(this);
    m_tableView->setModel(m_model);
    connect(m_model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) {
        // Every tick is gone, so the next press ticks them all.
        if (result.succeeded())
            m_bar->setSelectAll(false);
    });
    m_tableView->setRowPainter(new TreatyTableViewCell(true, m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TreatyReturnViewController::rowTapped);
    m_backScrollView->setWidget(content);
    layoutViews();
}

void TreatyReturnViewController::layoutViews()
{
    // A resize can arrive before viewDidLoad() has built the views; then there is nothing to lay
    // out.
    if (!m_backScrollView)
        return;
    m_backScrollView->setGeometry(rect());
    // 500 points at least, scrolled sideways on a narrower screen; a wider one gets no empty strip.
    const int width = qMax(TreatyTableViewCell::LayoutWidth, m_backScrollView->maximumViewportSize().width());
    m_backScrollView->widget()->resize(width, m_backScrollView->height());
    m_tableView->setGeometry(0, 0, width, m_backScrollView->height());
}

void TreatyReturnViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void TreatyReturnViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Also back from the collection form: what was sent there has left the list. The rows shown
    // stay until the answer replaces them, unticked, so that a tap acts on what the user sees.
    m_bar->setSelectAll(false);
    m_model->setAllTicks(false);
    getReturnTreaty();
}

void TreatyReturnViewController::getReturnTreaty()
{
    // The announced load shows a loading text and the answer's text; the quiet one shows neither.
    loadList(Listing::Announced);
}

void TreatyReturnViewController::loadList(Listing listing)
{
    RemoteCall::Request request;
    request.path = TreatyReturnActions::list(UserRecord::stored());
    request.successLogPrefix = QStringLiteral("yes");
    ScreenAnswers::ListOverlay overlay;
    // Only the announced load sets a loading text; the quiet load leaves the overlay's default.
    if (listing == Listing::Announced)
        overlay.loadingText = QStringLiteral("正在加载");
    overlay.showsSuccessText = listing == Listing::Announced;
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request), overlay);
}

void TreatyReturnViewController::selectAll()
{
    m_bar->toggleSelectAll();
}

void TreatyReturnViewController::selectTreaty(int row)
{
    m_model->flipTick(row);
}

void TreatyReturnViewController::deleteBtn()
{
    const QStringList ids = m_model->tickedProtocolIds();
    // With nothing ticked, no request goes out and the note stays for 0.8 s.
    if (ids.isEmpty()) {
        showOverlayText(m_waitHud, nothingTickedText(), NothingTickedDelay);
        return;
    }
    // The back end cannot bring a deleted application back: ask first.
    m_bar->confirmDeletion(deleteQuestion(), [this, ids] { sendDelete(ids); });
}

void TreatyReturnViewController::sendDelete(const QStringList &protocolIds)
{
    // The ids go to the system log joined by commas before the request is sent.
    Log::system(protocolIds.join(QLatin1Char(',')));
    ScreenRequest request;
    request.path = TreatyReturnActions::deleteMerchants(UserRecord::stored(), protocolIds);
    request.overlayText = QStringLiteral("正在删除");
    request.successLogPrefix = QStringLiteral("yes");
    // Every delete request shares m_delete as its guard.
    request.oneAtATime = &m_delete;
    // A refusal shows the answer's own text.
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // The deletion's text is the one to read: the list comes again under it without a word.
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        // A quiet reload, so its own texts do not cover the deletion's.
        loadList(Listing::Quiet);
    };
    sendScreenRequest(this, m_waitHud, request);
}

QRect TreatyReturnViewController::checkBtnRect(int row) const
{
    // An empty rect means the row does not exist.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    return TreatyTableViewCell::frame(TreatyTableViewCell::CheckBtn, rowRect.width()).translated(rowRect.topLeft());
}

void TreatyReturnViewController::rowTapped(int row, const QPoint &inRow)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // inRow is measured from the row's top left, so it is tested against the tick box's frame for
    // a row as wide as the viewport.
    if (TreatyTableViewCell::checkBtnFrame(m_tableView->viewport()->width()).contains(inRow)) {
        selectTreaty(row);
        return;
    }
    didSelectRow(row);
}

void TreatyReturnViewController::didSelectRow(int row)
{
    const QString protocolId = ReturnedTreaty::protocolIdOf(m_model->row(row));
    // The reason is read now and carried into the answer's callback, since the list may be
    // reloaded before the answer comes.
    const QString reason = m_model->index(row).data(TreatyRows::ReasonRole).toString();
    ScreenRequest request;
    request.path = TreatyReturnActions::detail(UserRecord::stored(), protocolId);
    request.successLogPrefix = QStringLiteral("yes");
    request.oneAtATime = &m_detail;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this, reason](const AnswerEnvelope &answer) {
        const QJsonValue merchantInfo = answer.value(QStringLiteral("merchantInfo"));
        // An answer without a merchantInfo object is told as a failed request, and the form is not
        // opened.
        if (!merchantInfo.isObject()) {
            showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
            return;
        }
        // Both are kept for prepareForSegue(), which hands them to the form.
        m_treatyInfo = ReturnedTreaty::treatyInfoOf(merchantInfo.toObject().toVariantMap());
        m_returnReason = reason;
        performSegue(QStringLiteral("collectTreatySegue"), this);
    };
    // The answer carries no text of its own to tell.
    request.onRefused = [this](const AnswerEnvelope &) {
        showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TreatyReturnViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // Other segues get nothing from this screen.
    if (segue.identifier() != QLatin1String("collectTreatySegue"))
        return;
    // If the destination is not a CollectViewController, nothing is handed over.
    if (auto *form = qobject_cast<CollectViewController *>(segue.destinationViewController()))
        form->openReturned(m_treatyInfo, m_returnReason);
}
