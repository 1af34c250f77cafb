#include "TaskPerformController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "KeyboardLift.h"
#include "LocationManager.h"
#include "NavigationController.h"
#include "PhotoUploadOverlay.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SegmentedControl.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "TaskAction.h"
#include "TaskChoiceLists.h"
#include "TaskFeedBackView.h"
#include "TaskPerformLoads.h"
#include "TaskPerformPages.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UnsavedWork.h"
#include "merchantSignViewController.h"

#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int HeadHeight = 56;
using ScreenAnswers::AnswerDelay;
constexpr double DefineBuiltDelay = 0.3;

using Load = TaskPerformSession::Load;
using LoadEnding = TaskPerformSession::LoadEnding;

} // namespace

TaskPerformController::TaskPerformController(QWidget *parent)
    : ViewController(parent), m_photos(new PhotoOwner(this, this))
{
    setObjectName(QStringLiteral("TaskPerformController"));
    setTitle(QStringLiteral("执行工单"));
}

TaskPerformController::~TaskPerformController() = default;

ProgressHud *TaskPerformController::waitHud() const
{
    return m_waitHud;
}

QStringList TaskPerformController::operateArr() const
{
    return TaskFeedBackView::operationsForTaskType(m_session.text(QStringLiteral("taskTypeName")));
}

int TaskPerformController::selectedSegment() const
{
    return m_segmented ? m_segmented->selectedSegmentIndex() : -1;
}

void TaskPerformController::setClock(PhotoFileName::Clock clock)
{
    m_session.setClock(std::move(clock));
    m_photos->setClock(m_session.clock());
}

void TaskPerformController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_lists = new TaskChoiceLists(this, operateArr());
    m_pages = new TaskPerformPages(this, m_lists, this);
    m_pages->keyboardLift()->setObserving(isAppeared());

    m_headScrollView = new TouchScrollArea(this, QStringLiteral("headScrollView"));
    m_headContent = new QWidget;
    m_headContent->setObjectName(QStringLiteral("headContent"));
    m_headContent->resize(0, HeadHeight);
    m_headScrollView->setWidget(m_headContent);

    m_nextBtn = ScreenLook::actionButton(QStringLiteral("下一步"), this);
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    connect(m_nextBtn, &QPushButton::clicked, this, [this] { next(m_nextBtn); });
    m_submitBtn = ScreenLook::actionButton(QStringLiteral("提交"), this);
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    connect(m_submitBtn, &QPushButton::clicked, this, [this] { submit(m_submitBtn); });
    // Neither until the template says how many steps there are.
    m_nextBtn->hide();
    m_submitBtn->hide();

    m_waitHud = new ProgressHud(this);
    layoutScreen();
    // What an earlier visit left: registered files deleted, an accepted record locked.
    m_session.open();
    getTaskTemplet();

    m_locationManager = SiteLocation::make(
        this,
        [this](LocationManager *manager, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation) {
            locationManager(manager, newLocation, oldLocation);
        });
    m_locationManager->startUpdatingLocation();

    // The back button of this screen cleans up the screen's photographs before it leaves, once
    // the user has said so when something was typed or taken.
    m_unsaved = UnsavedWork::guard(this, [this] { return unsavedWork(); }, [this] { leave(); });
}

void TaskPerformController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_pages)
        m_pages->keyboardLift()->setObserving(true);
    if (m_session.isLoaded(Load::PhotoTemplate))
        m_photos->startObserving();
    // Covered for a while (the signature pad, a picker) before any fix came: look again.
    if (m_locationManager && m_locationManager->hasSource() && m_session.gpsLatitude().isNull())
        m_locationManager->startUpdatingLocation();
}

void TaskPerformController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_pages)
        m_pages->keyboardLift()->setObserving(false);
    m_photos->stopObserving();
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

QRect TaskPerformController::pageFrame() const
{
    return QRect(0, HeadHeight, width(), height() - 141);
}

void TaskPerformController::layoutScreen()
{
    if (!m_headScrollView)
        return;
    m_headScrollView->setGeometry(0, 0, width(), HeadHeight);
    const QRect button(15, height() - 70, width() - 30, 40);
    m_nextBtn->setGeometry(button);
    m_submitBtn->setGeometry(button);
    m_pages->place(pageFrame());
}

void TaskPerformController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutScreen();
}

// ---- the template and its pages

void TaskPerformController::getTaskTemplet()
{
    ScreenRequest request;
    request.path = m_session.templetPath();
    request.overlayText = QStringLiteral("正在加载模板");
    request.statusInfoKey = QStringLiteral("statusinfo");
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        m_session.takeTemplate(answer);
        bulidView();
        if (m_session.isBackTask())
            showBackTaskHint();
        else
            showOverlayText(m_waitHud, answer.statusInfo(QStringLiteral("statusinfo")), AnswerDelay);
    };
    request.onRefused = [this](const AnswerEnvelope &) {
        if (m_waitHud)
            m_waitHud->hide(true);
        auto *alert = new AlertView(QStringLiteral("模板尚未配置"), QString(), QString(), {QStringLiteral("确定")});
        alert->setTag(TemplateAlertTag);
        connect(alert, &AlertView::didDismissWithButtonIndex, this, [this, hold = keepAlive()] { popIfOnTop(this); });
        alert->show();
    };
    request.onFailure = [this](const QString &) {
        // Read first, then back: the screen has nothing to show without its template.
        OutcomeText::showThenPop(this, m_waitHud, AnswerEnvelope::requestFailedText());
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskPerformController::showBackTaskHint()
{
    if (!m_waitHud)
        return;
    m_waitHud->setMode(ProgressHud::Mode::Text);
    m_waitHud->setLabelText(QString());
    m_waitHud->setDetailsLabelText(QStringLiteral("执行退回的工单所拍摄的照片会删除DM上相同档案类型的照片"));
    m_waitHud->show(true);
    OutcomeText::hold(m_waitHud);
    // The hint is this overlay's only text with details.
    QPointer<ProgressHud> hud = m_waitHud;
    auto *once = new QObject(this);
    connect(m_waitHud, &ProgressHud::wasHidden, once, [hud, once] {
        if (hud)
            hud->setDetailsLabelText(QString());
        once->deleteLater();
    });
}

void TaskPerformController::bulidView()
{
    const QStringList names = m_session.actionNameArr();
    if (names.isEmpty())
        return;
    const int count = int(names.size());
    m_segmented = new SegmentedControl(names, m_headContent);
    m_segmented->setObjectName(QStringLiteral("segmentedControl"));
    m_segmented->setGeometry(5, 8, SegmentWidth * count, 35);
    m_segmented->setSelectedSegmentIndex(0);
    connect(m_segmented, &SegmentedControl::valueChanged, this, [this] { controlPressed(m_segmented); });
    m_segmented->show();
    m_headContent->resize(SegmentWidth * count + 10, HeadHeight);

    m_pages->build(m_session.actionIdArr(), m_session.taskDetailDic(), pageFrame());
    if (m_session.isLocked())
        lockInputs();
    changeView();
}

void TaskPerformController::controlPressed(QObject *sender)
{
    if (sender && sender == m_segmented)
        changeView();
}

void TaskPerformController::next(QObject *)
{
    if (!m_segmented || m_segmented->selectedSegmentIndex() >= m_segmented->numberOfSegments() - 1)
        return;
    m_segmented->setSelectedSegmentIndex(m_segmented->selectedSegmentIndex() + 1);
    changeView();
}

void TaskPerformController::buttonControl()
{
    if (!m_segmented)
        return;
    const bool last = m_segmented->selectedSegmentIndex() == m_segmented->numberOfSegments() - 1;
    m_submitBtn->setVisible(last);
    m_nextBtn->setVisible(!last);
}

void TaskPerformController::changeView()
{
    buttonControl();
    const int selected = selectedSegment();
    if (!m_pages->show(selected))
        return;
    // The selected segment in view (the next button may move past the strip's edge).
    const QRect segment = m_segmented->segmentRect(selected).translated(m_segmented->pos());
    m_headScrollView->ensureVisible(segment.center().x(), segment.center().y(), SegmentWidth / 2 + 5, 0);
    if (m_waitHud && m_waitHud->isShowing())
        m_waitHud->raise();
    if (const std::optional<Load> due = TaskPerformSession::loadForCode(m_session.actionIdArr().value(selected)))
        load(*due);
}

// ---- the loads

void TaskPerformController::load(Load load)
{
    // Whether a request goes out is decided on the selection itself.
    if (m_session.startLoad(load))
        TaskPerformLoads::send(this, m_waitHud, m_session, load, [this](Load done) { loaded(done); });
}

void TaskPerformController::loaded(Load load)
{
    switch (load) {
    case Load::PhotoTemplate:
        if (m_pages->buildPhotoPage(m_session.documentTypeList()) && isAppeared())
            m_photos->startObserving();
        return;
    case Load::Form:
        if (m_waitHud)
            m_waitHud->setLabelText(QStringLiteral("界面搭建中"));
        if (m_pages->buildForm(m_session.formElements(), m_session.text(QStringLiteral("taskId")),
                               m_session.text(QStringLiteral("taskNo")))
            && m_session.isLocked())
            // A form built after the record was accepted is as locked as the rest.
            lockInputs();
        if (m_waitHud)
            m_waitHud->hide(true, DefineBuiltDelay);
        return;
    case Load::FaultLists:
        // The lists' first names are the app's, not the user's.
        m_pages->refill([this] { m_lists->setFaultNames(m_session.faultReasons(), m_session.faultTypes()); });
        return;
    }
}

// ---- position

void TaskPerformController::locationManager(LocationManager *, const QGeoPositionInfo &newLocation,
                                            const QGeoPositionInfo &)
{
    if (!newLocation.isValid())
        return;
    if (m_session.takeFix(newLocation.coordinate().latitude(), newLocation.coordinate().longitude())
        && m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

// ---- leaving

void TaskPerformController::reback(QObject *)
{
    m_unsaved->tryLeave();
}

UnsavedWork::Holds TaskPerformController::unsavedWork() const
{
    // What the back end has is not lost by leaving: its journal finishes it. While a submission
    // is under way the screen does not leave at all (leave()), so there is nothing to ask.
    if (m_sent || m_session.isLocked() || m_session.isSubmitting())
        return UnsavedWork::Holds::Nothing;
    if (!m_session.picArr().isEmpty())
        return UnsavedWork::Holds::TypedAndPhotos;
    return m_pages && m_pages->isTouched() ? UnsavedWork::Holds::Typed : UnsavedWork::Holds::Nothing;
}

void TaskPerformController::leave()
{
    // Not while the record, the upload or the registration is out: they read these files.
    if (m_session.isSubmitting())
        return;
    // Only what this screen took; the work order's feedback id stays in "Taskidinfo.plist", and
    // what a journal names stays for the journal to send.
    for (const QString &name : m_session.leave())
        PhotoOwner::deleteDocumentFile(name);
    m_photos->stopObserving();
    popIfOnTop(this);
}

void TaskPerformController::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    if (m_photos->prepareForSegue(segue, sender))
        return;
    if (auto *pad = qobject_cast<merchantSignViewController *>(segue.destinationViewController()))
        pad->setDelegate(this);
}

// ---- photographs and the signature

bool TaskPerformController::photoOwnerListsFile(const QString &fileName) const
{
    return m_session.listsFile(fileName);
}

void TaskPerformController::photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType)
{
    // Asked before it was taken; a photograph that comes anyway after the lock is not the record's.
    if (!m_session.addPhoto(fileName, documentType))
        PhotoOwner::deleteDocumentFile(fileName);
}

bool TaskPerformController::photoOwnerDidRemovePhoto(const QString &fileName)
{
    if (m_session.removePhoto(fileName))
        return true;
    // The file stays: the record names it, or may.
    refuseChange();
    return false;
}

bool TaskPerformController::photoOwnerMayChangePhoto(const QString &)
{
    return !refuseChange();
}

bool TaskPerformController::refuseChange()
{
    const QString refusal = m_session.refusal();
    if (refusal.isEmpty())
        return false;
    showOverlayText(m_waitHud, refusal, AnswerDelay);
    if (m_waitHud)
        m_waitHud->raise();
    return true;
}

void TaskPerformController::merSignEvent()
{
    if (refuseChange())
        return;
    performSegue(QStringLiteral("MerchantSign"), nullptr);
}

void TaskPerformController::getImage(const QImage &image)
{
    if (!m_pages || !m_pages->advicePage() || refuseChange())
        return;
    const QString name = PhotoFileName::unique(PhotoFileName::signatureRule(), m_session.clock()(),
                                               [this](const QString &taken) { return photoOwnerListsFile(taken); });
    // The new file first: when it cannot be written the earlier signature stays, file and all.
    if (!m_pages->storeSignature(name, image))
        return;
    QString replaced;
    if (!m_session.setSignature(name, &replaced)) {
        PhotoOwner::deleteDocumentFile(name);
        return;
    }
    if (!replaced.isEmpty())
        PhotoOwner::deleteDocumentFile(replaced);
    m_pages->advicePage()->MerchsantSignBtn()->setBackgroundImage(image);
}

// ---- submission

void TaskPerformController::lockInputs()
{
    // Every control that edits what the record sent, on every page but the photographs' (they
    // stay to be looked at; changes are refused there). The pages still scroll.
    m_pages->lock([this] { refuseChange(); });
}

void TaskPerformController::submit(QObject *)
{
    // One submission at a time, from the questions to the job's end: a second tap does nothing.
    OneAtATime &guard = m_session.guard();
    if (guard.isBusy())
        return;
    const QList<QWidget *> pages = allView();
    QWidget *over = pages.isEmpty() || !pages.last() ? static_cast<QWidget *>(this) : pages.last();
    // The questions hold the guard until they are answered; the job takes it again at once.
    auto answered = guard.finishing([this](const SiteQuestions::Answers &answers) {
        submitTaskInfo(answers.uploadType, answers.atSite);
    });
    auto cancelled = guard.finishing([] { });
    // The record is with the back end already: only the photographs are still to go.
    if (m_session.isLocked()) {
        guard.tryStart();
        SiteQuestions::askNetwork(this, over, m_session.isAtScene(), answered, cancelled);
        return;
    }
    if (m_session.actionIdArr().contains(TaskAction::CallBack) && m_pages->callBackMissing()) {
        showOverlayText(m_waitHud, QStringLiteral("回访人信息不能为空"), AnswerDelay);
        return;
    }
    guard.tryStart();
    SiteQuestions::ask(this, OnSiteAlertTag, over, answered, cancelled);
}

void TaskPerformController::submitTaskInfo(int uploadType, bool atScene, bool resendInDoubt)
{
    OneAtATime &guard = m_session.guard();
    if (!guard.tryStart())
        return;
    TaskPerformSession::Prepared prepared = m_session.submissionOrder(m_pages->values(), atScene, uploadType);
    if (!prepared.ok()) {
        guard.finish();
        showOverlayText(m_waitHud, prepared.problem, AnswerDelay);
        return;
    }
    prepared.order.resendInDoubt = resendInDoubt;
    if (m_session.postsText(resendInDoubt) && m_waitHud) {
        m_waitHud->setMode(ProgressHud::Mode::Indeterminate);
        m_waitHud->setLabelText(QStringLiteral("正在上传"));
        m_waitHud->show(true);
    }
    m_session.submit(prepared.order, this,
                     {PhotoUploadOverlay::showIn(m_waitHud), [this](const SubmissionJob::Result &) { lockInputs(); },
                      guard.finishing([this, uploadType, hold = keepAlive()](const SubmissionJob::Result &result) {
                          submissionEnded(result, uploadType);
                      })});
}

void TaskPerformController::submissionEnded(const SubmissionJob::Result &result, int uploadType)
{
    if (result.outcome == SubmissionJob::Outcome::Done) {
        // The job deleted the files. What went is said here, before the list the work order came
        // from (which asks again, quietly): the record's own answer when it went alone.
        const bool alone = result.photos.uploadedFiles.isEmpty() && result.textPosted;
        const QString said = alone && !result.statusInfo.isEmpty() ? result.statusInfo : submittedText();
        m_sent = true;
        m_session.submitted();
        m_photos->stopObserving();
        SuccessMessage::show(m_waitHud, said, [this, hold = keepAlive()] { back(); });
        return;
    }
    // The photo steps said what went wrong; files and screen stay, and the next "提交" uploads
    // again. A record in doubt is locked as an accepted one: it goes again as it went, over the
    // network just chosen.
    if (m_session.isLocked())
        lockInputs();
    showSubmissionEnding(this, m_waitHud, result, AnswerDelay, [this, uploadType] {
        submitTaskInfo(uploadType, m_session.isAtScene(), true);
    });
}

void TaskPerformController::back()
{
    NavigationController *navigation = navigationController();
    // Not once the user has left already: their next screen stays.
    if (!navigation || navigation->topViewController() != this)
        return;
    const QList<ViewController *> stack = navigation->viewControllers();
    if (stack.size() > 2)
        navigation->popToViewController(stack.at(1), true);
    else
        popIfOnTop(this);
}
