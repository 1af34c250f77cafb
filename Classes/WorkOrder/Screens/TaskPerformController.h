#pragma once

#include "AdviceBackView.h"
#include "MerchantSignDelegate.h"
#include "PhotoFileName.h"
#include "PhotoOwner.h"
#include "TaskPerformPages.h"
#include "TaskPerformSession.h"
#include "UnsavedWork.h"
#include "ViewController.h"

#include <QGeoPositionInfo>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class KeyboardLift;
class LocationManager;
class ProgressHud;
class QPushButton;
class QScrollArea;
class SegmentedControl;
class TaskChoiceLists;

// The perform screen: one work order carried out on site (TaskPerformSession), on the steps the
// back end's template names for its type. One segment per step at the top, one page per step
// below it (TaskPerformPages), "下一步" to the next step and "提交" on the last. The photograph
// template, the server-defined form and the fault lists are asked for when their page is shown,
// until an answer has built the page (the fault lists every time); a failure keeps the screen and
// what was typed. The first position fix is kept for the submission. The back button asks first
// when something typed or taken would go with the screen (UnsavedWork), then deletes the
// photographs taken here, but never one that a submission's journal names.
//
// "提交" asks whether the user is on site ("是否在现场") and which network carries the photographs
// ("选择上传网络环境"), posts the record (TaskSubmitInfo) under the work order's feedback id
// ("Taskidinfo.plist"), then uploads and registers the photographs and the signature, says that
// the work order went and returns to the list (SubmissionJob, which keeps the submission's
// journal). The files go only once their registration is confirmed; after a failure everything
// stays, and an accepted record is not posted again: the next "提交" goes straight on to the upload. Once the back end has the record,
// what it sent is locked: the pages' fields show read-only, the photographs (no new one, no
// removal, no retake) and the signature stay; a tap on any of them says "工单已提交，不能再修改". The
// same holds when the screen is opened again after the app was killed with the record accepted,
// and registered files left behind by such a kill are deleted as the screen opens.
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

    QVariantMap taskDetailDic() const { return m_session.taskDetailDic(); }
    void setTaskDetailDic(const QVariantMap &taskDetailDic) { m_session.setTaskDetailDic(taskDetailDic); }
    // The state code as the opener knows it.
    int taskState() const { return m_session.taskState(); }
    void setTaskState(int taskState) { m_session.setTaskState(taskState); }
    bool isBackTask() const { return m_session.isBackTask(); }
    void setIsBackTask(bool isBackTask) { m_session.setIsBackTask(isBackTask); }

    // The work order being carried out: its steps, photographs, position and submission.
    const TaskPerformSession &session() const { return m_session; }
    // The pages, one per step, in template order.
    QList<QWidget *> allView() const { return m_pages ? m_pages->pages() : QList<QWidget *>(); }
    // The page of the last step with that code; null when the template has none.
    QWidget *pageForCode(int code) const { return m_pages ? m_pages->pageForCode(code) : nullptr; }
    int selectedSegment() const;

    QScrollArea *headScrollView() const { return m_headScrollView; }
    SegmentedControl *segmentedControl() const { return m_segmented; }
    QPushButton *nextBtn() const { return m_nextBtn; }
    QPushButton *submitBtn() const { return m_submitBtn; }
    ProgressHud *waitHud() const;
    TaskChoiceLists *choiceLists() const { return m_lists; }
    KeyboardLift *keyboardLift() const { return m_pages ? m_pages->keyboardLift() : nullptr; }
    LocationManager *locationManager() const { return m_locationManager; }
    PhotoOwner *photoOwner() const { return m_photos; }
    // The device operations the construction page offers for the work order's type.
    QStringList operateArr() const;

    // Where photograph and signature names and the record's dates take their time from.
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

    // What a submission that went says before the screen goes back to the list.
    static QString submittedText() { return QStringLiteral("工单已提交"); }

    static constexpr int SegmentWidth = 140;
    static constexpr int TemplateAlertTag = 802;
    static constexpr int OnSiteAlertTag = 801;

public Q_SLOTS:
    void getTaskTemplet();
    void changeView();
    void controlPressed(QObject *sender);
    void next(QObject *sender = nullptr);
    void buttonControl();
    void reback(QObject *sender = nullptr);
    void submit(QObject *sender = nullptr);
    // Posts the record; uploadType 0 the intranet, 1 the extranet.
    // resendInDoubt: the user said to send again a text whose answer was lost.
    void submitTaskInfo(int uploadType, bool atScene, bool resendInDoubt = false);
    void locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                         const QGeoPositionInfo &oldLocation);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void bulidView();
    // The page's load, when its page is shown and it is due.
    void load(TaskPerformSession::Load load);
    void loaded(TaskPerformSession::Load load);
    // The record is the back end's: what it sent shows read-only.
    void lockInputs();
    bool refuseChange();
    void submissionEnded(const SubmissionJob::Result &result, int uploadType);
    // Back to the list the work order was opened from.
    void back();
    QRect pageFrame() const;
    void layoutScreen();
    void showBackTaskHint();
    // Whether the back button asks first: fields typed, photographs or a signature taken, and
    // nothing of it with the back end yet.
    UnsavedWork::Holds unsavedWork() const;
    void leave();

    TaskPerformSession m_session;
    TaskPerformPages *m_pages = nullptr;
    QScrollArea *m_headScrollView = nullptr;
    QWidget *m_headContent = nullptr;
    SegmentedControl *m_segmented = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_submitBtn = nullptr;
    QPointer<ProgressHud> m_waitHud;
    TaskChoiceLists *m_lists = nullptr;
    LocationManager *m_locationManager = nullptr;
    PhotoOwner *m_photos;
    UnsavedWork *m_unsaved = nullptr;
    // The submission went, photographs and all: the screen only says so and goes.
    bool m_sent = false;
};
