#pragma once

#include "ApplicationDraft.h"
#include "CollectKeyboard.h"
#include "CollectPhotos.h"
#include "CollectRecord.h"
#include "CollectTemplate.h"
#include "CollectSections.h"
#include "MerApplyView.h"
#include "MerBaseView.h"
#include "MerPhotoView.h"
#include "MerTerminalView.h"
#include "ProgressHud.h"
#include "SegmentedControl.h"
#include "TreatyInfo.h"
#include "UnsavedWork.h"
#include "UserRecord.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class KeyboardLift;
class QLabel;
class QPushButton;
class QScrollArea;

// The collection form of a merchant application: a new one (flag 0), a stored one to edit (flag
// 1, segue "TreatyUpdateSegue") or one the back office returned (flag 2, segue
// "collectTreatySegue"). The back end's template says which sections the form shows and in which
// order (base information, application choices, document photographs, terminal serial numbers);
// a segment per section switches between them, and the button under them moves on ("下一步") and,
// on the last section, saves the application into the local store ("完成采集") or sends a
// returned one back ("协议上传").
//
// Nothing is lost on a failure: a template that does not come leaves the form to ask again, a
// store that cannot be written says so and keeps everything typed. The application itself, what
// is saved or sent and whether it may still change, is the ApplicationDraft's: the form binds its
// sections to it and says what came of it. Once the back end has the application its sections
// show read-only and every change is refused with ApplicationDraft::LockedText.
//
// Openers hand over "operatingFlag" 0 for a new application, or "recordId" (openStored) with the
// stored application's id, or call openReturned() with the returned application, before the form
// loads.
//
// Widget names: "headScrollView", "segmentedControl", "submitBtn", "rebackBtn" (the bar's back
// button), the sections by their class names.
class CollectViewController : public ViewController, public MerBaseViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 operatingFlag READ operatingFlag WRITE setOperatingFlag)
    Q_PROPERTY(QString recordId READ recordId WRITE openStored)

public:
    explicit CollectViewController(QWidget *parent = nullptr);
    ~CollectViewController() override;

    qint64 operatingFlag() const { return qint64(flag()); }
    // 0 opens a new application; the others come with openStored() and openReturned().
    void setOperatingFlag(qint64 flag);
    OperatingFlag flag() const { return m_draft ? m_draft->flag() : OperatingFlag::New; }
    // The stored application with that id, read from the store as it is now.
    void openStored(const QString &recordId);
    // An application the back office returned, and why (shown at the top of the form).
    void openReturned(const TreatyInfo &returned, const QString &returnReason = QString());

    // The application being collected; none until it is opened.
    const ApplicationDraft *draft() const { return m_draft ? &*m_draft : nullptr; }
    QString recordId() const { return m_draft ? m_draft->recordId() : QString(); }
    QList<CollectTemplate::Entry> templateList() const { return m_templateList; }
    // The section views, one per template entry the form has a section for, in template order.
    QList<QWidget *> allViewList() const;

    QScrollArea *headScrollView() const { return m_headScrollView; }
    SegmentedControl *segmentedControl() const { return m_segmented; }
    QPushButton *submitBtn() const { return m_submitBtn; }
    QLabel *returnReasonLabel() const { return m_reasonLabel; }
    ProgressHud *waitHud() const { return m_waitHud; }
    KeyboardLift *keyboardLift() const { return m_keyboard ? m_keyboard->lift() : nullptr; }
    MerBaseView *baseView() const { return m_sections ? m_sections->base() : nullptr; }
    MerApplyView *applyView() const { return m_sections ? m_sections->apply() : nullptr; }
    MerPhotoView *photoView() const { return m_sections ? m_sections->photoView() : nullptr; }
    CollectPhotos *photos() const { return m_sections ? m_sections->photos() : nullptr; }
    MerTerminalView *terminalView() const { return m_sections ? m_sections->terminal() : nullptr; }
    int selectedSection() const { return m_segmented ? m_segmented->selectedSegmentIndex() : -1; }

    // What the form would save now.
    CollectRecord::Collected collected() const;

    // MerBaseViewDelegate (the application section's delegate too)
    void exitToLogin() override;
    void exitToBefore() override;

public Q_SLOTS:
    void getTreatyTemplate();
    void actionChanged(int index);
    void next();
    void submit();
    void reback();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

    // Sends a returned application back to the back end ("协议上传").
    virtual void sendReturnedApplication(const CollectRecord::Collected &collected);

private:
    void buildView();
    void showHint();
    void buttonTapped();
    // The base section shows, on a page before its last.
    bool baseHasNextPage() const;
    void updateButton();
    void layoutScreen();
    // The re-send is refused: the first missing field is named and opened.
    void refuseIncomplete(const QStringList &missing);
    // The store's answer to a save: its failure said, the form kept; else the form goes, once
    // what the application lacks has been read.
    void savedAs(const StoreResult &result, const QStringList &missing);
    // Whether the back button asks first: something typed or taken since the form opened.
    UnsavedWork::Holds unsavedWork() const;
    void discard();
    void leave();

    std::optional<ApplicationDraft> m_draft;
    // Why a stored application could not be opened; the form says so and goes back.
    StoreError m_openFailure = StoreError::None;
    UserRecord m_userInfo;
    QList<CollectTemplate::Entry> m_templateList;
    bool m_templateLoading = false;
    // The store is writing the application: the form neither saves again nor leaves until it
    // knows whether it was kept.
    bool m_saving = false;

    QScrollArea *m_headScrollView = nullptr;
    QWidget *m_headContent = nullptr;
    QPointer<SegmentedControl> m_segmented;
    QPushButton *m_submitBtn = nullptr;
    QLabel *m_reasonLabel = nullptr;
    QPointer<ProgressHud> m_waitHud;
    UnsavedWork *m_unsaved = nullptr;
    CollectKeyboard *m_keyboard = nullptr;
    // Made with the template.
    QPointer<CollectSections> m_sections;
};
