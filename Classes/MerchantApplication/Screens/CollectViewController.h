#pragma once

#include "CollectPhotos.h"
#include "CollectRecord.h"
#include "CollectTemplate.h"
#include "MerBaseView.h"
#include "MerApplyView.h"
#include "MerPhotoView.h"
#include "MerTerminalView.h"
#include "SegmentedControl.h"
#include "TreatyInfo.h"
#include "UserRecord.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class KeyboardLift;
class ProgressHud;
class QLineEdit;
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
// store that cannot be written says so and keeps everything typed. Saving reads the sections'
// values; what is saved and whether it is complete is CollectRecord's.
//
// Openers hand over "operatingFlag" and, for flags 1 and 2, "treatyInfo" (the application's
// dictionary form) before the form loads.
//
// Widget names: "headScrollView", "segmentedControl", "submitBtn", "rebackBtn" (the bar's back
// button), the sections by their class names.
class CollectViewController : public ViewController, public MerBaseViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 operatingFlag READ operatingFlag WRITE setOperatingFlag)
    Q_PROPERTY(QVariantMap treatyInfo READ treatyInfoDictionary WRITE setTreatyInfoDictionary)

public:
    explicit CollectViewController(QWidget *parent = nullptr);
    ~CollectViewController() override;

    qint64 operatingFlag() const { return qint64(m_operatingFlag); }
    void setOperatingFlag(qint64 flag);
    OperatingFlag flag() const { return m_operatingFlag; }
    QVariantMap treatyInfoDictionary() const { return m_treatyInfo.toDictionary(); }
    void setTreatyInfoDictionary(const QVariantMap &treatyInfo);

    QString recordId() const { return m_recordId; }
    // The application as last collected (flags 1 and 2: as handed over until the first save).
    QVariantMap merCollectDict() const { return m_merCollectDict; }
    QVariantList merPhotoList() const { return m_merPhotoList; }
    QList<CollectTemplate::Entry> templateList() const { return m_templateList; }
    // The section views, one per template entry the form has a section for, in template order.
    QList<QWidget *> allViewList() const;

    QScrollArea *headScrollView() const { return m_headScrollView; }
    SegmentedControl *segmentedControl() const { return m_segmented; }
    QPushButton *submitBtn() const { return m_submitBtn; }
    ProgressHud *waitHud() const;
    KeyboardLift *keyboardLift() const { return m_keyboardLift; }
    MerBaseView *baseView() const { return m_baseView; }
    MerApplyView *applyView() const { return m_applyView; }
    MerPhotoView *photoView() const { return m_photoView; }
    CollectPhotos *photos() const { return m_photos; }
    MerTerminalView *terminalView() const { return m_terminalView; }
    int selectedSection() const;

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
    struct Section
    {
        CollectTemplate::Entry entry;
        QPointer<QWidget> view;
    };

    void buildView();
    QWidget *makeSection(const CollectTemplate::Entry &entry);
    void initUpdateView();
    void showHint();
    void buttonTapped();
    // The base section shows, on a page before its last.
    bool baseHasNextPage() const;
    void updateButton();
    void firstVisit(CollectSection section);
    void layoutScreen();
    QRect sectionFrame() const;
    // The form's keyboard rules for one of its text controls.
    void watchTextControl(QWidget *control);
    void fieldReturned(QLineEdit *field);
    void leave();

    OperatingFlag m_operatingFlag = OperatingFlag::New;
    TreatyInfo m_treatyInfo;
    QString m_recordId;
    QVariantMap m_merCollectDict;
    QVariantList m_merPhotoList;
    UserRecord m_userInfo;
    QList<CollectTemplate::Entry> m_templateList;
    QList<Section> m_sections;
    bool m_applyFlag = false;
    bool m_photoFlag = false;
    bool m_templateLoading = false;

    QScrollArea *m_headScrollView = nullptr;
    QWidget *m_headContent = nullptr;
    QPointer<SegmentedControl> m_segmented;
    QPushButton *m_submitBtn = nullptr;
    QPointer<ProgressHud> m_waitHud;
    KeyboardLift *m_keyboardLift = nullptr;
    QPointer<MerBaseView> m_baseView;
    QPointer<MerApplyView> m_applyView;
    QPointer<MerPhotoView> m_photoView;
    // The photo section's photographs and files, with the section.
    QPointer<CollectPhotos> m_photos;
    QPointer<MerTerminalView> m_terminalView;
};
