#include "CollectViewController.h"

#include "ApplicationStore.h"
#include "CollectActions.h"
#include "CollectKeyboard.h"
#include "CollectLook.h"
#include "CollectPhotos.h"
#include "CollectTexts.h"
#include "EndEditing.h"
#include "KeyboardLift.h"
#include "Log.h"
#include "NavigationController.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SegmentedControl.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "TreatyResendRunner.h"
#include "UnsavedWork.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// The strip of segments over the sections (which begin 6 points below it: MerBaseView::frameIn).
constexpr int HeadHeight = 45;
using ScreenAnswers::AnswerDelay;
constexpr double HintDelay = 1.5;
constexpr double StoreFailureDelay = 2.0;
constexpr double IncompleteDelay = 2.0;
// The return reason's strip between the segments and the sections.
constexpr int ReasonHeight = 40;

} // namespace

CollectViewController::CollectViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("CollectViewController"));
    setTitle(QStringLiteral("商户进件"));
}

CollectViewController::~CollectViewController() = default;

void CollectViewController::setOperatingFlag(qint64 flag)
{
    // An application to edit or correct comes with its opening; a flag alone opens a new one.
    if (flag == qint64(OperatingFlag::New) && !m_draft)
        m_draft = ApplicationDraft::newApplication();
}

void CollectViewController::openStored(const QString &recordId)
{
    StoreResult result;
    m_draft = ApplicationDraft::openStored(recordId, &result);
    m_openFailure = result.error;
}

void CollectViewController::openReturned(const TreatyInfo &returned, const QString &returnReason)
{
    m_draft = ApplicationDraft::correction(returned);
    m_draft->setReturnReason(returnReason);
}

QList<QWidget *> CollectViewController::allViewList() const
{
    return m_sections ? m_sections->views() : QList<QWidget *>();
}

void CollectViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);

    // The back button leaves without saving, once the user has said so when something changed.
    m_unsaved = UnsavedWork::guard(this, [this] { return unsavedWork(); }, [this] { discard(); });

    m_headScrollView = new TouchScrollArea(this, QStringLiteral("headScrollView"));
    m_headScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headContent = new QWidget;
    m_headContent->setObjectName(QStringLiteral("headContent"));
    m_headContent->resize(0, HeadHeight);
    m_headScrollView->setWidget(m_headContent);

    m_submitBtn = ScreenLook::actionButton(QStringLiteral("下一步"), this);
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    connect(m_submitBtn, &QPushButton::clicked, this, &CollectViewController::buttonTapped);
    m_submitBtn->hide();

    // What the back office wants corrected stays in sight while correcting.
    m_reasonLabel = CollectLook::returnReason(this, m_draft ? m_draft->returnReason() : QString());
    m_keyboard = new CollectKeyboard(this);
    m_keyboard->lift()->setObserving(isAppeared());
    m_waitHud = new ProgressHud(this);

    layoutScreen();
    if (!m_draft && m_openFailure == StoreError::None)
        m_draft = ApplicationDraft::newApplication();
    if (!m_draft) {
        // The stored application is gone or the store cannot be read: nothing to edit.
        qCWarning(lcStore).noquote() << "no application to edit:" << storeErrorName(m_openFailure);
        showOverlayText(m_waitHud, CollectTexts::storeFailure(m_openFailure), StoreFailureDelay);
        QTimer::singleShot(int(StoreFailureDelay * 1000), this, [this] { leave(); });
        return;
    }
    getTreatyTemplate();
}

void CollectViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    if (m_keyboard)
        m_keyboard->lift()->setObserving(true);
    if (CollectPhotos *photos = this->photos())
        photos->setFormShown(true);
}

void CollectViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_keyboard)
        m_keyboard->lift()->setObserving(false);
    if (CollectPhotos *photos = this->photos())
        photos->setFormShown(false);
}

void CollectViewController::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    if (CollectPhotos *photos = this->photos())
        photos->prepareForSegue(segue, sender);
}

void CollectViewController::layoutScreen()
{
    if (!m_headScrollView)
        return;
    m_headScrollView->setGeometry(0, 0, width(), HeadHeight);
    m_submitBtn->setGeometry(15, height() - 65, width() - 30, 45);
    // Every section lies where the base section lays itself out, below the return reason.
    QRect frame = MerBaseView::frameIn(size());
    if (m_reasonLabel && !m_reasonLabel->isHidden()) {
        m_reasonLabel->setGeometry(0, HeadHeight, width(), ReasonHeight);
        frame.setTop(frame.top() + ReasonHeight);
    }
    if (m_sections)
        m_sections->setFrame(frame);
}

void CollectViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutScreen();
}

// ---- the template and the sections

void CollectViewController::getTreatyTemplate()
{
    if (!m_draft || m_templateLoading || m_sections)
        return;
    m_templateLoading = true;
    m_submitBtn->hide();
    m_userInfo = UserRecord::stored();
    ScreenRequest request;
    request.path = CollectActions::initBusinessIndex(m_userInfo);
    request.overlayText = QStringLiteral("模板加载中");
    request.hideDelay = AnswerDelay;
    request.onFinished = [this] { m_templateLoading = false; };
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        m_templateList = CollectTemplate::read(answer.list());
        if (m_templateList.isEmpty()) {
            showOverlayText(m_waitHud, QStringLiteral("模板中没有可采集的内容"), AnswerDelay);
            updateButton();
            return;
        }
        buildView();
    };
    // A refusal or a failure shows its text (the request's own); the button asks again.
    request.onAnswered = [this] { updateButton(); };
    request.onFailure = [this](const QString &) {
        showOverlayText(m_waitHud, AnswerEnvelope::requestFailedText(), AnswerDelay);
        updateButton();
    };
    sendScreenRequest(this, m_waitHud, request);
}

void CollectViewController::buildView()
{
    const int count = int(m_templateList.size());
    m_segmented = new SegmentedControl(CollectTemplate::segmentTitles(m_templateList), m_headContent);
    m_segmented->setObjectName(QStringLiteral("segmentedControl"));
    m_segmented->setGeometry(CollectTemplate::SegmentInset, CollectTemplate::SegmentInset,
                             CollectTemplate::SegmentWidth * count, CollectTemplate::SegmentHeight);
    m_segmented->setSelectedSegmentIndex(0);
    connect(m_segmented, &SegmentedControl::valueChanged, this, &CollectViewController::actionChanged);
    m_segmented->show();
    m_headContent->resize(CollectTemplate::headerContentWidth(count), HeadHeight);

    m_sections = new CollectSections(this, this, m_waitHud, &*m_draft, m_keyboard, m_userInfo);
    m_sections->build(m_templateList);
    // On the base section the pages are steps of the button too.
    if (MerBaseView *base = baseView())
        connect(base, &MerBaseView::pageChanged, this, &CollectViewController::updateButton);
    layoutScreen();
    actionChanged(0);
    showHint();
}

void CollectViewController::showHint()
{
    CollectTemplate::Hint hint = CollectTemplate::hint(flag());
    if (m_draft->isLocked())
        hint = {ApplicationDraft::LockedText, m_draft->photosToRetake().isEmpty() ? QString() : CollectTexts::RetakeHint};
    CollectLook::showHint(m_waitHud, hint, height() / 2 - 100, m_submitBtn->y() - 10, HintDelay);
}

// ---- switching sections and the button

void CollectViewController::actionChanged(int index)
{
    if (!m_sections || index < 0 || index >= m_sections->count())
        return;
    if (m_segmented && m_segmented->selectedSegmentIndex() != index)
        m_segmented->setSelectedSegmentIndex(index);
    m_sections->show(index);
    const QRect segment = m_segmented->segmentRect(index).translated(m_segmented->pos());
    m_headScrollView->ensureVisible(segment.center().x(), segment.center().y(),
                                    CollectTemplate::SegmentWidth / 2 + CollectTemplate::SegmentInset, 0);
    updateButton();
    if (m_waitHud && m_waitHud->isShowing())
        m_waitHud->raise();
}

void CollectViewController::updateButton()
{
    if (!m_sections) {
        // No sections: the template is asked for again from here.
        m_submitBtn->setText(QStringLiteral("重新加载"));
        m_submitBtn->setVisible(!m_templateLoading);
        return;
    }
    const int selected = selectedSection();
    const bool last = selected == m_sections->count() - 1 && !baseHasNextPage();
    m_submitBtn->setText(CollectTemplate::buttonTitle(flag(), last));
    m_submitBtn->show();
    m_submitBtn->raise();
}

void CollectViewController::buttonTapped()
{
    if (!m_sections) {
        getTreatyTemplate();
        return;
    }
    if (selectedSection() < m_sections->count() - 1 || baseHasNextPage())
        next();
    else
        submit();
}

bool CollectViewController::baseHasNextPage() const
{
    const int selected = selectedSection();
    MerBaseView *base = baseView();
    return base && m_sections && selected >= 0 && selected == m_sections->indexOf(CollectSection::Base)
        && base->currentPage() < MerBaseView::PageCount - 1;
}

void CollectViewController::next()
{
    // The base section's pages are steps of their own: 下一步 goes through each of them before
    // the next section, so that following it never skips a page of required fields.
    if (baseHasNextPage()) {
        baseView()->showPage(baseView()->currentPage() + 1);
        return;
    }
    const int selected = selectedSection();
    if (!m_sections || selected < 0 || selected >= m_sections->count() - 1)
        return;
    actionChanged(selected + 1);
}

// ---- saving

CollectRecord::Collected CollectViewController::collected() const
{
    // The collecting user is the one signed in now; the rest of the user's values are those the
    // form opened with.
    const MerInfo::Collector user {UserRecord::stored().userId(), m_userInfo.branchUserId(),
                                   m_userInfo.branchGroupId(), m_userInfo.orgId()};
    // What the sections would give is asked of a copy: only saving or sending keeps it.
    ApplicationDraft draft = *m_draft;
    return draft.collect(m_sections->values(), user, QDateTime::currentDateTime());
}

void CollectViewController::submit()
{
    if (!m_sections || m_saving)
        return;
    EndEditing::endEditing(this);
    const CollectRecord::Collected collected = this->collected();
    // What the back end has is finished as it is: its gaps are the back office's to judge.
    const QStringList missing = m_draft->isLocked() ? QStringList() : collected.missing;
    m_sections->markMissing(missing);
    if (flag() == OperatingFlag::Returned) {
        if (!missing.isEmpty()) {
            refuseIncomplete(missing);
            return;
        }
        sendReturnedApplication(collected);
        return;
    }
    if (m_draft->isLocked()) {
        // Its text is the back end's; the list's upload finishes it. Nothing here to write.
        leave();
        return;
    }
    // A large store takes seconds to write: the store's worker writes it, and the form says what
    // came of it once the store has said whether it kept it.
    m_saving = true;
    m_waitHud->setMode(ProgressHud::Mode::Indeterminate);
    m_waitHud->setLabelText(CollectTexts::SavingText);
    m_waitHud->show(true);
    m_waitHud->raise();
    m_draft->saveLater(this, collected, QDateTime::currentDateTime(), [this, missing](const StoreResult &result) {
        m_saving = false;
        savedAs(result, missing);
    });
}

void CollectViewController::savedAs(const StoreResult &result, const QStringList &missing)
{
    if (!result.ok()) {
        qCWarning(lcStore).noquote() << "application" << recordId() << "not stored:" << storeErrorName(result.error)
                                     << result.detail;
        showOverlayText(m_waitHud, CollectTexts::storeFailure(result.error), StoreFailureDelay);
        return;
    }
    if (missing.isEmpty()) {
        m_waitHud->hide(false);
        leave();
        return;
    }
    // Kept incomplete, as the list shows it; the user reads what it lacks before the form goes.
    showOverlayText(m_waitHud, CollectTexts::savedIncomplete(missing, m_sections->photoTypeNames()), IncompleteDelay);
    popAfter(this, int(IncompleteDelay * 1000));
}

void CollectViewController::refuseIncomplete(const QStringList &missing)
{
    // The first gap in the form's own order: its section opens with the field in view.
    const std::optional<CollectFields::Field> first = m_sections->firstMissing(missing);
    if (first) {
        actionChanged(m_sections->indexOf(first->section));
        m_sections->reveal(*first);
    }
    showOverlayText(m_waitHud, CollectTexts::cannotSend(first ? first->caption : QString()), IncompleteDelay);
}

void CollectViewController::sendReturnedApplication(const CollectRecord::Collected &collected)
{
    // Complete by now, or the back end's already: what is left goes on from the journal.
    TreatyResendRunner::run(
        this, m_waitHud,
        [this, collected](int uploadType) { return m_draft->resendOrder(collected, uploadType, UserRecord::stored()); },
        [this] {
            if (m_draft->refreshLock() && m_sections)
                m_sections->showLock();
        },
        [this] { leave(); });
}

// ---- leaving

void CollectViewController::exitToLogin()
{
    // The session has put up the sign-in already; the form lets go of the keyboard.
    if (m_keyboard)
        m_keyboard->lift()->setObserving(false);
}

void CollectViewController::exitToBefore()
{
    leave();
}

void CollectViewController::reback()
{
    m_unsaved->tryLeave();
}

UnsavedWork::Holds CollectViewController::unsavedWork() const
{
    // While the store writes, nothing is asked and nothing goes (discard() waits for the save).
    if (m_saving)
        return UnsavedWork::Holds::Nothing;
    if (!m_sections || !m_draft || m_draft->isLocked() || !m_sections->isChanged())
        return UnsavedWork::Holds::Nothing;
    return UnsavedWork::Holds::TypedAndPhotos;
}

void CollectViewController::discard()
{
    // The application being written names these photographs: the save's end decides.
    if (m_saving)
        return;
    if (CollectPhotos *photos = this->photos())
        photos->abandon();
    else if (m_draft)
        m_draft->abandon();
    leave();
}

void CollectViewController::leave()
{
    EndEditing::endEditing(this);
    popIfOnTop(this);
}
