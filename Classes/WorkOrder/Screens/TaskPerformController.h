#pragma once

#include "AdviceBackView.h"
#include "MerchantSignDelegate.h"
#include "PhotoFileName.h"
#include "PhotoOwner.h"
#include "PhotoSet.h"
#include "SiteFix.h"
#include "SubmissionJob.h"
#include "ViewController.h"

#include <QGeoPositionInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class DefineView;
class FaultFeedBackView;
class FeedBackInfoView;
class KeyboardLift;
class LocationManager;
class PhotographView;
class ProgressHud;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SegmentedControl;
class TaskChoiceLists;
class TaskFeedBackView;
namespace TaskSubmitInfo {
struct Input;
}

// The perform screen: one work order carried out on site, on the steps the back end's template
// names for its type. One segment per step at the top, one page per step below it (paired by the
// step's code, never by position: a code without a page of its own gets an empty page), "下一步"
// to the next step and "提交" on the last. The photograph template, the server-defined form and
// the fault lists are asked for when their page is shown, until an answer has built the page
// (the fault lists every time); a failure keeps the screen and what was typed. The first position fix is kept for the
// submission. The back button deletes the photographs taken here.
//
// "提交" asks whether the user is on site ("是否在现场") and which network carries the photographs
// ("选择上传网络环境"), posts the record (TaskSubmitInfo) under the work order's feedback id
// ("Taskidinfo.plist"), then uploads and registers the photographs and the signature and returns
// to the list (SubmissionJob, which keeps the submission's journal). The files go only once their
// registration is confirmed; after a failure everything stays, and an accepted record is not
// posted again: the next "提交" goes straight on to the upload. Once the back end has the record,
// what it sent is locked: the pages' fields, the photographs (no new one, no removal, no retake)
// and the signature; the user is told so. The same holds when the screen is opened again after
// the app was killed with the record accepted, and registered files left behind by such a kill
// are deleted as the screen opens.
//
// Openers hand over, before the screen shows: "taskDetailDic" (the detail record), "taskState"
// (its state code) and "isBackTask" (a returned work order), by HandOver::set or the setters.
//
// Widget names: "headScrollView", "segmentedControl", "nextBtn", "submitBtn", "rebackBtn" (the
// bar's back button); the pages by their class names ("UnknownStepPage" for a code without one).
class TaskPerformController : public ViewController,
                              public PhotoOwnerDelegate,
                              public AdviceBackViewDelegate,
                              public MerchantSignDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap taskDetailDic READ taskDetailDic WRITE setTaskDetailDic)
    Q_PROPERTY(int taskState READ taskState WRITE setTaskState)
    Q_PROPERTY(bool isBackTask READ isBackTask WRITE setIsBackTask)

public:
    explicit TaskPerformController(QWidget *parent = nullptr);
    ~TaskPerformController() override;

    QVariantMap taskDetailDic() const { return m_taskDetailDic; }
    void setTaskDetailDic(const QVariantMap &taskDetailDic) { m_taskDetailDic = taskDetailDic; }
    // The state code as the opener knows it.
    int taskState() const { return m_taskState; }
    void setTaskState(int taskState) { m_taskState = taskState; }
    bool isBackTask() const { return m_isBackTask; }
    void setIsBackTask(bool isBackTask) { m_isBackTask = isBackTask; }

    // The template's steps, in order.
    QList<int> actionIdArr() const;
    QStringList actionNameArr() const;
    // The pages, one per step, in template order.
    QList<QWidget *> allView() const;
    // The page of the last step with that code; null when the template has none.
    QWidget *pageForCode(int code) const;
    int selectedSegment() const;

    QScrollArea *headScrollView() const { return m_headScrollView; }
    SegmentedControl *segmentedControl() const { return m_segmented; }
    QPushButton *nextBtn() const { return m_nextBtn; }
    QPushButton *submitBtn() const { return m_submitBtn; }
    ProgressHud *waitHud() const;
    TaskChoiceLists *choiceLists() const { return m_lists; }
    KeyboardLift *keyboardLift() const { return m_lift; }
    LocationManager *locationManager() const { return m_locationManager; }
    PhotoOwner *photoOwner() const { return m_photos; }

    // The first position fix (SiteFix); null texts until it has come.
    QString gpsLatitude() const { return m_gps ? m_gps->latitude : QString(); }
    QString gpsLongitude() const { return m_gps ? m_gps->longitude : QString(); }
    QStringList operateArr() const { return m_operateArr; }

    // The files to upload (the photographs in the order taken, then the signature) and the
    // photograph entries.
    QStringList picArr() const;
    QVariantList taskPicList() const { return m_photoSet.entries(); }

    // The submission: the on-site answer, the work order's feedback id once asked for, the
    // signature's file, and whether the back end has accepted the record.
    bool isAtScene() const { return m_isAtScene; }
    QString identifierString() const { return m_identifierString; }
    QString signImageName() const { return m_signImageName; }
    bool submissionAccepted() const { return m_submissionAccepted; }
    // From the tap on "提交" until the questions are answered and the record, the upload and the
    // registration have ended.
    bool isSubmitting() const { return m_submission.isBusy(); }
    QVariantList uploadReturnInfo() const { return m_uploadReturnInfo; }

    // Where photograph and signature names take their time from (the system clock by default).
    void setClock(PhotoFileName::Clock clock);

    // PhotoOwnerDelegate
    bool photoOwnerListsFile(const QString &fileName) const override;
    void photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType) override;
    bool photoOwnerDidRemovePhoto(const QString &fileName) override;
    bool photoOwnerMayChangePhoto(const QString &fileName) override;

    // AdviceBackViewDelegate: the signature pad opens.
    void merSignEvent() override;
    // MerchantSignDelegate: the merchant's signature, stored as a file of its own.
    void getImage(const QImage &image) override;

    static constexpr int SegmentWidth = 140;
    static constexpr int TemplateAlertTag = 802;
    static constexpr int OnSiteAlertTag = 801;
    // The kind of the screen's submission journals (FileSubmissionJournal::pathFor, by "taskId").
    static inline const QString JournalKind = QStringLiteral("task");
    // Said when a change to what the accepted record sent is refused.
    static inline const QString LockedText = QStringLiteral("工单已提交，不能再修改");

public Q_SLOTS:
    void getTaskTemplet();
    void changeView();
    void controlPressed(QObject *sender);
    void next(QObject *sender = nullptr);
    void buttonControl();
    void getTaskDocument();
    void getDefineDocument();
    void getFaultInfo();
    void reback(QObject *sender = nullptr);
    void submit(QObject *sender = nullptr);
    // Posts the record; uploadType 0 the intranet, 1 the extranet.
    void submitTaskInfo(int uploadType);
    void locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                         const QGeoPositionInfo &oldLocation);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Step
    {
        int code = 0;
        QString name;
        QPointer<QWidget> page;
    };

    void bulidView();
    std::shared_ptr<SubmissionJournal> journal() const;
    // What an earlier visit left: registered files deleted, an accepted record locked.
    void takeUpJournal();
    // The record is the back end's: what it sent can no longer change.
    void lockInputs();
    bool refuseChange();
    void submissionEnded(const SubmissionJob::Result &result);
    TaskSubmitInfo::Input submitInput() const;
    // Back to the list the work order was opened from.
    void back();
    QWidget *makePage(int code);
    void wireTaskFeedBackView(TaskFeedBackView *page);
    void wireFaultFeedBackView(FaultFeedBackView *page);
    void wireFeedBackInfoView(FeedBackInfoView *page);
    // Keeps the text control above the keyboard; a field also joins the return-key chain.
    void watchTextControl(QWidget *control);
    void setReturnKey(QLineEdit *field, int enterKeyType);
    void textFieldShouldReturn(QLineEdit *field);
    QRect pageFrame() const;
    void layoutScreen();
    void showBackTaskHint();
    void leave();
    QString text(const char *key) const;

    QVariantMap m_taskDetailDic;
    int m_taskState = 0;
    bool m_isBackTask = false;

    QList<Step> m_steps;
    QStringList m_operateArr;
    QPointer<PhotographView> m_photoPage;
    QPointer<DefineView> m_definePage;
    QPointer<FaultFeedBackView> m_faultPage;
    QPointer<TaskFeedBackView> m_taskPage;
    QPointer<AdviceBackView> m_advicePage;
    QPointer<FeedBackInfoView> m_feedbackInfoPage;
    bool m_photoFlag = false;
    bool m_defineFlag = false;
    bool m_photoTemplateLoaded = false;

    std::optional<SiteFix> m_gps;

    PhotoSet m_photoSet;
    QString m_signImageName;
    bool m_isAtScene = false;
    QString m_identifierString;
    // From the tap on "提交" until the questions are answered and the submission has ended.
    OneAtATime m_submission;
    bool m_submissionAccepted = false;
    QVariantList m_uploadReturnInfo;
    PhotoFileName::Clock m_clock;

    QScrollArea *m_headScrollView = nullptr;
    QWidget *m_headContent = nullptr;
    SegmentedControl *m_segmented = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_submitBtn = nullptr;
    QPointer<ProgressHud> m_waitHud;
    TaskChoiceLists *m_lists = nullptr;
    KeyboardLift *m_lift = nullptr;
    LocationManager *m_locationManager = nullptr;
    PhotoOwner *m_photos;
    QHash<QObject *, int> m_enterKeyTypes;
};
