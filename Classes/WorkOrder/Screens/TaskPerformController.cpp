#include "TaskPerformController.h"

#include "AlertView.h"
#include "BarButton.h"
#include "AnswerEnvelope.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "EmptyTaskPage.h"
#include "ExitToLogin.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "KeyboardLift.h"
#include "LocationManager.h"
#include "Log.h"
#include "NavigationController.h"
#include "PhotoUploadOverlay.h"
#include "PhotoUploadProtocol.h"
#include "PhotographView.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "QuestionView.h"
#include "RecordVideoView.h"
#include "SatisfactionBackView.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SegmentedControl.h"
#include "SigninBackView.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "TaskAction.h"
#include "TaskChoiceLists.h"
#include "TaskFeedBackView.h"
#include "TaskFeedbackIds.h"
#include "TaskInfo.h"
#include "TaskPerformActions.h"
#include "TaskSubmitInfo.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "TrainFeedBackView.h"
#include "TrainView.h"
#include "UserRecord.h"
#include "merchantSignViewController.h"

#include <QFocusEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr int HeadHeight = 56;
using ScreenAnswers::AnswerDelay;
constexpr double BackTaskDelay = 1.5;
constexpr double DefineBuiltDelay = 0.3;
constexpr double CallBackMissingDelay = 0.8;
constexpr double SubmittedDelay = 0.4;
constexpr double RefusedDelay = 1.5;

// A step the app has no page for: it still gets its segment, and says there is nothing to fill in.
class UnknownStepPage : public EmptyTaskPage
{
public:
    explicit UnknownStepPage(QWidget *parent) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("UnknownStepPage"));
    }
};

void placePage(QWidget *page, const QRect &frame)
{
    if (auto *taskPage = qobject_cast<TaskPage *>(page))
        taskPage->setFrame(frame);
    else if (auto *section = qobject_cast<PhotoSection *>(page))
        section->setFrame(frame);
    else if (page)
        page->setGeometry(frame);
}

QStringList names(const QJsonArray &entries)
{
    QStringList out;
    for (const QJsonValue &entry : entries)
        out << TaskInfo::text(entry.toObject().toVariantMap(), QStringLiteral("name"));
    return out;
}

} // namespace

TaskPerformController::TaskPerformController(QWidget *parent)
    : ViewController(parent), m_clock(PhotoFileName::systemNow), m_photos(new PhotoOwner(this, this))
{
    setObjectName(QStringLiteral("TaskPerformController"));
    setTitle(QStringLiteral("执行工单"));
}

TaskPerformController::~TaskPerformController() = default;

QString TaskPerformController::text(const char *key) const
{
    return TaskInfo::text(m_taskDetailDic, QLatin1String(key));
}

QList<int> TaskPerformController::actionIdArr() const
{
    QList<int> codes;
    for (const Step &step : m_steps)
        codes << step.code;
    return codes;
}

QStringList TaskPerformController::actionNameArr() const
{
    QStringList out;
    for (const Step &step : m_steps)
        out << step.name;
    return out;
}

QList<QWidget *> TaskPerformController::allView() const
{
    QList<QWidget *> pages;
    for (const Step &step : m_steps)
        pages << step.page.data();
    return pages;
}

QWidget *TaskPerformController::pageForCode(int code) const
{
    for (auto it = m_steps.crbegin(); it != m_steps.crend(); ++it)
        if (it->code == code)
            return it->page;
    return nullptr;
}

ProgressHud *TaskPerformController::waitHud() const
{
    return m_waitHud;
}

int TaskPerformController::selectedSegment() const
{
    return m_segmented ? m_segmented->selectedSegmentIndex() : -1;
}

void TaskPerformController::setClock(PhotoFileName::Clock clock)
{
    m_clock = clock ? clock : PhotoFileName::Clock(PhotoFileName::systemNow);
    m_photos->setClock(m_clock);
}

void TaskPerformController::viewDidLoad()
{
    m_operateArr = TaskFeedBackView::operationsForTaskType(text("taskTypeName"));
    ScreenLook::fill(this, Theme::ScreenBackground);
    m_lists = new TaskChoiceLists(this, m_operateArr);
    m_lift = new KeyboardLift(this);
    m_lift->setObserving(isAppeared());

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
    takeUpJournal();
    getTaskTemplet();

    m_locationManager = SiteLocation::make(
        this,
        [this](LocationManager *manager, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation) {
            locationManager(manager, newLocation, oldLocation);
        });
    m_locationManager->startUpdatingLocation();

    // The back button of this screen cleans up the screen's photographs before it leaves.
    QPushButton *backButton = BarButton::back(QStringLiteral("rebackBtn"));
    connect(backButton, &QPushButton::clicked, this, [this, backButton] { reback(backButton); });
    setLeftBarButtons({backButton});
}

void TaskPerformController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_lift)
        m_lift->setObserving(true);
    if (m_photoTemplateLoaded)
        m_photos->startObserving();
    // Covered for a while (the signature pad, a picker) before any fix came: look again.
    if (m_locationManager && m_locationManager->hasSource() && !m_gps)
        m_locationManager->startUpdatingLocation();
}

void TaskPerformController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_lift)
        m_lift->setObserving(false);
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
    for (const Step &step : std::as_const(m_steps))
        placePage(step.page, pageFrame());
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
    request.path = TaskPerformActions::templet(TaskActions::Own::signedIn(), m_taskDetailDic);
    request.overlayText = QStringLiteral("正在加载模板");
    request.statusInfoKey = QStringLiteral("statusinfo");
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        m_steps.clear();
        for (const QJsonValue &value : answer.list(QStringLiteral("taskList"))) {
            const QVariantMap entry = value.toObject().toVariantMap();
            m_steps.append({TaskInfo::text(entry, QStringLiteral("actionId")).toInt(),
                            TaskInfo::text(entry, QStringLiteral("actionName")), nullptr});
        }
        bulidView();
        if (m_isBackTask)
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
        showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
        popAfter(this, int(AnswerDelay * 1000));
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
    m_waitHud->hide(true, BackTaskDelay);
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
    if (m_steps.isEmpty())
        return;
    const int count = int(m_steps.size());
    m_segmented = new SegmentedControl(actionNameArr(), m_headContent);
    m_segmented->setObjectName(QStringLiteral("segmentedControl"));
    m_segmented->setGeometry(5, 8, SegmentWidth * count, 35);
    m_segmented->setSelectedSegmentIndex(0);
    connect(m_segmented, &SegmentedControl::valueChanged, this, [this] { controlPressed(m_segmented); });
    m_segmented->show();
    m_headContent->resize(SegmentWidth * count + 10, HeadHeight);

    for (Step &step : m_steps) {
        step.page = makePage(step.code);
        placePage(step.page, pageFrame());
        step.page->hide();
    }
    if (m_submissionAccepted)
        lockInputs();
    changeView();
}

QWidget *TaskPerformController::makePage(int code)
{
    switch (code) {
    case TaskAction::Video:
        return RecordVideoView::recordVideoView(this);
    case TaskAction::Photograph:
        m_photoPage = PhotographView::photographView(this);
        return m_photoPage;
    case TaskAction::Construction: {
        auto *page = TaskFeedBackView::taskFeedBackView(this);
        wireTaskFeedBackView(page);
        return page;
    }
    case TaskAction::Training:
        return TrainView::trainView(this);
    case TaskAction::Satisfaction:
        return SatisfactionBackView::satisfactionBackView(this);
    case TaskAction::TrainingFeedback:
        return TrainFeedBackView::trainFeedBackView(this);
    case TaskAction::SignFor:
        return SigninBackView::signinBackView(this);
    case TaskAction::Advice:
        m_advicePage = AdviceBackView::adviceBackView(this);
        m_advicePage->setDelegate(this);
        return m_advicePage;
    case TaskAction::Questionnaire:
        return QuestionView::questionView(this);
    case TaskAction::Fault: {
        auto *page = FaultFeedBackView::faultFeedBackView(this);
        wireFaultFeedBackView(page);
        return page;
    }
    case TaskAction::CallBack: {
        auto *page = FeedBackInfoView::feedBackInfoView(this);
        wireFeedBackInfoView(page);
        return page;
    }
    case TaskAction::Define:
        m_definePage = new DefineView(pageFrame(), this);
        return m_definePage;
    default:
        return new UnknownStepPage(this);
    }
}

void TaskPerformController::wireTaskFeedBackView(TaskFeedBackView *page)
{
    m_taskPage = page;
    m_lists->setTaskFeedBackView(page);
    page->taskIdTextField()->setText(text("taskNo"));
    watchTextControl(page->describeTextField());
    setReturnKey(page->describeTextField(), Qt::EnterKeyDone);
    watchTextControl(page->taskRemarkTextField());
    setReturnKey(page->taskRemarkTextField(), Qt::EnterKeyNext);
    page->getArr(m_taskDetailDic.value(QStringLiteral("terminalList")).toList());
    page->setTaskTypeName(text("taskTypeName"));
    page->endTimeTextField()->setText(text("needEndDate"));
}

void TaskPerformController::wireFaultFeedBackView(FaultFeedBackView *page)
{
    m_faultPage = page;
    m_lists->setFaultFeedBackView(page);
    watchTextControl(page->terminalNoTextField());
    watchTextControl(page->remarkTextView());
}

void TaskPerformController::wireFeedBackInfoView(FeedBackInfoView *page)
{
    m_feedbackInfoPage = page;
    watchTextControl(page->callBackPhoneTextField());
    watchTextControl(page->callBackNameTextField());
    setReturnKey(page->callBackNameTextField(), Qt::EnterKeyNext);
    // A null in the record shows as an empty field.
    page->callBackNameTextField()->setText(text("callbackName"));
    page->callBackPhoneTextField()->setText(text("callbackPhone"));
    page->setSex(text("callbackSex"));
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
    if (selected < 0 || selected >= m_steps.size())
        return;
    // Only the selected page shows, so the keyboard's tab never reaches a covered field.
    for (int i = 0; i < m_steps.size(); ++i)
        if (i != selected && m_steps.at(i).page)
            m_steps.at(i).page->hide();
    QWidget *page = m_steps.at(selected).page;
    if (!page)
        return;
    page->raise();
    page->show();
    // The selected segment in view (the next button may move past the strip's edge).
    const QRect segment = m_segmented->segmentRect(selected).translated(m_segmented->pos());
    m_headScrollView->ensureVisible(segment.center().x(), segment.center().y(), SegmentWidth / 2 + 5, 0);
    if (m_waitHud && m_waitHud->isShowing())
        m_waitHud->raise();
    if (page == m_photoPage && !m_photoFlag) {
        m_photoFlag = true;
        getTaskDocument();
    }
    if (page == m_faultPage)
        getFaultInfo();
    if (page == m_definePage && !m_defineFlag) {
        m_defineFlag = true;
        getDefineDocument();
    }
}

// ---- the lazy loads

void TaskPerformController::getTaskDocument()
{
    ScreenRequest request;
    request.path = TaskPerformActions::document(TaskActions::Own::signedIn(), m_taskDetailDic);
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        if (!m_photoPage)
            return;
        if (!answer.value(QStringLiteral("documentList")).isArray()) {
            // No template in it: nothing to build, asked again when the page is selected again.
            m_photoFlag = false;
            showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
            return;
        }
        m_photoPage->setDocumentTypeList(answer.list(QStringLiteral("documentList")).toVariantList());
        m_photoPage->buildView();
        m_photoTemplateLoaded = true;
        // A signature taken before stays in the upload list: "merchantSignPic" names it.
        m_photoSet.clear();
        if (isAppeared())
            m_photos->startObserving();
    };
    // The back end may have the template configured by the time the page is selected again:
    // after a refusal or an unreadable answer, as after a failure, it is asked again then.
    request.onRefused = [this](const AnswerEnvelope &) {
        m_photoFlag = false;
        auto *alert = new AlertView(QStringLiteral("拍照模板尚未配置"), QString(), QString(), {QStringLiteral("确定")});
        alert->show();
    };
    request.onFailure = [this](const QString &) {
        m_photoFlag = false;
        showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskPerformController::getDefineDocument()
{
    if (m_waitHud)
        m_waitHud->setDetailsLabelText(QString());
    ScreenRequest request;
    request.path = TaskPerformActions::defineElements(TaskActions::Own::signedIn(), m_taskDetailDic);
    request.overlayText = QStringLiteral("正在获取模板数据");
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        if (!m_definePage) {
            if (m_waitHud)
                m_waitHud->hide(true);
            return;
        }
        if (!answer.value(QStringLiteral("jsonData")).isArray()) {
            m_defineFlag = false;
            showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
            return;
        }
        m_definePage->setSubViewInfoList(answer.list().toVariantList());
        m_definePage->setTaskId(text("taskId"));
        m_definePage->setTaskNo(text("taskNo"));
        if (m_waitHud)
            m_waitHud->setLabelText(QStringLiteral("界面搭建中"));
        m_definePage->buildView();
        if (QWidget *surface = m_definePage->mainView())
            for (QWidget *child : surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (qobject_cast<DIYTextField *>(child) || qobject_cast<QPlainTextEdit *>(child)
                    || qobject_cast<QTextEdit *>(child))
                    watchTextControl(child);
        // A form built after the record was accepted is as locked as the rest.
        if (m_submissionAccepted)
            lockInputs();
        if (m_waitHud)
            m_waitHud->hide(true, DefineBuiltDelay);
    };
    // A refusal shows its reason instead of leaving the loading text up; the form is asked
    // again when its page is selected again.
    request.onRefused = [this](const AnswerEnvelope &answer) {
        m_defineFlag = false;
        showOverlayText(m_waitHud, answer.statusInfo(), AnswerDelay);
    };
    request.onFailure = [this](const QString &) {
        m_defineFlag = false;
        showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
    };
    sendScreenRequest(this, m_waitHud, request);
}

void TaskPerformController::getFaultInfo()
{
    ScreenRequest request;
    request.path = TaskPerformActions::faultInfo(TaskActions::Own::signedIn());
    request.successLogPrefix = QStringLiteral("yes");
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        m_lists->setFaultNames(names(answer.list(QStringLiteral("faultReasons"))),
                               names(answer.list(QStringLiteral("faultTypes"))));
    };
    // The lists stay as they were.
    request.onRefused = [](const AnswerEnvelope &) {
    };
    sendScreenRequest(this, m_waitHud, request);
}

// ---- position

void TaskPerformController::locationManager(LocationManager *, const QGeoPositionInfo &newLocation,
                                            const QGeoPositionInfo &)
{
    SiteFix::takeFirst(m_locationManager, newLocation, m_gps);
}

// ---- keyboard and return key

void TaskPerformController::watchTextControl(QWidget *control)
{
    if (!control)
        return;
    m_lift->watch(control);
    // Installed after the lift's, so it runs first: the construction page's description is
    // scrolled into place before the lift measures it.
    control->installEventFilter(this);
    if (auto *field = qobject_cast<QLineEdit *>(control))
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
}

void TaskPerformController::setReturnKey(QLineEdit *field, int enterKeyType)
{
    if (field)
        m_enterKeyTypes.insert(field, enterKeyType);
}

bool TaskPerformController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && m_taskPage && watched == m_taskPage->describeTextField()) {
        if (QScrollArea *top = m_taskPage->topScrollView())
            top->verticalScrollBar()->setValue(top->verticalScrollBar()->maximum());
    } else if (event->type() == QEvent::InputMethodQuery && m_enterKeyTypes.contains(watched)) {
        // The keyboard asks what its return key says ("Next" or "Done"): the one question a
        // text field cannot answer itself.
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        if (query->queries() == Qt::ImEnterKeyType) {
            query->setValue(Qt::ImEnterKeyType, m_enterKeyTypes.value(watched));
            query->accept();
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void TaskPerformController::textFieldShouldReturn(QLineEdit *field)
{
    if (m_taskPage && field == m_taskPage->taskRemarkTextField()) {
        m_taskPage->describeTextField()->setFocus(Qt::TabFocusReason);
        return;
    }
    if (m_feedbackInfoPage && field == m_feedbackInfoPage->callBackNameTextField()) {
        m_feedbackInfoPage->callBackPhoneTextField()->setFocus(Qt::TabFocusReason);
        return;
    }
    field->clearFocus();
}

// ---- leaving

void TaskPerformController::reback(QObject *)
{
    leave();
}

void TaskPerformController::leave()
{
    // Not while the record, the upload or the registration is out: they read these files.
    if (m_submission.isBusy())
        return;
    // Only what this screen took; the work order's feedback id stays in "Taskidinfo.plist". Once
    // the back end has the record, its photographs are kept until they are registered: it names
    // them, and its journal sends them when a session begins or the screen is opened again.
    const QStringList files = picArr();
    if (m_submissionAccepted && !files.isEmpty())
        qCWarning(lcStore).noquote() << "the photographs of an accepted submission stay in Documents, unregistered:"
                                     << files.join(QStringLiteral(", "));
    else
        for (const QString &name : files)
            PhotoOwner::deleteDocumentFile(name);
    m_photoSet.clear();
    m_signImageName.clear();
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

QStringList TaskPerformController::picArr() const
{
    QStringList names = m_photoSet.fileNames();
    if (!m_signImageName.isEmpty())
        names << m_signImageName;
    return names;
}

bool TaskPerformController::photoOwnerListsFile(const QString &fileName) const
{
    return m_photoSet.contains(fileName) || fileName == m_signImageName;
}

void TaskPerformController::photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType)
{
    m_photoSet.add(fileName, documentType,
                   {{QStringLiteral("serviceIP"), UserRecord::stored().serverUrl()},
                    {QStringLiteral("submerId"), m_taskDetailDic.value(QStringLiteral("submerId"))}});
}

bool TaskPerformController::photoOwnerDidRemovePhoto(const QString &fileName)
{
    m_photoSet.remove(fileName);
    return true;
}

bool TaskPerformController::photoOwnerMayChangePhoto(const QString &)
{
    return !refuseChange();
}

bool TaskPerformController::refuseChange()
{
    if (!m_submissionAccepted)
        return false;
    showOverlayText(m_waitHud, LockedText, CallBackMissingDelay);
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
    if (!m_advicePage || refuseChange())
        return;
    const QString name = PhotoFileName::unique(PhotoFileName::signatureRule(), m_clock(),
                                               [this](const QString &taken) { return photoOwnerListsFile(taken); });
    QString error;
    // The new file first: when it cannot be written the earlier signature stays, file and all.
    if (!PhotoOwner::storeDocumentJpeg(name, image, &error)) {
        qCWarning(lcStore).noquote() << "signature not stored:" << error;
        auto *alert
            = new AlertView(QStringLiteral("签名保存失败"),
                            QStringLiteral("签名未能存入本机，请检查存储空间后重新签名。"), QStringLiteral("确定"));
        alert->show();
        return;
    }
    if (!m_signImageName.isEmpty())
        PhotoOwner::deleteDocumentFile(m_signImageName);
    m_signImageName = name;
    m_advicePage->MerchsantSignBtn()->setBackgroundImage(image);
}

// ---- submission

std::shared_ptr<SubmissionJournal> TaskPerformController::journal() const
{
    return std::make_shared<FileSubmissionJournal>(FileSubmissionJournal::pathFor(JournalKind, text("taskId")));
}

void TaskPerformController::takeUpJournal()
{
    const std::shared_ptr<SubmissionJournal> kept = journal();
    // Read also while a restart's job sends its photographs: the record is accepted all the same.
    const SubmissionRecord record = kept->read();
    if (record.stage == SubmissionRecord::Stage::Registered && !SubmissionJob::isRunning(*kept)) {
        // Killed between the registration and the deletion: nothing left but to delete.
        SubmissionJob::resume(PhotoUploadJob::Caller::task(), kept, nullptr, {});
        return;
    }
    if (!record.textAccepted())
        return;
    // The back end has this work order's record: "提交" sends its photographs, and nothing that
    // it sent may change.
    m_submissionAccepted = true;
    m_identifierString = record.recordId;
    lockInputs();
}

void TaskPerformController::lockInputs()
{
    // Every control that edits what the record sent, on every page but the photographs' (they
    // stay to be looked at; changes are refused there). The signature button stays, to say why
    // there is no new signature; the pages still scroll.
    QWidget *signButton = m_advicePage ? m_advicePage->MerchsantSignBtn() : nullptr;
    for (const Step &step : std::as_const(m_steps)) {
        if (!step.page || step.page == m_photoPage)
            continue;
        for (QWidget *child : step.page->findChildren<QWidget *>())
            if (child != signButton
                && (qobject_cast<QLineEdit *>(child) || qobject_cast<QPlainTextEdit *>(child)
                    || qobject_cast<QTextEdit *>(child) || qobject_cast<QAbstractButton *>(child)
                    || qobject_cast<DIYSelectField *>(child)))
                child->setEnabled(false);
    }
}

void TaskPerformController::submit(QObject *)
{
    // One submission at a time, from the questions to the job's end: a second tap does nothing.
    if (m_submission.isBusy())
        return;
    QWidget *over = allView().isEmpty() || !allView().last() ? static_cast<QWidget *>(this) : allView().last();
    // The questions hold the guard until they are answered; the job takes it again at once.
    auto answered = m_submission.finishing([this](const SiteQuestions::Answers &answers) {
        m_isAtScene = answers.atSite;
        submitTaskInfo(answers.uploadType);
    });
    auto cancelled = m_submission.finishing([] { });
    // The record is with the back end already: only the photographs are still to go.
    if (m_submissionAccepted) {
        m_submission.tryStart();
        SiteQuestions::askNetwork(this, over, m_isAtScene, answered, cancelled);
        return;
    }
    if (actionIdArr().contains(TaskAction::CallBack) && m_feedbackInfoPage
        && (m_feedbackInfoPage->callBackNameTextField()->text().trimmed().isEmpty()
            || m_feedbackInfoPage->callBackPhoneTextField()->text().trimmed().isEmpty())) {
        showOverlayText(m_waitHud, QStringLiteral("回访人信息不能为空"), CallBackMissingDelay);
        return;
    }
    m_submission.tryStart();
    SiteQuestions::ask(this, OnSiteAlertTag, over, answered, cancelled);
}

TaskSubmitInfo::Input TaskPerformController::submitInput() const
{
    TaskSubmitInfo::Input input;
    // What each page holds, as values: the record is made from them, not from the widgets.
    for (const Step &step : m_steps) {
        const auto *page = qobject_cast<const TaskPage *>(step.page.data());
        input.steps.append({step.code, page ? page->pageValues() : TaskPageValues::Page()});
    }
    input.task = m_taskDetailDic;
    const TaskActions::Own own = TaskActions::Own::signedIn();
    input.userId = own.userId;
    input.orgId = own.orgId;
    input.feedbackId = m_identifierString;
    input.isAtScene = m_isAtScene;
    input.gpsLatitude = gpsLatitude();
    input.gpsLongitude = gpsLongitude();
    input.photoTemplateLoaded = m_photoTemplateLoaded;
    input.taskPicList = m_photoSet.entries();
    input.signImageName = m_signImageName;
    input.now = m_clock();
    return input;
}

void TaskPerformController::submitTaskInfo(int uploadType)
{
    if (!m_submission.tryStart())
        return;
    SubmissionJob::Order order;
    order.caller = PhotoUploadJob::Caller::task();
    order.journal = journal();
    order.uploadType = uploadType;
    if (!m_submissionAccepted) {
        const TaskFeedbackIds::Result id = TaskFeedbackIds::feedbackId(text("taskId"));
        if (!id.ok()) {
            m_submission.finish();
            showOverlayText(m_waitHud, id.problem, RefusedDelay);
            return;
        }
        m_identifierString = id.id;
        order.text = {TaskPerformActions::saveOrUpdate(TaskActions::Own::signedIn()),
                      QVariantList {TaskSubmitInfo::getAllInfo(submitInput())}, QString()};
        order.fileNames = picArr();
        if (m_waitHud) {
            m_waitHud->setMode(ProgressHud::Mode::Indeterminate);
            m_waitHud->setLabelText(QStringLiteral("正在上传"));
            m_waitHud->show(true);
        }
    }
    order.recordId = m_identifierString;
    auto accepted = [this](const SubmissionJob::Result &) {
        m_submissionAccepted = true;
        m_taskState = 2;
        lockInputs();
    };
    SubmissionJob::start(order, this,
                         {PhotoUploadOverlay::showIn(m_waitHud), accepted,
                          m_submission.finishing([this, hold = keepAlive()](const SubmissionJob::Result &result) {
                              submissionEnded(result);
                          })});
}

void TaskPerformController::submissionEnded(const SubmissionJob::Result &result)
{
    m_uploadReturnInfo = result.photos.uploadReturnInfo;
    if (result.outcome == SubmissionJob::Outcome::Done) {
        // The job deleted the files; with none, the record's own answer is said.
        if (result.photos.uploadedFiles.isEmpty() && result.textPosted)
            showOverlayText(m_waitHud, result.statusInfo, SubmittedDelay);
        m_photoSet.clear();
        m_signImageName.clear();
        m_photos->stopObserving();
        back();
        return;
    }
    // The photo steps said what went wrong; files and screen stay, and the next "提交" uploads
    // again.
    showSubmissionEnding(this, m_waitHud, result, AnswerDelay, AnswerDelay);
}

void TaskPerformController::back()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const QList<ViewController *> stack = navigation->viewControllers();
    if (stack.size() > 2)
        navigation->popToViewController(stack.at(1), true);
    else
        popIfOnTop(this);
}
