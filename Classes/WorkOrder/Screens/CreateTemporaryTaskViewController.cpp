/*
 * Drives the screen for raising a temporary work order. On load it builds a form page in a scroll
 * area and a photo page under a two-segment control. It then starts the merchant and business-type
 * requests and position updates, and guards against leaving with unsaved input. On the photo page,
 * submit checks the remark, asks the on-site and network questions, and hands the form,
 * photographs and answers to TemporaryTaskSession. That session holds the busy guard, the count of
 * first answers and the accepted or locked state; this class lays out the pages and shows each
 * outcome on the shared ProgressHud.
 */
#include "CreateTemporaryTaskViewController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "DIYTextField.h"
#include "ExitToLogin.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "LocationManager.h"
#include "Log.h"
#include "MerPhotoView.h"
#include "NavigationController.h"
#include "PhotoUploadOverlay.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SegmentedControl.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "TabletLayout.h"
#include "TemporaryTaskActions.h"
#include "TemporaryTaskForm.h"
#include "TemporaryTaskMerchant.h"
#include "TemporaryTaskPhotos.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "UnsavedWork.h"
#include "UserRecord.h"

#include <QGeoCoordinate>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Each as long as any outcome (OutcomeText).
constexpr double LoadDelay = OutcomeText::MinimumSeconds;
constexpr double LookupFailureDelay = OutcomeText::MinimumSeconds;
constexpr double RemarkDelay = OutcomeText::MinimumSeconds;
constexpr double RefusedDelay = OutcomeText::MinimumSeconds;
constexpr double NumberRuleDelay = OutcomeText::MinimumSeconds;

// Numeric tags tell the merchant-number alert and the on-site alert apart.
constexpr int MerchantNumberAlertTag = 500;
constexpr int OnSiteAlertTag = 501;

// Used both as the alert's button title and to recognise the confirm press, since the click
// handler compares titles.
const QString kConfirm = QStringLiteral("确定");

// The bar's own picture as a thin rule under the segments.
class Separator : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPixmap pattern = Image::named(QStringLiteral("navi_bg_image"));
        // Without the pattern image the rule falls back to solid action blue.
        if (pattern.isNull())
            painter.fillRect(rect(), Theme::ActionBlue);
        else
            painter.drawTiledPixmap(rect(), pattern);
    }
};

} // namespace

CreateTemporaryTaskViewController::CreateTemporaryTaskViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("CreateTemporaryTaskViewController"));
    setTitle(QStringLiteral("新建临时工单"));
}

void CreateTemporaryTaskViewController::setMerchantNo(const QString &merchantNo)
{
    // The number is stored even before the form exists, and bulidView passes it on when it creates
    // the form. Setting it before or after viewDidLoad therefore gives the same result.
    m_merchantNo = merchantNo;
    if (m_form)
        m_form->setMerchantNo(merchantNo);
}

ProgressHud *CreateTemporaryTaskViewController::waitHud() const
{
    return m_waitHud;
}

MerPhotoView *CreateTemporaryTaskViewController::photoView() const
{
    // Null until viewDidLoad creates the photo page.
    return m_photos ? m_photos->photoView() : nullptr;
}

void CreateTemporaryTaskViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    // What earlier submissions left undone is finished behind the screen.
    SubmissionJob::resumePending();
    // The hud is created before the photo page and the form, so both can share it.
    m_waitHud = new ProgressHud(this);
    m_photos = new TemporaryTaskPhotos(this, m_waitHud);
    bulidView();
    // The screen rises over the keyboard for the fields near the bottom; the remark first
    // scrolls the form to its end.
    m_keyboardLift = new KeyboardLift(this);
    m_keyboardLift->watch(m_form->contactPersonTextField());
    m_keyboardLift->watch(m_form->merchantPhoneTextField());
    m_keyboardLift->watch(m_form->taskRemarkTextView());
    // Installed after the lift's, so it runs first: the form is at its end when the lift
    // measures the remark.
    m_form->taskRemarkTextView()->installEventFilter(this);
    // Must follow bulidView: both answers write into m_form.
    getMsg();
    // What was typed, chosen or taken is not dropped without a word, until the back end has the
    // work order.
    UnsavedWork::guard(this, [this] { return unsavedWork(); }, [this] { back(); });

    // Position reports go to locationManager, which passes them to the session.
    m_locationManager = SiteLocation::make(
        this,
        [this](LocationManager *manager, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation) {
            locationManager(manager, newLocation, oldLocation);
        });
    m_locationManager->startUpdatingLocation();
}

void CreateTemporaryTaskViewController::bulidView()
{
    // The loading spinner stays up through both first requests; their answers replace it through
    // firstAnswerIn.
    m_waitHud->setLabelText(QStringLiteral("正在加载中"));
    m_waitHud->show(true);

    m_segmentButton = new SegmentedControl({QStringLiteral("工单信息"), QStringLiteral("照片信息")}, this);
    m_segmentButton->setObjectName(QStringLiteral("SegmentButton"));
    m_segmentButton->setSelectedSegmentIndex(0);
    connect(m_segmentButton, &SegmentedControl::valueChanged, this, &CreateTemporaryTaskViewController::SegmentChanged);

    m_submitBtn = ScreenLook::actionButton(QStringLiteral("下一步"), this);
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    connect(m_submitBtn, &QPushButton::clicked, this, &CreateTemporaryTaskViewController::submit);

    m_separator = new Separator(this);
    m_separator->setObjectName(QStringLiteral("separator"));

    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    m_form = new TemporaryTaskForm(this);
    m_form->setMerchantNo(m_merchantNo);
    m_backScrollView->setWidget(m_form);
    connect(m_form, &TemporaryTaskForm::merchantNumberRequested, this,
            &CreateTemporaryTaskViewController::askMerchantNumber);
    // A later request for the types is not one of the two first answers; it shows its own overlay
    // text instead.
    connect(m_form, &TemporaryTaskForm::businessTypesRequested, this, [this] { getBusinessTypes(false); });
    // The photo page asks through this callback each time, so it reads the form's current choice.
    // An absent branch type becomes an empty string.
    m_photos->setBusinessType([this] {
        const std::optional<QVariant> branchTaskTypeId = m_form->branchTaskTypeId();
        return std::make_pair(m_form->taskTypeId(),
                              branchTaskTypeId ? AnswerEnvelope::textOf(*branchTaskTypeId) : QString());
    });
    layoutPages();
    // Applies page 0's visibility and button title.
    SegmentChanged(m_segmentButton->selectedSegmentIndex());
    // Keeps the hud above the widgets created after it.
    m_waitHud->raise();
    // unsavedWork compares the form against this baseline, taken before any answer has filled it.
    m_untouched.take(m_form->values());
}

UnsavedWork::Holds CreateTemporaryTaskViewController::unsavedWork() const
{
    // Order matters: once the work order is accepted nothing counts as unsaved, not even
    // photographs. Photographs outrank typed changes.
    if (m_session.isAccepted())
        return UnsavedWork::Holds::Nothing;
    if (m_photos && !m_photos->picArr().isEmpty())
        return UnsavedWork::Holds::TypedAndPhotos;
    return m_form && m_untouched.touched(m_form->values()) ? UnsavedWork::Holds::Typed : UnsavedWork::Holds::Nothing;
}

void CreateTemporaryTaskViewController::refill(const std::function<void()> &fill)
{
    m_untouched.refill([this] { return m_form->values(); }, fill);
}

void CreateTemporaryTaskViewController::layoutPages()
{
    if (!m_backScrollView)
        return;
    const int w = width();
    const int h = TabletLayout::layoutHeight(height());
    m_segmentButton->setGeometry(w / 2 - 150, 4, 300, 32);
    m_submitBtn->setGeometry(15, TabletLayout::placedY(h - 70), w - 30, 40);
    m_separator->setGeometry(0, TabletLayout::placedY(104), w, 2);
    // In layout units the area spans 108 to h - 75, five points above the submit button at h - 70.
    // For h = 768 it is 585 high.
    m_backScrollView->setGeometry(0, TabletLayout::placedY(108), w, h - 183);
    // Both row sizes scale with the height less 68: for h = 768 they are 43.75 and about 58.3.
    m_form->layoutRows(w, (h - 68) / 16.0, (h - 68) / 12.0);
    m_photos->setFrame(
        QRect(0, TabletLayout::placedY(MerPhotoView::Top), w, h - MerPhotoView::Top - MerPhotoView::Bottom));
}

void CreateTemporaryTaskViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutPages();
}

bool CreateTemporaryTaskViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the remark's focus-in scrolls the form to its end. The event is never consumed, so the
    // focus change and the lift still see it.
    if (m_form && watched == m_form->taskRemarkTextView() && event->type() == QEvent::FocusIn) {
        QScrollBar *bar = m_backScrollView->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    return ViewController::eventFilter(watched, event);
}

void CreateTemporaryTaskViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // Back from the viewer or a picker: the keyboard is followed again, and the slots answered.
    if (m_keyboardLift)
        m_keyboardLift->setObserving(true);
    // Photo observation resumes only if the photo page has been opened before.
    if (m_photoFlag)
        m_photos->owner()->startObserving();
}

void CreateTemporaryTaskViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_keyboardLift)
        m_keyboardLift->setObserving(false);
    // Stopped whether or not it was started, so nothing answers while another screen is on top.
    if (m_photos)
        m_photos->owner()->stopObserving();
}

void CreateTemporaryTaskViewController::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    // Segues from this screen are prepared by the photo page's owner.
    if (m_photos)
        m_photos->owner()->prepareForSegue(segue, sender);
}

void CreateTemporaryTaskViewController::getMsg()
{
    // The session must begin counting before either of the two requests can answer.
    m_session.startLoading();
    lookUpMerchant(m_merchantNo, false);
    getBusinessTypes(true);
}

void CreateTemporaryTaskViewController::getBusinessTypes(bool first)
{
    ScreenRequest request;
    request.path = TemporaryTaskActions::occasionalTaskType(UserRecord::stored());
    // An empty overlay text leaves the loading spinner already shown; a later request shows its
    // own text.
    request.overlayText = first ? QString() : QStringLiteral("正在加载中");
    request.successLogPrefix = QStringLiteral("YES");
    request.onSuccess = [this, first](const AnswerEnvelope &answer) {
        const QVariantList types = answer.list(QStringLiteral("typeList")).toVariantList();
        // The first type chosen is the list's, not the user's.
        refill([&] { m_form->showBusinessTypes(types); });
        // Only the first request counts toward loading; a later one just shows the status text.
        if (first)
            firstAnswerIn(answer.statusInfo(), false);
        else
            showOverlayText(m_waitHud, answer.statusInfo(), LoadDelay);
    };
    const auto refused = [this, first](const QString &text) {
        if (first)
            firstAnswerIn(text, true);
        else
            showOverlayText(m_waitHud, text, LoadDelay);
    };
    // A refusal shows the answer's failure text, or the generic one if it has none. A transport
    // failure drops its error and always shows the generic text.
    request.onRefused = [refused](const AnswerEnvelope &answer) { refused(answer.failureText(AnswerEnvelope::requestFailedText())); };
    request.onFailure = [refused](const QString &) { refused(AnswerEnvelope::requestFailedText()); };
    sendScreenRequest(this, m_waitHud, request);
}

void CreateTemporaryTaskViewController::lookUpMerchant(const QString &number, bool entered)
{
    ScreenRequest request;
    request.path = TemporaryTaskActions::merchantInfo(UserRecord::stored(), number);
    // The first lookup runs under the loading spinner; a typed number shows its own query text.
    request.overlayText = entered ? QStringLiteral("正在查询中") : QString();
    request.successLogPrefix = QStringLiteral("YES");
    request.onSuccess = [this, number, entered](const AnswerEnvelope &answer) {
        merchantFound(answer, number, entered);
    };
    // The form keeps the merchant it had.
    const auto refused = [this, entered](const QString &text, double delay) {
        if (entered)
            showOverlayText(m_waitHud, text, delay);
        else
            firstAnswerIn(text, true);
    };
    request.onRefused = [refused](const AnswerEnvelope &answer) {
        refused(answer.failureText(AnswerEnvelope::requestFailedText()), LoadDelay);
    };
    // A transport failure waits LookupFailureDelay, a refusal LoadDelay.
    request.onFailure = [refused](const QString &) { refused(AnswerEnvelope::requestFailedText(), LookupFailureDelay); };
    sendScreenRequest(this, m_waitHud, request);
}

void CreateTemporaryTaskViewController::merchantFound(const AnswerEnvelope &answer, const QString &number,
                                                      bool entered)
{
    // With no merchant in the answer, the form is left untouched.
    const std::optional<TemporaryTaskMerchant> merchant = TemporaryTaskMerchant::fromAnswer(answer);
    QString text = answer.statusInfo();
    if (merchant) {
        // The merchant handed over fills the form; one the user typed the number of is theirs.
        if (entered)
            m_form->showMerchant(*merchant);
        else
            refill([&] { m_form->showMerchant(*merchant); });
        // Only a typed number replaces the stored one; the first lookup already used m_merchantNo.
        if (entered)
            setMerchantNo(number);
    } else if (text.isEmpty()) {
        // Nothing found and nothing said: the form stays as it was.
        text = QStringLiteral("未查询到商户信息");
    }
    // For the first lookup, a missing merchant counts as a failed first answer even when the
    // request itself succeeded.
    if (entered)
        showOverlayText(m_waitHud, text, LoadDelay);
    else
        firstAnswerIn(text, !merchant);
}

void CreateTemporaryTaskViewController::firstAnswerIn(const QString &text, bool failed)
{
    // The spinner keeps saying that it loads until both are in.
    if (const std::optional<QString> said = m_session.firstAnswerIn(text, failed))
        showOverlayText(m_waitHud, *said, LoadDelay);
}

void CreateTemporaryTaskViewController::askMerchantNumber()
{
    auto *alert = new AlertView(QStringLiteral("请输入商户编号"), QString(), QStringLiteral("取消"), {kConfirm});
    alert->setTag(MerchantNumberAlertTag);
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert](int index) {
        // Cancel and any other button are ignored; the buttons are matched by title.
        if (alert->buttonTitleAtIndex(index) != kConfirm)
            return;
        // A missing text field gives an empty number, which goes through the same check.
        const QString number = alert->textField(0) ? alert->textField(0)->text().trimmed() : QString();
        // Typed text goes into the query only when it can be nothing but a merchant number.
        if (!TemporaryTaskActions::isMerchantNumber(number)) {
            showOverlayText(m_waitHud, NumberRuleText, NumberRuleDelay);
            return;
        }
        lookUpMerchant(number, true);
    });
    alert->show();
}

void CreateTemporaryTaskViewController::SegmentChanged(int index)
{
    if (!m_segmentButton)
        return;
    // Keeps the control in step when this is called directly from bulidView or submit rather than
    // by a tap.
    if (m_segmentButton->selectedSegmentIndex() != index)
        m_segmentButton->setSelectedSegmentIndex(index);
    const bool photoPage = index == 1;
    m_backScrollView->setVisible(!photoPage);
    m_photos->setVisible(photoPage);
    m_submitBtn->setText(photoPage ? QStringLiteral("提交") : QStringLiteral("下一步"));
    // The photo page loads and starts observing only on its first showing; later switches just
    // toggle visibility.
    if (photoPage && !m_photoFlag) {
        m_photoFlag = true;
        m_photos->load();
        m_photos->owner()->startObserving();
    }
    // The hud stays above the page just made visible.
    if (m_waitHud)
        m_waitHud->raise();
}

void CreateTemporaryTaskViewController::submit()
{
    // On the form page the button means "next": it only switches to photographs.
    if (m_segmentButton->selectedSegmentIndex() == 0) {
        SegmentChanged(1);
        return;
    }
    // A submission already running makes the tap do nothing.
    if (m_session.isBusy())
        return;
    // Spaces alone say nothing either.
    if (m_form->remark().trimmed().isEmpty()) {
        showOverlayText(m_waitHud, QStringLiteral("工单备注不能为空"), RemarkDelay);
        m_waitHud->raise();
        return;
    }
    // From the questions to the end of the upload: a second "提交" does nothing.
    m_session.guard().tryStart();
    auto answered = [this](const SiteQuestions::Answers &answers) {
        m_session.setAnswers(answers.atSite, answers.uploadType);
        send();
    };
    auto cancelled = m_session.guard().finishing([] { });
    // Once the back end has it, or may have it, the on-site answer is the one the work order
    // carried.
    if (m_session.isLocked())
        SiteQuestions::askNetwork(this, m_photos->photoView(), m_session.isPostGPS(), answered, cancelled);
    else
        SiteQuestions::ask(this, OnSiteAlertTag, m_photos->photoView(), answered, cancelled);
}

TemporaryTaskInfo::Form CreateTemporaryTaskViewController::formValues() const
{
    TemporaryTaskInfo::Form form = m_form->values();
    // The photo page's parts overwrite whatever the form held for these fields.
    form.taskPicList = m_photos->taskPicList();
    form.infoType = m_photos->infoType();
    form.infoTypeName = m_photos->infoTypeName();
    return form;
}

QVariantMap CreateTemporaryTaskViewController::getAllInfo(bool atSite) const
{
    return m_session.body(formValues(), atSite);
}

void CreateTemporaryTaskViewController::lockInputs()
{
    m_form->setEditable(false);
    m_photos->setEditable(false);
}

void CreateTemporaryTaskViewController::send(bool resendInDoubt)
{
    // The order is built from the current values and photographs. The text spinner shows only when
    // the order actually posts text, not for a photo-only resend.
    const SubmissionJob::Order order = m_session.submissionOrder(formValues(), m_photos->picArr(), resendInDoubt);
    if (m_session.sendsText(order)) {
        m_waitHud->setMode(ProgressHud::Mode::Indeterminate);
        m_waitHud->setLabelText(QStringLiteral("正在上传工单"));
        m_waitHud->show(true);
    }
    auto accepted = [this](const SubmissionJob::Result &result) {
        // Accepted: from now on only the photographs travel, and they are what was sent.
        lockInputs();
        if (result.textPosted)
            m_waitHud->setLabelText(QStringLiteral("文字上传成功"));
    };
    m_session.submit(order, this,
                     {PhotoUploadOverlay::showIn(m_waitHud), accepted,
                      [this, hold = keepAlive()](const SubmissionJob::Result &result) { submissionEnded(result); }});
}

void CreateTemporaryTaskViewController::submissionEnded(const SubmissionJob::Result &result)
{
    if (result.outcome == SubmissionJob::Outcome::Done) {
        // The finish waits out the time the session still asks for; for 400 ms left, a timer fires
        // after 400 ms, and for zero or less it finishes at once.
        if (const qint64 left = m_session.leaveAfterMs(); left > 0)
            QTimer::singleShot(left, this, [this, hold = keepAlive()] { finishSubmission(); });
        else
            finishSubmission();
        return;
    }
    // The guard is released before the retry action is offered, so the action's tryStart can
    // succeed.
    m_session.guard().finish();
    if (const std::optional<TemporaryTaskSession::OverlayText> held = m_session.releaseHeldText())
        showOverlayText(m_waitHud, held->text, held->hideAfterSeconds);
    // A work order in doubt stays as it went, for the user's "重新上传".
    if (m_session.isLocked())
        lockInputs();
    // The photo steps said what went wrong; files and screen stay, and the next "提交" uploads
    // again.
    showSubmissionEnding(this, m_waitHud, result, RefusedDelay, [this] {
        // The retry sends the text again only if the guard is free. resendInDoubt is true, so a
        // text whose answer was lost goes again as it went.
        if (m_session.guard().tryStart())
            send(true);
    });
}

void CreateTemporaryTaskViewController::finishSubmission()
{
    // The guard is released and photo observation stopped before the success message and pop.
    m_session.guard().finish();
    m_photos->owner()->stopObserving();
    // Said before the screen goes, so that the last word is the work order's.
    SuccessMessage::showThenPop(this, m_waitHud, m_session.createdText());
}

void CreateTemporaryTaskViewController::back()
{
    // Pops only when this screen is the top one.
    popIfOnTop(this);
}

void CreateTemporaryTaskViewController::exitToBefore()
{
    back();
}

void CreateTemporaryTaskViewController::locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                                                        const QGeoPositionInfo &)
{
    // The session decides which fix to keep.
    m_session.takeFix(manager, newLocation);
}
