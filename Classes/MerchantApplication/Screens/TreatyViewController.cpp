/*
 * Drives the screen of applications kept on the device: TreatyListModel reads and deletes them,
 * and the table paints them through TreatyRowPainter, while this controller turns taps and bar
 * buttons into model calls, segues and alerts. Each showing turns on the model's following of the
 * store, asks for a fresh read and starts a new position request; viewWillDisappear turns both off
 * again. The model's reset, removal and loading signals all lead to showListState, which chooses
 * between the empty note and the loading spinner, and its loaded and removed results feed the
 * store-failure alerts. One ProgressHud serves loading, deleting and the nothing-ticked note, so
 * each hide first checks the label it shows.
 */
#include "TreatyViewController.h"

#include "AlertView.h"
#include "BarButton.h"
#include "BatchUploadRunner.h"
#include "HandOver.h"
#include "LocationManager.h"
#include "Log.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SiteLocation.h"
#include "Theme.h"
#include "TreatyListModel.h"
#include "TreatyRowPainter.h"

#include <QGeoPositionInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Values of the form's operatingFlag handed over in prepareForSegue: a fresh collection, or a
// stored application that the form loads by its id.
constexpr qint64 NewApplication = 0;
constexpr qint64 EditStored = 1;

// What the user reads when the store did not do what was asked.
QString storeFailureText(const StoreResult &result)
{
    // Each listed store error gets its own wording; any other error gets the generic retry text.
    switch (result.error) {
    case StoreError::RecordInUpload:
        return QStringLiteral("选中的进件正在上传，上传结束后才能删除或修改。");
    case StoreError::WriteFailed:
        return QStringLiteral("本机存储写入失败，进件未删除。请检查存储空间后重试。");
    case StoreError::Unreadable:
        return QStringLiteral("本机保存的进件暂时无法读取，请稍后重试。");
    case StoreError::CorruptKeptAside:
        return QStringLiteral("本机保存的进件文件已损坏，已另存一份备查；列表从空开始。");
    default:
        return QStringLiteral("操作未完成，请重试。");
    }
}

} // namespace

TreatyViewController::TreatyViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TreatyViewController"));
    setTitle(QStringLiteral("商户进件"));
}

TreatyViewController::~TreatyViewController() = default;

// Built fresh on each call from the model's records through TreatyInfo::toDictionary; empty until
// viewDidLoad has made the model.
QVariantList TreatyViewController::list() const
{
    QVariantList records;
    if (m_model)
        for (const TreatyInfo &info : m_model->list())
            records << info.toDictionary();
    return records;
}

QRect TreatyViewController::checkBtnRect(int row) const
{
    // A row outside 0..rowCount-1, or any row before the model exists, gives an empty rect.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    // visualRect is in the viewport's coordinates, so the frame computed in row coordinates is
    // shifted by the row's top-left; for a row at y 100 the box moves down by 100.
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    return TreatyRowPainter::frame(TreatyRowPainter::CheckBtn, rowRect.width()).translated(rowRect.topLeft());
}

void TreatyViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);

    QPushButton *addButton = BarButton::item(QStringLiteral("addTreatyButton"), QStringLiteral("新增"));
    connect(addButton, &QPushButton::clicked, this, &TreatyViewController::addTreaty);
    QPushButton *submitButton = BarButton::item(QStringLiteral("treatySubmitButton"), QStringLiteral("上传"));
    connect(submitButton, &QPushButton::clicked, this, &TreatyViewController::treatySubmit);
    QPushButton *removeButton = BarButton::item(QStringLiteral("removeTreatyButton"), QStringLiteral("删除"));
    connect(removeButton, &QPushButton::clicked, this, &TreatyViewController::removeTreaty);
    setRightBarButtons({addButton, submitButton, removeButton});

    m_model = new TreatyListModel(this);
    m_tableView = new RowTable(this, TreatyRowPainter::HeaderHeight);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setRowPainter(new TreatyRowPainter(false, m_tableView));
    // A tick is what marks a row here; a selection grey would look like a second kind of mark.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    connect(new RowTapFilter(m_tableView), &RowTapFilter::tapped, this, &TreatyViewController::rowTapped);

    m_emptyNote = ScreenLook::plainLabel(QStringLiteral("本机没有保存的进件，点“新增”开始采集"), this);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setWordWrap(true);
    ScreenLook::setTextLook(m_emptyNote, RowLook::TextGrey, 17);
    m_emptyNote->hide();
    // Resets, removals and loading changes can each flip the list between rows, empty and waiting,
    // so all three recheck the state.
    connect(m_model, &TreatyListModel::modelReset, this, &TreatyViewController::showListState);
    connect(m_model, &TreatyListModel::rowsRemoved, this, &TreatyViewController::showListState);
    connect(m_model, &TreatyListModel::loadingChanged, this, &TreatyViewController::showListState);
    // Only a failed read is reported; a successful one needs nothing here.
    connect(m_model, &TreatyListModel::loaded, this, [this](const StoreResult &result) {
        if (!result.ok())
            tellStoreFailure(QStringLiteral("进件列表"), result);
    });
    connect(m_model, &TreatyListModel::removed, this, &TreatyViewController::removeEnded);

    m_hud = new ProgressHud(this);
}

void TreatyViewController::showListState()
{
    const bool empty = m_model->rowCount() == 0;
    // The spinner only over an empty list: rows already shown stay to be scrolled and tapped
    // while the newer list is read.
    const bool waiting = empty && m_model->isLoading();
    // Example: a refresh over 12 shown rows leaves empty false, so neither spinner nor note shows;
    // 0 rows while loading shows the spinner and hides the note; 0 rows once loaded shows the
    // note.
    m_emptyNote->setVisible(empty && !waiting);
    // m_showsLoading records that this method raised the hud, so only its own spinner is taken
    // down, and the label check keeps a deletion overlay that replaced it on screen.
    if (waiting && !m_hud->isShowing()) {
        m_hud->setMode(ProgressHud::Mode::Indeterminate);
        m_hud->setLabelText(LoadingText);
        m_hud->show(true);
        m_showsLoading = true;
    } else if (!waiting && m_showsLoading) {
        m_showsLoading = false;
        if (m_hud->labelText() == LoadingText)
            m_hud->hide(true);
    }
}

// The table fills the screen; the empty note sits under the header, 20 points in from each side
// and two rows high, e.g. 728 wide on a screen 768 wide.
void TreatyViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The views are null until viewDidLoad, so an earlier resize only resizes the screen itself.
    if (m_tableView)
        m_tableView->setGeometry(rect());
    if (m_emptyNote)
        m_emptyNote->setGeometry(20, TreatyRowPainter::HeaderHeight, width() - 40, TreatyRowPainter::RowHeight * 2);
}

void TreatyViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Following is switched on before the read, so store changes made from now on reach the list
    // while it is shown.
    m_model->setFollowsStore(true);
    reloadList();
    // Every showing starts a new position request; startLocating drops the previous one.
    startLocating();
}

void TreatyViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The store's changes meanwhile are read when the screen comes back.
    m_model->setFollowsStore(false);
    // A fix that comes after the screen went is the next showing's business.
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

void TreatyViewController::reloadList()
{
    qCInfo(lcStore).noquote() << "saved applications:" << ApplicationStore::filePath();
    m_model->refresh();
}

void TreatyViewController::tellStoreFailure(const QString &title, const StoreResult &result)
{
    // The log gets the error's name and detail, while the user sees only the title and the wording
    // of storeFailureText.
    qCWarning(lcStore).noquote() << title << storeErrorName(result.error) << result.detail;
    auto *alert = new AlertView(title, storeFailureText(result), QStringLiteral("确定"));
    alert->show();
}

void TreatyViewController::rowTapped(int row, const QPoint &inRow)
{
    // A tap below the rows, or on a row that a reload removed meanwhile, does nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const TreatyInfo record = m_model->record(row);
    const QRect rowRect = m_tableView->visualRect(m_model->index(row));
    // inRow is in the row's coordinates, as checkBtnFrame is, so a tap anywhere in the first
    // column ticks, not only one on the box.
    if (TreatyRowPainter::checkBtnFrame(rowRect.width()).contains(inRow)) {
        m_model->toggle(row);
        return;
    }
    // The upload check comes after the tick test, so a record being uploaded can still be ticked,
    // only not opened.
    if (ApplicationStore::inUpload(record.id())) {
        auto *alert = new AlertView(QStringLiteral("不能修改"), QStringLiteral("该进件正在上传，上传结束后才能修改。"),
                                    QStringLiteral("确定"));
        alert->show();
        return;
    }
    // The form loads the application by its id; the store keeps what the list read, so that it
    // reads this one alone.
    m_editing = record.id();
    // prepareForSegue hands m_editing to the form as recordId.
    performSegue(UpdateSegue, this);
}

void TreatyViewController::addTreaty()
{
    performSegue(NewSegue, this);
}

void TreatyViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    // The sender is not looked at; the identifier alone chooses what the form gets, and a segue
    // with any other identifier gets nothing.
    ViewController *form = segue.destinationViewController();
    if (segue.identifier() == UpdateSegue) {
        // The form reads the application from the store itself: what it edits is what is stored.
        HandOver::set(form, "operatingFlag", EditStored);
        HandOver::set(form, "recordId", m_editing);
    } else if (segue.identifier() == NewSegue) {
        // A new collection gets only the flag, no record id.
        HandOver::set(form, "operatingFlag", NewApplication);
    }
}

void TreatyViewController::removeTreaty()
{
    const QStringList ids = m_model->checkedIds();
    // With nothing ticked, a short overlay on the shared hud says so for NothingTickedDelay
    // instead of asking.
    if (ids.isEmpty()) {
        showOverlayText(m_hud, NothingTicked, NothingTickedDelay);
        return;
    }
    // The count in the question is the number of ids taken above, e.g. three ticked rows read 3.
    auto *alert = new AlertView(QStringLiteral("删除进件"),
                                QStringLiteral("确定删除选中的%1条进件吗？它们的照片也会从本机删除，且无法恢复。")
                                    .arg(ids.size()),
                                QStringLiteral("取消"), {QStringLiteral("删除")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert, ids](int index) {
        // Only the first other button (删除) deletes; any other index, such as the cancel's, does
        // nothing.
        if (index == alert->firstOtherButtonIndex())
            removeConfirmed(ids);
    });
    alert->show();
}

void TreatyViewController::removeConfirmed(const QStringList &recordIds)
{
    // What was ticked when the user was asked, whatever the list did meanwhile. With thousands
    // stored, the deletion takes a while: the overlay says so and keeps taps off the list.
    m_hud->setMode(ProgressHud::Mode::Indeterminate);
    m_hud->setLabelText(RemovingText);
    m_hud->show(true);
    // The result comes back later through the model's removed signal, in removeEnded.
    m_model->remove(recordIds);
}

void TreatyViewController::removeEnded(const StoreResult &result)
{
    // The hud is hidden only while it still shows the deletion text, so a loading spinner that
    // took it over stays.
    if (m_hud->labelText() == RemovingText)
        m_hud->hide(true);
    // Success and NotFound end silently; every other error is reported.
    if (result.ok() || result.error == StoreError::NotFound)
        return;
    tellStoreFailure(QStringLiteral("删除失败"), result);
    // After a corrupt file was set aside, the list is read again so it shows what the store now
    // holds.
    if (result.error == StoreError::CorruptKeptAside)
        m_model->refresh();
}

void TreatyViewController::treatySubmit()
{
    // The batch is what is ticked now; the list follows the store as the batch changes it.
    if (!m_upload)
        m_upload = new BatchUploadRunner(this, [this] { return listFix(); });
    m_upload->treatySubmit(m_model->checkedIds());
}

QVariantMap TreatyViewController::listFix() const
{
    // Without a fix the map is empty; otherwise it holds latitude and longitude as SiteFix gives
    // them.
    if (!m_gps)
        return {};
    return {{QStringLiteral("latitude"), m_gps->latitude}, {QStringLiteral("longitude"), m_gps->longitude}};
}

void TreatyViewController::startLocating()
{
    // The old request is stopped and deleted later, and m_locationManager then points at the new
    // one, so locationFix drops any fix still coming from the old.
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->deleteLater();
    }
    m_locationManager = SiteLocation::make(
        this, [this](LocationManager *manager, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &) {
            locationFix(manager, newLocation);
        });
    m_locationManager->startUpdatingLocation();
}

void TreatyViewController::locationFix(LocationManager *manager, const QGeoPositionInfo &location)
{
    // One fix per showing: the request stops at its first.
    if (manager != m_locationManager)
        return;
    // SiteFix::take may turn a location down; the connection then stays, and the next location is
    // tried.
    const std::optional<SiteFix> fix = SiteFix::take(manager, location);
    if (!fix)
        return;
    m_gps = fix;
    // Only the connections to this screen are cut here; the manager itself is stopped in
    // viewWillDisappear or by the next startLocating.
    disconnect(manager, nullptr, this, nullptr);
}
