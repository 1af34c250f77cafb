#pragma once

#include "TaskPageValues.h"
#include "UntouchedValues.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class AdviceBackView;
class AdviceBackViewDelegate;
class DefineView;
class FaultFeedBackView;
class FeedBackInfoView;
class KeyboardLift;
class PhotographView;
class QImage;
class QLineEdit;
class TaskChoiceLists;
class TaskFeedBackView;
class QWidget;

// The perform screen's pages, one per step of the template (paired by the step's code, never by
// position: a code without a page of its own gets an empty page, "UnknownStepPage"), made hidden
// on the screen and wired: the construction, fault and call-back pages' fields from the work
// order, their choice lists to the screen's lists, every text control kept above the keyboard,
// and the return key moving to the next field or ending editing.
class TaskPerformPages : public QObject
{
    Q_OBJECT

public:
    TaskPerformPages(QWidget *screen, TaskChoiceLists *lists, AdviceBackViewDelegate *signature);

    // Makes the pages of the steps' codes on the screen, in template order, each hidden.
    void build(const QList<int> &codes, const QVariantMap &task, const QRect &frame);
    QList<QWidget *> pages() const;
    // The page of the last step with that code; null when the template has none.
    QWidget *pageForCode(int code) const;
    void place(const QRect &frame);
    // Shows the page at index, raised, and hides the others, so that the keyboard's tab never
    // reaches a covered field. False when there is no page there.
    bool show(int index);
    // What each page holds, in template order.
    QList<TaskPageValues::Page> values() const;
    // Whether the user changed any page since it was built. fill, a change the app makes (a
    // list's first names, the form built on its elements), leaves pages the user had not touched
    // untouched.
    bool isTouched() const;
    void refill(const std::function<void()> &fill);

    PhotographView *photoPage() const;
    DefineView *definePage() const;
    AdviceBackView *advicePage() const;
    KeyboardLift *keyboardLift() const { return m_lift; }

    // The photograph page on its document types; false without one.
    bool buildPhotoPage(const QVariantList &documentTypes);
    // The form on its elements, its fields kept above the keyboard like the others; false
    // without one.
    bool buildForm(const QVariantList &elements, const QString &taskId, const QString &taskNo);
    // The call-back page is there and its name or phone is empty (spaces alone say nothing).
    bool callBackMissing() const;
    // The merchant's signature stored in Documents as name; the user is told when it cannot be.
    bool storeSignature(const QString &name, const QImage &image);
    // What the record sent shows read-only on every page but the photographs' (changes are
    // refused there); a tap on a locked control calls refused.
    void lock(const std::function<void()> &refused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePage(int code, const QVariantMap &task, const QRect &frame);
    void wireTaskFeedBackView(TaskFeedBackView *page, const QVariantMap &task);
    void wireFaultFeedBackView(FaultFeedBackView *page);
    void wireFeedBackInfoView(FeedBackInfoView *page, const QVariantMap &task);
    // Keeps the text control above the keyboard; a field also joins the return-key chain.
    void watchTextControl(QWidget *control);
    void textFieldShouldReturn(QLineEdit *field);

    QWidget *m_screen;
    TaskChoiceLists *m_lists;
    AdviceBackViewDelegate *m_signature;
    KeyboardLift *m_lift;
    QList<QPair<int, QPointer<QWidget>>> m_pages;
    QPointer<PhotographView> m_photoPage;
    QPointer<DefineView> m_definePage;
    QPointer<FaultFeedBackView> m_faultPage;
    QPointer<TaskFeedBackView> m_taskPage;
    QPointer<AdviceBackView> m_advicePage;
    QPointer<FeedBackInfoView> m_feedbackInfoPage;
    UntouchedValues<QList<TaskPageValues::Page>> m_untouched;
};
