/*
 * Builds one page per step code of the template, keeps them as code and page pairs in template
 * order, and remembers their first values so that only the user's own edits count as touched.
 * build must come first: buildPhotoPage and buildForm fill the photograph and form pages later,
 * when their loads arrive. Every text control is handed to the keyboard lift and filtered here, so
 * focusing the construction description scrolls its page and the return key moves along a fixed
 * chain. show switches the visible page, and lock makes pages read-only once the record has been
 * sent.
 */
#include "TaskPerformPages.h"

#include "AdviceBackView.h"
#include "AlertView.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "EmptyTaskPage.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "KeyboardLift.h"
#include "LockedFields.h"
#include "Log.h"
#include "PhotoOwner.h"
#include "PhotographView.h"
#include "QuestionView.h"
#include "RecordVideoView.h"
#include "ReturnKey.h"
#include "SatisfactionBackView.h"
#include "SigninBackView.h"
#include "TaskAction.h"
#include "TaskChoiceLists.h"
#include "TaskFeedBackView.h"
#include "TaskInfo.h"
#include "TrainFeedBackView.h"
#include "TrainView.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// A step the app has no page for: it still gets its segment, and says there is nothing to fill in.
class UnknownStepPage : public EmptyTaskPage
{
public:
    explicit UnknownStepPage(QWidget *parent) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("UnknownStepPage"));
    }
};

// Task pages and photograph sections take their frame through their own setFrame; any other widget
// just gets the geometry, and a null page is skipped.
void placePage(QWidget *page, const QRect &frame)
{
    if (auto *taskPage = qobject_cast<TaskPage *>(page))
        taskPage->setFrame(frame);
    else if (auto *section = qobject_cast<PhotoSection *>(page))
        section->setFrame(frame);
    else if (page)
        page->setGeometry(frame);
}

QString text(const QVariantMap &task, const char *key)
{
    return TaskInfo::text(task, QLatin1String(key));
}

} // namespace

// Parented to the screen, so it is destroyed with the screen; the keyboard lift lives on the
// screen too.
TaskPerformPages::TaskPerformPages(QWidget *screen, TaskChoiceLists *lists, AdviceBackViewDelegate *signature)
    : QObject(screen), m_screen(screen), m_lists(lists), m_signature(signature), m_lift(new KeyboardLift(screen))
{
}

PhotographView *TaskPerformPages::photoPage() const
{
    return m_photoPage;
}

DefineView *TaskPerformPages::definePage() const
{
    return m_definePage;
}

AdviceBackView *TaskPerformPages::advicePage() const
{
    return m_advicePage;
}

void TaskPerformPages::build(const QList<int> &codes, const QVariantMap &task, const QRect &frame)
{
    for (int code : codes) {
        // makePage never gives a step no page: an unknown code gets an empty page, so m_pages
        // stays index-aligned with codes.
        QWidget *page = makePage(code, task, frame);
        placePage(page, frame);
        page->hide();
        m_pages.append({code, page});
    }
    // What the pages show now is the work order's and the app's: the user has typed nothing yet.
    m_untouched.take(values());
}

void TaskPerformPages::refill(const std::function<void()> &fill)
{
    // The values are passed as a reader, so UntouchedValues can look at the pages around fill and
    // keep app-made changes out of isTouched.
    m_untouched.refill([this] { return values(); }, fill);
}

bool TaskPerformPages::isTouched() const
{
    return m_untouched.touched(values());
}

QList<QWidget *> TaskPerformPages::pages() const
{
    QList<QWidget *> out;
    for (const auto &page : m_pages)
        out << page.second.data();
    return out;
}

QWidget *TaskPerformPages::pageForCode(int code) const
{
    // Searching from the end returns the last step with that code when the template repeats a
    // code.
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it)
        if (it->first == code)
            return it->second;
    return nullptr;
}

void TaskPerformPages::place(const QRect &frame)
{
    for (const auto &page : std::as_const(m_pages))
        placePage(page.second, frame);
}

QList<TaskPageValues::Page> TaskPerformPages::values() const
{
    // Read as values: the record is made from them, not from the widgets.
    QList<TaskPageValues::Page> out;
    for (const auto &page : m_pages) {
        const auto *taskPage = qobject_cast<const TaskPage *>(page.second.data());
        // A widget that is not a TaskPage gives an empty Page, so the list stays aligned with the
        // steps, index for index.
        out << (taskPage ? taskPage->pageValues() : TaskPageValues::Page());
    }
    return out;
}

QWidget *TaskPerformPages::makePage(int code, const QVariantMap &task, const QRect &frame)
{
    // For the photograph, advice and form steps the page is also remembered; if a template repeats
    // one of these codes, the later page replaces the earlier one.
    switch (code) {
    case TaskAction::Video:
        return RecordVideoView::recordVideoView(m_screen);
    case TaskAction::Photograph:
        m_photoPage = PhotographView::photographView(m_screen);
        return m_photoPage;
    case TaskAction::Construction: {
        auto *page = TaskFeedBackView::taskFeedBackView(m_screen);
        wireTaskFeedBackView(page, task);
        return page;
    }
    case TaskAction::Training:
        return TrainView::trainView(m_screen);
    case TaskAction::Satisfaction:
        return SatisfactionBackView::satisfactionBackView(m_screen);
    case TaskAction::TrainingFeedback:
        return TrainFeedBackView::trainFeedBackView(m_screen);
    case TaskAction::SignFor:
        return SigninBackView::signinBackView(m_screen);
    case TaskAction::Advice:
        m_advicePage = AdviceBackView::adviceBackView(m_screen);
        // The advice page reports its signature to the delegate given at construction.
        m_advicePage->setDelegate(m_signature);
        return m_advicePage;
    case TaskAction::Questionnaire:
        return QuestionView::questionView(m_screen);
    case TaskAction::Fault: {
        auto *page = FaultFeedBackView::faultFeedBackView(m_screen);
        wireFaultFeedBackView(page);
        return page;
    }
    case TaskAction::CallBack: {
        auto *page = FeedBackInfoView::feedBackInfoView(m_screen);
        wireFeedBackInfoView(page, task);
        return page;
    }
    case TaskAction::Define:
        // The form page alone is made with the frame, before placePage sets it again.
        m_definePage = new DefineView(frame, m_screen);
        return m_definePage;
    default:
        return new UnknownStepPage(m_screen);
    }
}

void TaskPerformPages::wireTaskFeedBackView(TaskFeedBackView *page, const QVariantMap &task)
{
    // Remembered so the event filter and the return-key chain can recognise this page's fields.
    m_taskPage = page;
    m_lists->setTaskFeedBackView(page);
    page->taskIdTextField()->setText(text(task, "taskNo"));
    watchTextControl(page->describeTextField());
    // The remark field returns to "next" and the description to "done", matching
    // textFieldShouldReturn, which moves from the remark to the description.
    ReturnKey::set(page->describeTextField(), Qt::EnterKeyDone);
    watchTextControl(page->taskRemarkTextField());
    ReturnKey::set(page->taskRemarkTextField(), Qt::EnterKeyNext);
    // Hands the page the work order's terminal list as it is.
    page->getArr(task.value(QStringLiteral("terminalList")).toList());
    page->setTaskTypeName(text(task, "taskTypeName"));
    page->endTimeTextField()->setText(text(task, "needEndDate"));
}

void TaskPerformPages::wireFaultFeedBackView(FaultFeedBackView *page)
{
    m_faultPage = page;
    // The screen's choice lists fill this page's lists.
    m_lists->setFaultFeedBackView(page);
    watchTextControl(page->terminalNoTextField());
    watchTextControl(page->remarkTextView());
}

void TaskPerformPages::wireFeedBackInfoView(FeedBackInfoView *page, const QVariantMap &task)
{
    m_feedbackInfoPage = page;
    // Both call-back fields are watched, but only the name field gets "next", because its return
    // moves focus to the phone.
    watchTextControl(page->callBackPhoneTextField());
    watchTextControl(page->callBackNameTextField());
    ReturnKey::set(page->callBackNameTextField(), Qt::EnterKeyNext);
    // A null in the record shows as an empty field.
    page->callBackNameTextField()->setText(text(task, "callbackName"));
    page->callBackPhoneTextField()->setText(text(task, "callbackPhone"));
    page->setSex(text(task, "callbackSex"));
}

bool TaskPerformPages::show(int index)
{
    // An index outside the list, or a slot whose page is gone, changes nothing.
    if (index < 0 || index >= m_pages.size() || !m_pages.at(index).second)
        return false;
    for (int i = 0; i < m_pages.size(); ++i)
        if (i != index && m_pages.at(i).second)
            m_pages.at(i).second->hide();
    QWidget *page = m_pages.at(index).second;
    page->raise();
    page->show();
    return true;
}

bool TaskPerformPages::buildPhotoPage(const QVariantList &documentTypes)
{
    // The template had no photograph step.
    if (!m_photoPage)
        return false;
    m_photoPage->setDocumentTypeList(documentTypes);
    m_photoPage->buildView();
    return true;
}

bool TaskPerformPages::buildForm(const QVariantList &elements, const QString &taskId, const QString &taskNo)
{
    if (!m_definePage)
        return false;
    // The form's own defaults are not the user's typing.
    refill([&] {
        m_definePage->setSubViewInfoList(elements);
        m_definePage->setTaskId(taskId);
        m_definePage->setTaskNo(taskNo);
        m_definePage->buildView();
    });
    // Only direct children of the form's main view are watched; a field nested deeper is not kept
    // above the keyboard.
    if (QWidget *surface = m_definePage->mainView())
        for (QWidget *child : surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<DIYTextField *>(child) || qobject_cast<QPlainTextEdit *>(child)
                || qobject_cast<QTextEdit *>(child))
                watchTextControl(child);
    return true;
}

bool TaskPerformPages::callBackMissing() const
{
    // Without a call-back page nothing is missing; otherwise " " in either field counts as empty.
    return m_feedbackInfoPage
        && (m_feedbackInfoPage->callBackNameTextField()->text().trimmed().isEmpty()
            || m_feedbackInfoPage->callBackPhoneTextField()->text().trimmed().isEmpty());
}

bool TaskPerformPages::storeSignature(const QString &name, const QImage &image)
{
    QString error;
    // On failure the error goes to the log and the user gets an alert; the caller is told through
    // false.
    if (PhotoOwner::storeDocumentJpeg(name, image, &error))
        return true;
    qCWarning(lcStore).noquote() << "signature not stored:" << error;
    auto *alert = new AlertView(QStringLiteral("签名保存失败"),
                                QStringLiteral("签名未能存入本机，请检查存储空间后重新签名。"), QStringLiteral("确定"));
    alert->show();
    return false;
}

void TaskPerformPages::lock(const std::function<void()> &refused)
{
    // The photograph page is never locked, and slots whose page is gone are skipped.
    for (const auto &page : std::as_const(m_pages))
        if (page.second && page.second != m_photoPage)
            LockedFields::lock(page.second, refused);
}

// ---- keyboard and return key

void TaskPerformPages::watchTextControl(QWidget *control)
{
    // A page may lack a field, so a null control is ignored.
    if (!control)
        return;
    m_lift->watch(control);
    // Installed after the lift's, so it runs first: the construction page's description is
    // scrolled into place before the lift measures it.
    control->installEventFilter(this);
    if (auto *field = qobject_cast<QLineEdit *>(control))
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
}

bool TaskPerformPages::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing the construction description scrolls its page's top area to the bottom; the event
    // always goes on to the base filter, so nothing is swallowed.
    if (event->type() == QEvent::FocusIn && m_taskPage && watched == m_taskPage->describeTextField()) {
        if (QScrollArea *top = m_taskPage->topScrollView())
            top->verticalScrollBar()->setValue(top->verticalScrollBar()->maximum());
    }
    return QObject::eventFilter(watched, event);
}

void TaskPerformPages::textFieldShouldReturn(QLineEdit *field)
{
    // The remark returns to the description, and the call-back name to the phone; any other field
    // just loses focus, which ends editing.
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
