#pragma once

#include "ApplicationStore.h"
#include "BatchUploadRunner.h"
#include "LocationManager.h"
#include "SiteFix.h"
#include "ViewController.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ProgressHud;
class QGeoPositionInfo;
class QLabel;
class RowTable;
class TreatyListModel;

// The merchant applications the signed-in user keeps on the device: one row each (tick box,
// merchant, time of the last save, contact, status) in the store's order. The user ticks rows and
// deletes the ticked applications ("删除", after a confirmation), opens one in the collection form
// to edit it (a tap on its row), collects a new one ("新增"), or starts the bulk upload of the
// ticked ones ("上传"). The list follows the store, and is read again each time the screen is
// shown (off the GUI thread: the screen answers meanwhile, with a spinner until the first rows
// come), and deletions are made off it too; each showing also takes one position fix, which the
// bulk upload sends with the applications.
//
// Widget names: "tableView" (its header "headerView"), "emptyNote", the bar buttons
// "addTreatyButton", "treatySubmitButton" and "removeTreatyButton".
class TreatyViewController : public ViewController
{
    Q_OBJECT

public:
    static inline const QString UpdateSegue = QStringLiteral("TreatyUpdateSegue");
    static inline const QString NewSegue = QStringLiteral("TreatyNewSegue");
    static inline const QString NothingTicked = QStringLiteral("至少选择一条数据");
    static constexpr double NothingTickedDelay = 1.0;
    // Over the empty list while the stored applications are read.
    static inline const QString LoadingText = QStringLiteral("正在加载");
    // Over the list while the ticked applications are deleted.
    static inline const QString RemovingText = QStringLiteral("正在删除");

    explicit TreatyViewController(QWidget *parent = nullptr);
    ~TreatyViewController() override;

    TreatyListModel *model() const { return m_model; }
    RowTable *tableView() const { return m_tableView; }
    // The listed applications as stored, in list order.
    QVariantList list() const;
    // The tick box of a row, in the table's viewport; empty for a row out of the list.
    QRect checkBtnRect(int row) const;

    // The last fix of this screen; empty until one came.
    QString gpsLat() const { return m_gps ? m_gps->latitude : QString(); }
    QString gpsLon() const { return m_gps ? m_gps->longitude : QString(); }
    // The position request of the latest showing; it stops after its first fix.
    LocationManager *locationManager() const { return m_locationManager; }
    // The bulk upload, once 上传 has been tapped.
    BatchUploadRunner *uploadRunner() const { return m_upload; }

public Q_SLOTS:
    // Deletes the ticked applications once the user confirms.
    void removeTreaty();
    // The bulk upload of the ticked applications.
    void treatySubmit();
    // Opens the collection form for a new application.
    void addTreaty();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadList();
    // The spinner while an empty list is read, the note when nothing is stored.
    void showListState();
    void rowTapped(int row, const QPoint &inRow);
    void removeConfirmed(const QStringList &recordIds);
    void removeEnded(const StoreResult &result);
    void tellStoreFailure(const QString &title, const StoreResult &result);
    void startLocating();
    void locationFix(LocationManager *manager, const QGeoPositionInfo &location);
    // The showing's fix as the bulk upload sends it; empty before the first.
    QVariantMap listFix() const;

    TreatyListModel *m_model = nullptr;
    RowTable *m_tableView = nullptr;
    QLabel *m_emptyNote = nullptr;
    QPointer<ProgressHud> m_hud;
    bool m_showsLoading = false;
    QPointer<LocationManager> m_locationManager;
    QPointer<BatchUploadRunner> m_upload;
    std::optional<SiteFix> m_gps;
    // The record the edit segue hands over.
    QString m_editing; // the id of the application the form is opened for
};
