#include "CollectViewController.h"

#include "ApplicationStore.h"
#include "BarButton.h"
#include "CollectActions.h"
#include "CollectFieldLimit.h"
#include "CollectInput.h"
#include "CollectPhotos.h"
#include "DIYTextField.h"
#include "EndEditing.h"
#include "Formats.h"
#include "KeyboardLift.h"
#include "Log.h"
#include "MerPhotoView.h"
#include "MerTerminalView.h"
#include "NavigationController.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "ScreenLook.h"
#include "ScreenRequest.h"
#include "SegmentedControl.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "TreatyResendRunner.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The strip of segments over the sections (which begin 6 points below it: MerBaseView::frameIn).
constexpr int HeadHeight = 45;
constexpr double AnswerDelay = 0.5;
constexpr double HintDelay = 1.5;
constexpr double StoreFailureDelay = 2.0;
const QString ExpiryShown = QStringLiteral("2049/12/31");

// What the user reads when the application could not be stored; the form keeps it all.
QString storeFailureText(StoreError error)
{
    switch (error) {
    case StoreError::WriteFailed:
        return QStringLiteral("保存失败，请检查存储空间后重试");
    case StoreError::Unreadable:
        return QStringLiteral("无法读取本机的进件记录，未保存");
    case StoreError::CorruptKeptAside:
        return QStringLiteral("本机进件记录已损坏并另行保存，请再次点击保存");
    case StoreError::RecordInUpload:
        return QStringLiteral("该进件正在上传，暂不能修改");
    case StoreError::NotFound:
        return QStringLiteral("未找到要修改的进件，可能已被删除或已上传");
    case StoreError::PhotographMissing:
        return QStringLiteral("有照片文件已丢失，请重新拍摄后保存");
    case StoreError::AlreadyStored:
        return QStringLiteral("该进件已保存");
    case StoreError::NoRecordId:
    case StoreError::None:
        break;
    }
    return QStringLiteral("保存失败");
}

} // namespace

CollectViewController::CollectViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("CollectViewController"));
    setTitle(QStringLiteral("商户进件"));
}

CollectViewController::~CollectViewController() = default;

void CollectViewController::setOperatingFlag(qint64 flag)
{
    m_operatingFlag = flag == 1 ? OperatingFlag::Edit : flag == 2 ? OperatingFlag::Returned : OperatingFlag::New;
}

void CollectViewController::setTreatyInfoDictionary(const QVariantMap &treatyInfo)
{
    m_treatyInfo = TreatyInfo::fromDictionary(treatyInfo);
}

ProgressHud *CollectViewController::waitHud() const
{
    return m_waitHud;
}

QList<QWidget *> CollectViewController::allViewList() const
{
    QList<QWidget *> views;
    for (const Section &section : m_sections)
        views << section.view.data();
    return views;
}

int CollectViewController::selectedSection() const
{
    return m_segmented ? m_segmented->selectedSegmentIndex() : -1;
}

void CollectViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);

    // The back button leaves without saving.
    QPushButton *backButton = BarButton::back(QStringLiteral("rebackBtn"));
    connect(backButton, &QPushButton::clicked, this, &CollectViewController::reback);
    setLeftBarButtons({backButton});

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

    m_keyboardLift = new KeyboardLift(this);
    m_keyboardLift->setObserving(isAppeared());
    m_waitHud = new ProgressHud(this);

    if (m_operatingFlag != OperatingFlag::New) {
        m_merCollectDict = m_treatyInfo.submitted();
        m_recordId = m_treatyInfo.id();
        m_merPhotoList = CollectRecord::photoList(m_merCollectDict);
    } else {
        m_recordId = Formats::newUuid();
    }
    layoutScreen();
    getTreatyTemplate();
}

void CollectViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    if (m_keyboardLift)
        m_keyboardLift->setObserving(true);
    if (m_photos)
        m_photos->setFormShown(true);
}

void CollectViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_keyboardLift)
        m_keyboardLift->setObserving(false);
    if (m_photos)
        m_photos->setFormShown(false);
}

void CollectViewController::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    if (m_photos)
        m_photos->prepareForSegue(segue, sender);
}

QRect CollectViewController::sectionFrame() const
{
    // Every section lies where the base section lays itself out.
    return MerBaseView::frameIn(size());
}

void CollectViewController::layoutScreen()
{
    if (!m_headScrollView)
        return;
    m_headScrollView->setGeometry(0, 0, width(), HeadHeight);
    m_submitBtn->setGeometry(15, height() - 65, width() - 30, 45);
    for (const Section &section : std::as_const(m_sections)) {
        if (auto *photos = qobject_cast<PhotoSection *>(section.view.data()))
            photos->setFrame(sectionFrame());
        else if (section.view)
            section.view->setGeometry(sectionFrame());
    }
}

void CollectViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutScreen();
}

// ---- the template and the sections

void CollectViewController::getTreatyTemplate()
{
    if (m_templateLoading || !m_sections.isEmpty())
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

    for (const CollectTemplate::Entry &entry : std::as_const(m_templateList)) {
        QWidget *view = makeSection(entry);
        view->hide();
        m_sections.append({entry, view});
    }
    layoutScreen();
    actionChanged(0);
    initUpdateView();
    showHint();
}

QWidget *CollectViewController::makeSection(const CollectTemplate::Entry &entry)
{
    switch (entry.section) {
    case CollectSection::Base: {
        m_baseView = MerBaseView::merBaseView(this);
        m_baseView->setDelegate(this);
        m_baseView->setIsLocation(m_operatingFlag == OperatingFlag::New);
        if (DIYTextField *manager = m_baseView->textField(QStringLiteral("cCustomerMasterNameField")))
            manager->setText(m_userInfo.empName());
        m_baseView->cRegisterExpirationField()->setTitle(ExpiryShown);
        m_baseView->cTaxCerDuedateField()->setTitle(ExpiryShown);
        m_baseView->cOrgNumDuedateField()->setTitle(ExpiryShown);
        for (QWidget *control : m_baseView->inputControls())
            watchTextControl(control);
        return m_baseView;
    }
    case CollectSection::Apply:
        m_applyView = MerApplyView::merApplyView(this);
        m_applyView->setDelegate(this);
        for (QWidget *control : m_applyView->inputControls())
            watchTextControl(control);
        return m_applyView;
    case CollectSection::Photo:
        if (m_operatingFlag == OperatingFlag::New)
            m_merPhotoList.clear();
        m_photoView = MerPhotoView::merPhotoView(this);
        m_photos = new CollectPhotos(this, m_photoView, m_waitHud, qint64(m_operatingFlag), m_recordId, m_merPhotoList,
                                     m_userInfo, [this] { exitToBefore(); });
        return m_photoView;
    case CollectSection::Terminal:
        m_terminalView = MerTerminalView::merTerminalView(this);
        for (QWidget *control : m_terminalView->inputControls())
            watchTextControl(control);
        return m_terminalView;
    }
    return nullptr;
}

void CollectViewController::initUpdateView()
{
    if (m_operatingFlag == OperatingFlag::New)
        return;
    if (m_baseView)
        m_baseView->setValues(CollectRecord::baseValues(m_merCollectDict, m_operatingFlag));
    if (m_applyView)
        m_applyView->setValues(CollectRecord::applyValues(m_merCollectDict));
    if (m_terminalView)
        m_terminalView->setValues(CollectRecord::terminalValues(m_merCollectDict));
}

void CollectViewController::showHint()
{
    if (!m_waitHud)
        return;
    const CollectTemplate::Hint hint = CollectTemplate::hint(m_operatingFlag);
    m_waitHud->setMode(ProgressHud::Mode::Text);
    m_waitHud->setLabelText(hint.title);
    m_waitHud->setDetailsLabelText(hint.detail);
    m_waitHud->setYOffset(height() / 2 - 100);
    m_waitHud->show(true);
    m_waitHud->raise();
    m_waitHud->hide(true, HintDelay);
    // The overlay goes on with other texts, centred and without the hint's detail.
    QPointer<ProgressHud> hud = m_waitHud;
    auto *once = new QObject(this);
    connect(m_waitHud, &ProgressHud::wasHidden, once, [hud, once] {
        if (hud) {
            hud->setDetailsLabelText(QString());
            hud->setYOffset(0);
        }
        once->deleteLater();
    });
}

// ---- switching sections and the button

void CollectViewController::actionChanged(int index)
{
    if (index < 0 || index >= m_sections.size())
        return;
    if (m_segmented && m_segmented->selectedSegmentIndex() != index)
        m_segmented->setSelectedSegmentIndex(index);
    // Only the selected section shows, so the keyboard's tab never reaches a covered field.
    for (int i = 0; i < m_sections.size(); ++i)
        if (i != index && m_sections.at(i).view)
            m_sections.at(i).view->hide();
    const Section &section = m_sections.at(index);
    if (section.view) {
        section.view->show();
        section.view->raise();
    }
    const QRect segment = m_segmented->segmentRect(index).translated(m_segmented->pos());
    m_headScrollView->ensureVisible(segment.center().x(), segment.center().y(),
                                    CollectTemplate::SegmentWidth / 2 + CollectTemplate::SegmentInset, 0);
    firstVisit(section.entry.section);
    updateButton();
    if (m_waitHud && m_waitHud->isShowing())
        m_waitHud->raise();
}

void CollectViewController::firstVisit(CollectSection section)
{
    if (section == CollectSection::Apply && !m_applyFlag && m_applyView) {
        m_applyFlag = true;
        m_applyView->getEquipemtTypeData();
        m_applyView->getMMCBigData();
        m_applyView->getCessOtherData();
    }
    if (section == CollectSection::Photo && !m_photoFlag && m_photos) {
        m_photoFlag = true;
        for (const CollectTemplate::Entry &entry : std::as_const(m_templateList))
            if (entry.section == CollectSection::Photo)
                m_photos->firstVisit(entry.actionId, entry.templetVersion);
    }
}

void CollectViewController::updateButton()
{
    if (m_sections.isEmpty()) {
        // No sections: the template is asked for again from here.
        m_submitBtn->setText(QStringLiteral("重新加载"));
        m_submitBtn->setVisible(!m_templateLoading);
        return;
    }
    const int selected = selectedSection();
    m_submitBtn->setText(CollectTemplate::buttonTitle(m_operatingFlag, selected == m_sections.size() - 1));
    m_submitBtn->show();
    m_submitBtn->raise();
}

void CollectViewController::buttonTapped()
{
    if (m_sections.isEmpty()) {
        getTreatyTemplate();
        return;
    }
    if (selectedSection() < m_sections.size() - 1 || baseHasNextPage())
        next();
    else
        submit();
}

bool CollectViewController::baseHasNextPage() const
{
    const int selected = selectedSection();
    return selected >= 0 && selected < m_sections.size() && m_baseView && m_sections.at(selected).view.data() == m_baseView.data()
        && m_baseView->currentPage() < MerBaseView::PageCount - 1;
}

void CollectViewController::next()
{
    // The base section's pages are steps of their own: 下一步 goes through each of them before
    // the next section, so that following it never skips a page of required fields.
    if (baseHasNextPage()) {
        m_baseView->showPage(m_baseView->currentPage() + 1);
        return;
    }
    const int selected = selectedSection();
    if (selected < 0 || selected >= m_sections.size() - 1)
        return;
    actionChanged(selected + 1);
}

// ---- saving

CollectRecord::Collected CollectViewController::collected() const
{
    CollectRecord::Values values;
    values.flag = m_operatingFlag;
    values.recordId = m_recordId;
    values.merCollectDict = m_merCollectDict;
    if (m_baseView)
        values.base = m_baseView->values();
    if (m_applyView)
        values.apply = m_applyView->values();
    if (m_terminalView)
        values.terminal = m_terminalView->values();
    if (m_photos)
        values.merPhotoList = m_photos->merPhotoList();
    // The collecting user is the one signed in now; the rest of the user's values are those the
    // form opened with.
    const MerInfo::Collector user {UserRecord::stored().userId(), m_userInfo.branchUserId(),
                                   m_userInfo.branchGroupId(), m_userInfo.orgId()};
    return CollectRecord::collect(values, user, QDateTime::currentDateTime());
}

void CollectViewController::submit()
{
    if (m_sections.isEmpty())
        return;
    EndEditing::endEditing(this);
    const CollectRecord::Collected collected = this->collected();
    m_merCollectDict = collected.merCollectDict;
    if (m_operatingFlag == OperatingFlag::Returned) {
        sendReturnedApplication(collected);
        return;
    }
    const TreatyInfo info = CollectRecord::treatyInfo(m_recordId, collected, QDateTime::currentDateTime());
    ApplicationStore store;
    const StoreResult result = m_operatingFlag == OperatingFlag::New ? store.append(info) : store.replace(info);
    if (!result.ok()) {
        qCWarning(lcStore).noquote() << "application" << m_recordId << "not stored:" << storeErrorName(result.error)
                                     << result.detail;
        showOverlayText(m_waitHud, storeFailureText(result.error), StoreFailureDelay);
        if (m_waitHud)
            m_waitHud->raise();
        return;
    }
    // Stored: a later save (should the form still show) replaces it rather than adding another.
    m_operatingFlag = OperatingFlag::Edit;
    if (m_photos)
        m_photos->saved();
    leave();
}

void CollectViewController::sendReturnedApplication(const CollectRecord::Collected &collected)
{
    // Sent as it is, complete or not: the back office decides on it again.
    TreatyResendRunner::run(this, m_waitHud, collected.merCollectDict, m_recordId, [this] { leave(); });
}

// ---- keyboard

void CollectViewController::watchTextControl(QWidget *control)
{
    if (!control)
        return;
    m_keyboardLift->watch(control);
    if (auto *remark = qobject_cast<QPlainTextEdit *>(control)) {
        // A line break closes the keyboard instead of going into the remark.
        EndEditing::onReturn(remark);
        return;
    }
    auto *field = qobject_cast<QLineEdit *>(control);
    if (!field)
        return;
    if (const std::optional<int> limit = CollectInput::limitOf(field->objectName())) {
        new CollectFieldLimit(field, *limit);
        connect(field, &QLineEdit::editingFinished, this, [field] {
            const QString kept = CollectInput::whenEditingEnds(field->objectName(), field->text());
            if (kept != field->text())
                field->setText(kept);
        });
    }
    if (m_baseView && m_baseView->isAncestorOf(field))
        connect(field, &QLineEdit::returnPressed, this, [this, field] { fieldReturned(field); });
}

void CollectViewController::fieldReturned(QLineEdit *field)
{
    const std::optional<QString> target = CollectInput::returnKeyTarget(field->objectName());
    if (!target)
        return;
    if (target->isEmpty()) {
        field->clearFocus();
        return;
    }
    QWidget *next = m_baseView->findChild<QWidget *>(*target);
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

// ---- leaving

void CollectViewController::exitToLogin()
{
    // The session has put up the sign-in already; the form lets go of the keyboard.
    if (m_keyboardLift)
        m_keyboardLift->setObserving(false);
}

void CollectViewController::exitToBefore()
{
    leave();
}

void CollectViewController::reback()
{
    if (m_photos)
        m_photos->abandon();
    leave();
}

void CollectViewController::leave()
{
    EndEditing::endEditing(this);
    popIfOnTop(this);
}
