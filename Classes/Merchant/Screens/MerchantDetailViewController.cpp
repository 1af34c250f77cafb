/*
 * Lays out a merchant's card with two action buttons, then loads the branch list into a
 * RemoteListModel. When the list arrives, a table sized to its rows is placed under the "分店列表"
 * caption inside the scrolling content. viewDidLoad builds the view before fetching, because the
 * fetch uses m_waitHud and branchesReceived places the table in m_content. A tapped branch records
 * its row and follows "branchSegue". "更多应用" asks for the branch list again and opens the next
 * screen only on success. prepareForSegue hands values on by segue identifier: the merchant's own
 * values, or the tapped branch's row.
 */
#include "MerchantDetailViewController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "DetailCard.h"
#include "HandOver.h"
#include "Log.h"
#include "MerchantActions.h"
#include "MerchantValues.h"
#include "ProgressHud.h"
#include "RemoteListModel.h"
#include "RowLook.h"
#include "RowPainter.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "StoredKeys.h"
#include "TabletLayout.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UserDefaults.h"
#include "UserRecord.h"

#include <QListView>
#include <QPushButton>

namespace {

// The answer's key for the branch list; each row shows its "briefName".
const QString BranchListKey = QStringLiteral("modelMapList");
// The refusal status for which "更多应用" shows the no-rights alert.
constexpr int NoRightsStatus = 3;

// bulidView and branchesReceived both take the card geometry from here, so captions, fields and
// table line up.
DetailCard cardOf(const QWidget *screen)
{
    return DetailCard::forCard(TabletLayout::layoutHeight(screen->height()), screen->width());
}

} // namespace

MerchantDetailViewController::MerchantDetailViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MerchantDetailViewController"));
    setTitle(QStringLiteral("商户详情"));
}

QVariantList MerchantDetailViewController::subbranchListArr() const
{
    // Empty until getMerchantDetailInfo has made the model.
    return m_model ? m_model->rows() : QVariantList();
}

QRect MerchantDetailViewController::branchRowRect(int row) const
{
    // An empty rect when the row is out of range or when the table or model does not exist yet.
    if (!m_tableView || !m_model || row < 0 || row >= m_model->rowCount())
        return {};
    return m_tableView->visualRect(m_model->index(row));
}

void MerchantDetailViewController::viewDidLoad()
{
    bulidView();
    getMerchantDetailInfo();
}

void MerchantDetailViewController::bulidView()
{
    ScreenLook::fill(this, Qt::white);
    const int layoutHeight = TabletLayout::layoutHeight(height());
    // The two buttons sit side by side with 15 at the left, a 5 gap and about 15 at the right. For
    // a width of 600, (600−35)/2 = 282, so the second button starts at 282+20 = 302 and ends at
    // 584.
    const int buttonWidth = (width() - 35) / 2;
    const int buttonY = TabletLayout::placedY(layoutHeight - 70);
    m_searchMoreAppBtn = ScreenLook::actionButton(QStringLiteral("更多应用"), this);
    m_searchMoreAppBtn->setObjectName(QStringLiteral("SearchMoreAppBtn"));
    m_searchMoreAppBtn->setGeometry(15, buttonY, buttonWidth, 40);
    connect(m_searchMoreAppBtn, &QPushButton::clicked, this, &MerchantDetailViewController::SearchMoreApp);
    m_createTemporaryTaskBtn = ScreenLook::actionButton(QStringLiteral("创建临时工单"), this);
    m_createTemporaryTaskBtn->setObjectName(QStringLiteral("CreateTemporaryTaskBtn"));
    m_createTemporaryTaskBtn->setGeometry(buttonWidth + 20, buttonY, buttonWidth, 40);
    connect(m_createTemporaryTaskBtn, &QPushButton::clicked, this, &MerchantDetailViewController::CreateTemporaryTask);

    const int cardHeight = layoutHeight - 66;
    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    // The scroll area starts 66 down and ends 75 above the laid-out bottom, just over the buttons
    // placed at 70.
    m_backScrollView->setGeometry(0, TabletLayout::placedY(66), width(), cardHeight - 75);
    m_content = new QWidget;
    const DetailCard card = cardOf(this);
    // The organisation's name is looked up by m_orgId in the stored organisation dictionary.
    const QString organisation
        = MerchantValues::organisationName(UserDefaults::standard().objectForKey(StoredKey::orgDic).toMap(), m_orgId);
    const QList<DetailCard::Row> rows {
        {QStringLiteral("商户名称"), m_merchantName, QStringLiteral("merchantNameTextField")},
        {QStringLiteral("商户编号"), m_merchantCode, QStringLiteral("merchantCodeTextField")},
        {QStringLiteral("组织机构"), organisation, QStringLiteral("orgTextField")},
        {QStringLiteral("发展人"), m_developingPerson, QStringLiteral("developingPersonTextField")},
        {QStringLiteral("联系电话"), m_phoneNum, QStringLiteral("phoneNumTextField")}};
    m_fields = card.addRows(m_content, rows);
    // Row index 5 follows the five field rows, so this caption heads the branch list.
    card.addCaption(m_content, int(rows.size()), QStringLiteral("分店列表"));
    // The content's height until branches arrive is the same y that branchesReceived uses as the
    // table's top, so the page ends where the table will begin.
    m_content->resize(width(), qRound(card.below(6, 5)));
    m_backScrollView->setWidget(m_content);

    m_waitHud = new ProgressHud(this);
    m_waitHud->setMode(ProgressHud::Mode::Indeterminate);
    m_waitHud->setLabelText(QStringLiteral("正在加载中"));
    m_waitHud->show(true);
}

void MerchantDetailViewController::getMerchantDetailInfo()
{
    qCInfo(lcApp).noquote() << "MMMMMMM:" << m_merchantId;
    // The model and its connection are made once; a second call reuses them, so finished is never
    // connected twice.
    if (!m_model) {
        m_model = new RemoteListModel(QStringLiteral("briefName"), BranchListKey, this);
        connect(m_model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) {
            // Only a successful answer reshapes the table; a failed one leaves it as it was.
            if (result.succeeded())
                branchesReceived(m_model->rows());
        });
    }
    RemoteCall::Request request;
    request.path = MerchantActions::branches(UserRecord::stored(), m_merchantId);
    request.successLogPrefix = QStringLiteral("yes");
    // Status 3 and any status this screen has no answer for show the back end's text and let go
    // of the overlay: a card left under "正在加载中" for good looks as if it still loads.
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request),
                               {.loadingText = QStringLiteral("正在加载中"), .successText = QStringLiteral("加载成功")});
}

void MerchantDetailViewController::branchesReceived(const QVariantList &branches)
{
    const DetailCard card = cardOf(this);
    // The table, painter and tap filter are made on the first answer only; later answers only
    // resize them.
    if (!m_tableView) {
        m_tableView = new QListView(m_content);
        m_tableView->setObjectName(QStringLiteral("tableView"));
        m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tableView->setUniformItemSizes(true);
        m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ScreenLook::setBoxLook(m_tableView, Theme::BorderGrey, RowLook::TextGrey, RowLook::TextPixelSize);
        m_tableView->setModel(m_model);
        // The branch's name from the left, on one line, as in a field of the card.
        m_painter = new RowPainter({{QString(), QStringLiteral("briefName"), 12, 576, 1}}, 600,
                                   qRound(card.fieldHeight()), m_tableView);
        m_painter->setAlign(RowPainter::Align::Left);
        m_tableView->setItemDelegate(m_painter);
        connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this,
                [this](int row, const QPoint &) { branchTapped(row); });
    }
    // As high as its rows: the page scrolls, not the table.
    const int rowHeight = m_painter->rowHeight();
    const int y = qRound(card.below(6, 5));
    // The frame width counts twice, once at the top and once at the bottom. With rows 44 high, 3
    // branches and a frame of 1, the height is 44·3 + 2 = 134.
    const int tableHeight = rowHeight * int(branches.size()) + 2 * m_tableView->frameWidth();
    const QRect field = card.field(0).toRect();
    // An empty list gets zero height and is hidden, so the content ends at the caption's row.
    m_tableView->setGeometry(field.x(), y, field.width(), branches.isEmpty() ? 0 : tableHeight);
    m_tableView->setVisible(!branches.isEmpty());
    // The content grows to the table's bottom, so the scroll area scrolls the whole page.
    m_content->resize(m_content->width(), y + m_tableView->height());
}

void MerchantDetailViewController::branchTapped(int row)
{
    // A tap that maps to no row, such as one below the last row, does nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // prepareForSegue reads m_selectedRow for the "branchSegue" hand-over, so it must be set
    // before performSegue.
    m_tableView->setCurrentIndex(m_model->index(row));
    m_selectedRow = row;
    performSegue(QStringLiteral("branchSegue"), nullptr);
}

void MerchantDetailViewController::SearchMoreApp()
{
    qCInfo(lcApp).noquote() << "MMMMMMM:" << m_merchantId;
    ScreenRequest request;
    request.path = MerchantActions::branches(UserRecord::stored(), m_merchantId);
    request.successLogPrefix = QStringLiteral("yes");
    // The overlay stays for the failure delay, so a refusal's text can be read.
    request.hideDelay = ScreenAnswers::FailureDelay;
    request.oneAtATime = &m_branchCheck;
    request.onSuccess = [this](const AnswerEnvelope &) {
        performSegue(QStringLiteral("MoreApp"), nullptr);
    };
    request.onRefused = [](const AnswerEnvelope &answer) {
        // Only status 3 raises an alert; the request itself shows every other outcome.
        if (answer.status() == NoRightsStatus)
            (new AlertView(noRightsTitle(), QString(), QString(), {QStringLiteral("确定")}))->show();
        // Any other refusal says nothing it has not said before: the user may simply try again.
    };
    sendScreenRequest(this, m_waitHud, request);
}

void MerchantDetailViewController::CreateTemporaryTask()
{
    performSegue(QStringLiteral("CreateTemporaryTask"), nullptr);
}

void MerchantDetailViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    ViewController *next = segue.destinationViewController();
    const QString id = segue.identifier();
    if (id == QLatin1String("CreateTemporaryTask")) {
        // The temporary work order gets both the merchant's number and its id.
        HandOver::set(next, "merchantNo", m_merchantCode);
        HandOver::set(next, "merchantId", m_merchantId);
    } else if (id == QLatin1String("MoreApp")) {
        HandOver::set(next, "merchantId", m_merchantId);
        HandOver::set(next, "orgCode", m_orgId);
    } else if (id == QLatin1String("branchSegue")) {
        // The map of the last tapped branch row; an empty map when no model exists.
        HandOver::set(next, "branchDictory", m_model ? m_model->row(m_selectedRow) : QVariantMap());
        HandOver::set(next, "tempId", m_tempId);
    }
}
