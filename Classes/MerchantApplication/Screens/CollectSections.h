#pragma once

#include "ApplicationDraft.h"
#include "CollectPhotos.h"
#include "CollectTemplate.h"
#include "MerApplyView.h"
#include "MerBaseView.h"
#include "MerPhotoView.h"
#include "MerTerminalView.h"
#include "ProgressHud.h"
#include "UserRecord.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>

class CollectKeyboard;
class ViewController;

// The collection form's sections, one per template entry the app has a section for, bound to the
// form's ApplicationDraft: made on the form's view from the field table (CollectFields), filled
// from the draft, read back as the draft's Sections, shown read-only once the draft is locked,
// and the required fields the draft lacks marked in their captions. Once marked, the marks follow
// what the fields show: a field filled in loses its mark, one emptied gets it.
class CollectSections : public QObject
{
    Q_OBJECT

public:
    CollectSections(ViewController *form, MerBaseViewDelegate *delegate, ProgressHud *hud, ApplicationDraft *draft,
                    CollectKeyboard *keyboard, const UserRecord &user);

    // Makes the sections of the template's entries, hidden, and fills them from the draft.
    void build(const QList<CollectTemplate::Entry> &entries);
    qsizetype count() const { return m_sections.size(); }
    QList<QWidget *> views() const;
    CollectTemplate::Entry entry(int index) const { return m_sections.value(index).entry; }
    // The index of the section of that kind; -1 when the template has none.
    int indexOf(CollectSection section) const;

    void setFrame(const QRect &frame);
    // Shows that section alone; its lists or document types are asked for on its first showing.
    void show(int index);

    ApplicationDraft::Sections values() const;
    // Once the draft is locked (its lock came while the form is open): every section shows what
    // the back end took, read-only, a tap on a field refused with its text.
    void showLock();
    // Marks the captions of the missing required fields (their missing keys) and clears the
    // others; from then on the marks follow the fields.
    void markMissing(const QStringList &missing);
    // What the application lacks as the sections show it now.
    QStringList missing() const;
    // The first of the missing values in the form's order: its sections' order, then each
    // section's own.
    std::optional<CollectFields::Field> firstMissing(const QStringList &missing) const;
    // The names of the photo section's document types, once they came.
    QStringList photoTypeNames() const;
    // Whether the user changed anything since the sections were filled: typed, chose from a
    // list or a date, took or removed a photograph.
    bool isChanged() const;
    // Brings the field of a required value into view in its section (its page, in the base
    // section) and, for a text field, puts the cursor in it.
    void reveal(const CollectFields::Field &field);

    MerBaseView *base() const { return m_base; }
    MerApplyView *apply() const { return m_apply; }
    MerPhotoView *photoView() const { return m_photoView; }
    CollectPhotos *photos() const { return m_photos; }
    MerTerminalView *terminal() const { return m_terminal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Section
    {
        CollectTemplate::Entry entry;
        QPointer<QWidget> view;
    };

    QWidget *make(const CollectTemplate::Entry &entry);
    void fill();
    void lockFields();
    QWidget *viewOf(CollectSection section) const;
    void firstVisit(const CollectTemplate::Entry &entry);
    // Notes the user's changes in a section from now on.
    void watchChanges(QWidget *section);
    // The marks again, for what the fields show now (once marking has begun).
    void followMarks();
    void applyMarks(const QStringList &missing);
    QPointer<ViewController> m_form;
    MerBaseViewDelegate *m_delegate;
    QPointer<ProgressHud> m_hud;
    ApplicationDraft *m_draft;
    CollectKeyboard *m_keyboard;
    UserRecord m_user;
    QList<Section> m_sections;
    QPointer<MerBaseView> m_base;
    QPointer<MerApplyView> m_apply;
    QPointer<MerPhotoView> m_photoView;
    QPointer<CollectPhotos> m_photos;
    QPointer<MerTerminalView> m_terminal;
    QVariantList m_openedPhotos;
    bool m_changed = false;
    bool m_applyVisited = false;
    bool m_locked = false;
    bool m_marking = false;
    bool m_marksDue = false;
};
