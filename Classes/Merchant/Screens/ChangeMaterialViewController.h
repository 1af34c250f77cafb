#pragma once

#include "DIYSelectField.h"
#include "MaterialChangeSession.h"
#include "MerchantValues.h"
#include "ProgressHud.h"
#include "RegionCascade.h"
#include "SubmissionJob.h"
#include "SuccessMessage.h"
#include "UntouchedValues.h"
#include "ViewController.h"

#include <QGeoPositionInfo>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

class AlertView;
class DIYTextField;
class KeyboardLift;
class LocationManager;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RegionFields;
class TouchScrollArea;

// The change of one branch's material: a form that starts from the branch (both names from its
// short name, its number as the mobile or the telephone, whichever it is, its own province, city
// and county chosen once their lists are in, its address shown beside the address rows), the
// required parts checked (the first empty one named and brought into view), "是否在现场" asked,
// and the change filed as one POST with a new request id and, on site, the position. A filed
// change says so and takes the user back to the branch; leaving a change typed and not filed asks
// first. A change whose answer was lost may be the back end's already: the form is locked, and only
// the user's "重新上传" sends it again, as it went. What the change holds in the making (the position, the change of the tap, the on-site
// answer and the submission with its journal) is its session's (MaterialChangeSession); the screen
// lays out the form, binds it and says the outcomes.
class ChangeMaterialViewController : public ViewController, public DIYSelectFieldDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap changeDictory READ changeDictory WRITE setChangeDictory)
    Q_PROPERTY(QString tempId READ tempId WRITE setTempId)

public:
    explicit ChangeMaterialViewController(QWidget *parent = nullptr);

    static constexpr int OnSiteAlertTag = 701;
    // How long the overlay's texts stay at least: a required part missing, a refusal, no answer
    // (each as long as any outcome, OutcomeText).
    static constexpr double MissingSeconds = OutcomeText::MinimumSeconds;
    static constexpr double RefusedSeconds = OutcomeText::MinimumSeconds;

    QVariantMap changeDictory() const { return m_changeDictory; }
    void setChangeDictory(const QVariantMap &branch) { m_changeDictory = branch; }
    QString tempId() const { return m_tempId; }
    void setTempId(const QString &tempId) { m_tempId = tempId; }

    // What a tap on "提交" says when a required part is empty, naming it (the bare text without).
    static QString missingText(const QString &part);
    static QString filedText() { return QStringLiteral("已提交资料变更"); }
    static QString sendingText() { return QStringLiteral("提交中"); }

    // The form's values as they stand, the region codes included.
    MerchantBaseInfoChange::Form form() const;
    // The current codes of the three levels; none while the level has no code.
    std::optional<QString> provinceId() const { return m_codes[RegionCascade::Province]; }
    std::optional<QString> cityId() const { return m_codes[RegionCascade::City]; }
    std::optional<QString> areaId() const { return m_codes[RegionCascade::County]; }

    const MaterialChangeSession &session() const { return m_session; }
    // The change of the last tap on "提交".
    const MerchantBaseInfoChange &base() const { return m_session.base(); }
    // The position of the first fix, as text; null until then.
    QString gpsLatitude() const { return m_session.gps() ? m_session.gps()->latitude : QString(); }
    QString gpsLongitude() const { return m_session.gps() ? m_session.gps()->longitude : QString(); }
    bool isPostGps() const { return m_session.isPostGps(); }
    bool isSending() const { return m_session.isSending(); }

    TouchScrollArea *changeMaterScrollView() const { return m_scrollView; }
    QWidget *backControl() const { return m_backControl; }
    DIYTextField *textField(const QString &objectName) const;
    DIYSelectField *provinceseletefield() const { return m_regionFieldList[RegionCascade::Province]; }
    DIYSelectField *cityslectefield() const { return m_regionFieldList[RegionCascade::City]; }
    DIYSelectField *areaselectfield() const { return m_regionFieldList[RegionCascade::County]; }
    QPlainTextEdit *comentsView() const { return m_comentsView; }
    QPushButton *sumbitbtn() const { return m_sumbitbtn; }
    ProgressHud *hud() const { return m_hud; }
    RegionCascade *region() const { return m_region; }
    RegionFields *regionFields() const { return m_regionFields; }
    KeyboardLift *keyboardLift() const { return m_keyboard; }
    LocationManager *locationManager() const { return m_locationManager; }

    // The position source's report: the first fix is kept and the updates stop.
    void locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                         const QGeoPositionInfo &oldLocation);

    void selectedDIYSelectField(DIYSelectField *field) override;

public Q_SLOTS:
    void btnsumbit();
    void TouchbackControl();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildView();
    void bindRegion();
    void showMissing(const QString &key);
    void askOnSite();
    void Postup();
    // resendInDoubt: the user said to send again a text whose answer was lost.
    void post(bool resendInDoubt);
    void submissionEnded(const SubmissionJob::Result &result);
    // Every field, region and the remark read-only; a tap on one says why.
    void lockForm();
    // Every text the user can type, in form order, the remark last.
    QStringList typedTexts() const;

    BranchInfo m_changeDictory;
    QString m_tempId;

    TouchScrollArea *m_scrollView = nullptr;
    QWidget *m_backControl = nullptr;
    QList<DIYTextField *> m_textFields;
    std::array<DIYSelectField *, RegionCascade::LevelCount> m_regionFieldList {};
    QPlainTextEdit *m_comentsView = nullptr;
    QPushButton *m_sumbitbtn = nullptr;
    QPointer<ProgressHud> m_hud;
    KeyboardLift *m_keyboard = nullptr;

    RegionCascade *m_region = nullptr;
    RegionFields *m_regionFields = nullptr;
    std::array<std::optional<QString>, RegionCascade::LevelCount> m_codes;

    LocationManager *m_locationManager = nullptr;

    // The change in the making; its journal is named when the first change goes.
    MaterialChangeSession m_session;
    QPointer<AlertView> m_onSiteAlert;
    // The texts as the form opened, and whether the user has picked a region since.
    UntouchedValues<QStringList> m_untouched;
    bool m_regionPicked = false;
};
