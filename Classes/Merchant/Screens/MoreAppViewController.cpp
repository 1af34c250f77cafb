/*
 * Lists a merchant's applications. viewDidLoad builds a white list view with one centred column
 * and sends the only request, for merchantId and orgCode, through ScreenAnswers into a
 * RemoteListModel. A tap keeps the whole row's map, which prepareForSegue hands to the detail.
 * merchantId and orgCode must be set through their properties before the screen loads.
 */
#include "MoreAppViewController.h"

#include "HandOver.h"
#include "MerchantActions.h"
#include "ProgressHud.h"
#include "RemoteListModel.h"
#include "RowLook.h"
#include "RowPainter.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "Theme.h"
#include "TouchScroll.h"
#include "UserRecord.h"

#include <QListView>

namespace {

// The width the row's column is laid out for; RowPainter scales it to the list's real width.
constexpr int LayoutWidth = 320;

} // namespace

MoreAppViewController::MoreAppViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MoreAppViewController"));
    setTitle(QStringLiteral("更多应用"));
}

QVariantList MoreAppViewController::appListArr() const
{
    return m_model ? m_model->rows() : QVariantList();
}

void MoreAppViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_tableView = new QListView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    // Every row has the same fixed height, so the view can size one row and reuse the result.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    // The list scrolls by dragging, as on a touch screen.
    TouchScroll::enable(m_tableView);
    QPalette white = m_tableView->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_tableView->setPalette(white);
    m_model = new RemoteListModel(QStringLiteral("apptypeName"), QStringLiteral("modelMapList"), this);
    m_tableView->setModel(m_model);
    // The type's name centred in the row (a label 200 wide about the centre of a 320-point row).
    m_tableView->setItemDelegate(
        new RowPainter({{QString(), QStringLiteral("apptypeName"), (LayoutWidth - 200) / 2, 200, 2}}, LayoutWidth,
                       RowHeight, m_tableView));
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this,
            [this](int row, const QPoint &) { rowTapped(row); });
    m_tableView->setGeometry(rect());

    // The overlay is made before getAppMsg, because refreshList shows its texts on it.
    m_waitHud = new ProgressHud(this);
    getAppMsg();
}

void MoreAppViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the list, hence the check.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void MoreAppViewController::getAppMsg()
{
    RemoteCall::Request request;
    request.path = MerchantActions::applications(UserRecord::stored(), m_orgCode, m_merchantId);
    // A success and a refusal alike show the answer's text for a moment; the list stays empty on
    // a refusal.
    ScreenAnswers::refreshList(m_model, m_waitHud, std::move(request),
                               {.loadingText = QStringLiteral("正在加载中"), .answerDelay = ScreenAnswers::FailureDelay});
}

void MoreAppViewController::rowTapped(int row)
{
    const QVariantMap app = m_model->row(row);
    // A tap that yields no record does nothing.
    if (app.isEmpty())
        return;
    m_selectAppDic = app;
    performSegue(QStringLiteral("MoreAppDetail"), nullptr);
}

void MoreAppViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // The only segue registered from this screen is MoreAppDetail, so the map is passed without
    // checking the identifier.
    HandOver::set(segue.destinationViewController(), "appInfoDic", m_selectAppDic);
}
