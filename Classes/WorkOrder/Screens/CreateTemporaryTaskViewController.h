#pragma once

#include "TemporaryTaskSession.h"
#include "UnsavedWork.h"
#include "UntouchedValues.h"
#include "ViewController.h"

#include <QGeoPositionInfo>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AnswerEnvelope;
class KeyboardLift;
class LocationManager;
class MerPhotoView;
class ProgressHud;
class QPushButton;
class QScrollArea;
class SegmentedControl;
class TemporaryTaskForm;
class TemporaryTaskPhotos;
class UserRecord;

// A work order the field user raises on the spot for a merchant: the merchant is looked up by its
// number (handed over by the merchant detail, or typed), the form completed, photographs taken per
// document type, and on "提交" the user says whether they are at the site and which network to
// use; the work order is posted, then its photographs are uploaded and registered, and the screen
// says that the work order was created (with its number where the answer gives one) and returns
// to where it came from. Leaving with something typed, chosen or taken that the back end does not
// have asks first.
//
// Scene "MerchantSearch"/"CreateTemporaryTask", reached by the merchant detail's segue
// "CreateTemporaryTask", which hands over "merchantNo" and "merchantId" (HandOver::set) before the
// screen loads.
//
// What the screen holds in the making (the first answers, the position, the user's answers, the
// submission with its journal and what the overlay says on the plain road) is its session's
// (TemporaryTaskSession): the screen lays out, binds the form and photographs to it and says the
// outcomes. A work order the back end has accepted, or may have (its answer lost), is never posted
// anew: the next "提交" goes straight to the network choice, the form and photographs stay as they
// were sent, and one in doubt goes again as it went only when the user says so. A submission the
// app did not finish (killed, or left after a failure) is finished when a session begins or the
// screen is next opened.
//
// Widget names: "SegmentButton", "submitBtn", "backScrollView", the form's fields (TemporaryTaskForm)
// and the photo page's (TemporaryTaskPhotos); the alerts are AlertViews titled "请输入商户编号" (tag
// 500) and "是否在现场" (tag 501), the sheet an ActionSheet titled "选择上传网络环境".
class CreateTemporaryTaskViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString merchantNo READ merchantNo WRITE setMerchantNo)
    Q_PROPERTY(QString merchantId READ merchantId WRITE setMerchantId)

public:
    static inline const QString NumberRuleText = QStringLiteral("商户编号只能由字母和数字组成");

    explicit CreateTemporaryTaskViewController(QWidget *parent = nullptr);

    QString merchantNo() const { return m_merchantNo; }
    void setMerchantNo(const QString &merchantNo);
    // Kept for the opener; the body's "merchantId" is the lookup's.
    QString merchantId() const { return m_merchantId; }
    void setMerchantId(const QString &merchantId) { m_merchantId = merchantId; }

    SegmentedControl *segmentButton() const { return m_segmentButton; }
    QPushButton *submitBtn() const { return m_submitBtn; }
    QScrollArea *backScrollView() const { return m_backScrollView; }
    TemporaryTaskForm *form() const { return m_form; }
    TemporaryTaskPhotos *photos() const { return m_photos; }
    MerPhotoView *photoView() const;
    ProgressHud *waitHud() const;
    KeyboardLift *keyboardLift() const { return m_keyboardLift; }
    LocationManager *locationManager() const { return m_locationManager; }

    const TemporaryTaskSession &session() const { return m_session; }
    // The first position fix; none before it.
    std::optional<SiteFix> gps() const { return m_session.gps(); }
    bool isPostGPS() const { return m_session.isPostGPS(); }
    int uploadImageNetType() const { return m_session.uploadImageNetType(); }
    // The "uuid" of the last photo upload.
    QString identifierString() const { return m_session.identifierString(); }
    // The back end has accepted the work order.
    bool isTaskAccepted() const { return m_session.isAccepted(); }
    // How many of the two first answers (merchant and business types) are in.
    int firstAnswersIn() const { return m_session.firstAnswersIn(); }
    bool isLoaded() const { return m_session.isLoaded(); }

    // The body as it would be sent now.
    QVariantMap getAllInfo(bool atSite) const;

    // The position source's report; the first fix is kept and the updates stop.
    void locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                         const QGeoPositionInfo &oldLocation);

public Q_SLOTS:
    void getMsg();
    void SegmentChanged(int index);
    void submit();
    void back();
    void exitToBefore();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bulidView();
    void layoutPages();
    // Whether the back button asks first: the form changed by the user, or photographs taken.
    UnsavedWork::Holds unsavedWork() const;
    // A change the app makes to the form (an answer's merchant, the first business type).
    void refill(const std::function<void()> &fill);
    // The lookup of a merchant number: the first one (counted with the business types) or one
    // the user typed.
    void lookUpMerchant(const QString &number, bool entered);
    void merchantFound(const AnswerEnvelope &answer, const QString &number, bool entered);
    void firstAnswerIn(const QString &text, bool failed);
    // The business types: counted with the merchant on loading, or asked again on their own.
    void getBusinessTypes(bool first);
    void askMerchantNumber();
    // What the form and the photo page hold now, as the work order takes it.
    TemporaryTaskInfo::Form formValues() const;
    // The form and the photographs as the text sent them: no longer changed.
    void lockInputs();
    // The work order (unless the back end has it) and its photographs, on the answers given.
    // resendInDoubt: the user said to send again a text whose answer was lost.
    void send(bool resendInDoubt = false);
    void submissionEnded(const SubmissionJob::Result &result);
    void finishSubmission();

    QString m_merchantNo;
    QString m_merchantId;

    SegmentedControl *m_segmentButton = nullptr;
    QPushButton *m_submitBtn = nullptr;
    QWidget *m_separator = nullptr;
    QScrollArea *m_backScrollView = nullptr;
    TemporaryTaskForm *m_form = nullptr;
    TemporaryTaskPhotos *m_photos = nullptr;
    QPointer<ProgressHud> m_waitHud;
    KeyboardLift *m_keyboardLift = nullptr;
    LocationManager *m_locationManager = nullptr;

    bool m_photoFlag = false;
    // The work order in the making; its submission's journal is named when it first goes.
    TemporaryTaskSession m_session;
    // The form as the answers filled it, before the user touched it.
    UntouchedValues<TemporaryTaskInfo::Form> m_untouched;
};
