#include "TreatyReturnViewController.h"

#include "AnswerEnvelope.h"
#include "HandOver.h"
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
#include "TreatyReturnListModel.h"
#include "UserRecord.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>

namespace {

using ScreenAnswers::AnswerDelay;
using ScreenAnswers::FailureDelay;

constexpr double NothingTickedDelay = 0.8;

// The list's columns are given for a list this wide.
constexpr int TableWidth = 500;
constexpr int RowHeight = 58;

const QList<RowTable::HeaderColumn> &headerColumns()
{
    static const QList<RowTable::HeaderColumn> columns {{QStringLiteral("商户名称"), 50, 100},
                                                        {QStringLiteral("采集时间"), 150, 150},
                                                        {QStringLiteral("联系人"), 300, 100},
                                                        {QStringLiteral("退回原因"), 400, 100}};
    return columns;
}

// The tick box, at the row's left, its size kept whatever the width.
QRect checkBoxFrame()
{
    return QRect(10, (RowHeight - 30) / 2, 30, 30);
}

// A returned application's row: its tick, name, date of collection, contact and the reason.
class ReturnedRow : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        RowLook::paintRow(painter, option);
        const QVariantMap row = index.data(Qt::UserRole).toMap();
        const double scale = double(option.rect.width()) / TableWidth;
        auto frame = [&](int x, int width) {
            return QRectF(option.rect.x() + x * scale, option.rect.y(), width * scale, RowHeight).toRect();
        };
        RowLook::drawCheckBox(painter, checkBoxFrame().translated(option.rect.topLeft()),
                              index.data(TreatyReturnListModel::SelectRole).toInt() != 0);
        RowLook::drawLines(painter, frame(50, 100), AnswerEnvelope::textOf(row.value(QStringLiteral("merchantName"))),
                           3);
        RowLook::drawLines(painter, frame(150, 150),
                           ReturnedTreaty::collectDate(row.value(QStringLiteral("collectTime"))), 1);
        RowLook::drawLines(painter, frame(300, 100), AnswerEnvelope::textOf(row.value(QStringLiteral("contactPerson"))),
                           1);
        RowLook::drawLines(painter, frame(392, 104), AnswerEnvelope::textOf(row.value(QStringLiteral("rejectReason"))),
                           3);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(0, RowHeight); }
};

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
    m_waitHud = new ProgressHud(this);

    m_bar = new TickedListBar(this, [this](bool all) { m_model->setAllTicks(all); }, [this] { deleteBtn(); });

    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    m_tableView = new RowTable(headerColumns(), content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setLayoutWidth(TableWidth);
    // A tapped row opens or ticks something; it does not stay highlighted.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_model = new TreatyReturnListModel(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new ReturnedRow(m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TreatyReturnViewController::rowTapped);
    m_backScrollView->setWidget(content);
    layoutViews();
}

void TreatyReturnViewController::layoutViews()
{
    if (!m_backScrollView)
        return;
    m_backScrollView->setGeometry(rect());
    // 500 points at least, scrolled sideways on a narrower screen; a wider one gets no empty strip.
    const int width = qMax(TableWidth, m_backScrollView->maximumViewportSize().width());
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
    loadList(Listing::Announced);
}

void TreatyReturnViewController::loadList(Listing listing)
{
    ScreenRequest request;
    request.path = TreatyReturnActions::list(UserRecord::stored());
    if (listing == Listing::Announced)
        request.overlayText = QStringLiteral("正在加载");
    request.successLogPrefix = QStringLiteral("yes");
    request.latest = &m_listQuery;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this, listing](const AnswerEnvelope &answer) {
        m_model->setReturnTreatyArr(RowsModel::rowsOf(answer, QStringLiteral("merchantList")));
        // Every tick is gone, so the next press ticks them all.
        m_bar->setSelectAll(false);
        if (listing == Listing::Announced)
            showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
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
    if (ids.isEmpty()) {
        showOverlayText(m_waitHud, nothingTickedText(), NothingTickedDelay);
        return;
    }
    // The back end cannot bring a deleted application back: ask first.
    m_bar->confirmDeletion(deleteQuestion(), [this, ids] { sendDelete(ids); });
}

void TreatyReturnViewController::sendDelete(const QStringList &protocolIds)
{
    Log::system(protocolIds.join(QLatin1Char(',')));
    ScreenRequest request;
    request.path = TreatyReturnActions::deleteMerchants(UserRecord::stored(), protocolIds);
    request.overlayText = QStringLiteral("正在删除");
    request.successLogPrefix = QStringLiteral("yes");
    request.oneAtATime = &m_delete;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // The deletion's text is the one to read: the list comes again under it without a word.
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
        loadList(Listing::Quiet);
    };
    sendScreenRequest(this, m_waitHud, request);
}

QRect TreatyReturnViewController::checkBtnRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    return checkBoxFrame().translated(m_tableView->visualRect(m_model->index(row)).topLeft());
}

void TreatyReturnViewController::rowTapped(int row, const QPoint &inRow)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The box and a little around it: a finger is wider than 30 points.
    if (checkBoxFrame().adjusted(-10, -14, 10, 14).contains(inRow)) {
        selectTreaty(row);
        return;
    }
    didSelectRow(row);
}

void TreatyReturnViewController::didSelectRow(int row)
{
    const QString protocolId = ReturnedTreaty::protocolIdOf(m_model->row(row));
    ScreenRequest request;
    request.path = TreatyReturnActions::detail(UserRecord::stored(), protocolId);
    request.successLogPrefix = QStringLiteral("yes");
    request.oneAtATime = &m_detail;
    ScreenAnswers::showRefusals(request);
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QJsonValue merchantInfo = answer.value(QStringLiteral("merchantInfo"));
        if (!merchantInfo.isObject()) {
            showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
            return;
        }
        m_treatyInfo = ReturnedTreaty::treatyInfoOf(merchantInfo.toObject().toVariantMap());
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
    if (segue.identifier() != QLatin1String("collectTreatySegue"))
        return;
    ViewController *form = segue.destinationViewController();
    HandOver::set(form, "operatingFlag", ReturnedOperatingFlag);
    HandOver::set(form, "treatyInfo", m_treatyInfo.toDictionary());
}
