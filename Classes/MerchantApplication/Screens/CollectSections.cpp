/*
 * Builds and drives the collection form's sections over one ApplicationDraft. build makes one
 * widget per template entry through make, fills them from the draft, locks them if the draft is
 * locked, watches user edits, and routes each section's change signals into followMarks. show
 * displays one section at a time and starts its first-visit requests. values reads the sections
 * back as the draft's Sections, and missing asks a copy of the draft what is still lacking.
 * applyMarks, followMarks, showLock and lockFields share the marking, pending-mark and lock flags.
 */
#include "CollectSections.h"

#include "CollectKeyboard.h"
#include "CollectPhotos.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "LockedFields.h"
#include "MerApplyView.h"
#include "MerBaseView.h"
#include "MerPhotoView.h"
#include "MerTerminalView.h"
#include "ScreenRequest.h"
#include "ProgressHud.h"
#include "ViewController.h"

#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QScrollArea>
#include <QTimer>

namespace {

// Where a caption keeps its text as the section wrote it.
constexpr const char *CaptionProperty = "captionText";

// The caption of a control, where the section put one.
QLabel *captionOf(QWidget *section, const QString &control)
{
    // A caption is found by name: the control's name plus "Label". A null section or an absent
    // label gives null, which markCaption ignores.
    return section ? section->findChild<QLabel *>(control + QStringLiteral("Label")) : nullptr;
}

void markCaption(QLabel *caption, bool missing)
{
    if (!caption)
        return;
    // The first text seen is stored once on the label, so marking again wraps the original rather
    // than already wrapped HTML, and clearing restores it exactly.
    QVariant original = caption->property(CaptionProperty);
    if (!original.isValid()) {
        original = caption->text();
        caption->setProperty(CaptionProperty, original);
    }
    // A missing value's caption in the marker's red, so the eye finds it on its page.
    caption->setText(missing ? QStringLiteral("<span style='color:#d0021b'><b>%1</b></span>").arg(original.toString())
                             : original.toString());
}

} // namespace

CollectSections::CollectSections(ViewController *form, MerBaseViewDelegate *delegate, ProgressHud *hud,
                                 ApplicationDraft *draft, CollectKeyboard *keyboard, const UserRecord &user)
    : QObject(form), m_form(form), m_delegate(delegate), m_hud(hud), m_draft(draft), m_keyboard(keyboard), m_user(user)
{
}

void CollectSections::build(const QList<CollectTemplate::Entry> &entries)
{
    for (const CollectTemplate::Entry &entry : entries) {
        QWidget *view = make(entry);
        view->hide();
        m_sections.append({entry, view});
    }
    // fill runs after every section exists, so the draft's values replace the initial values make
    // set. The lock comes after fill, so locked fields show the draft's values.
    fill();
    if (m_draft->isLocked())
        lockFields();
    // This photo list is the baseline that isChanged compares against.
    m_openedPhotos = m_draft->photos().merPhotoList();
    // The photo section is not watched here: its changes count through the photo list comparison
    // in isChanged.
    for (QWidget *section : {static_cast<QWidget *>(m_base), static_cast<QWidget *>(m_apply),
                             static_cast<QWidget *>(m_terminal)})
        watchChanges(section);
    if (m_base)
        connect(m_base, &MerBaseView::valuesChanged, this, &CollectSections::followMarks);
    if (m_apply)
        connect(m_apply, &MerApplyView::valuesChanged, this, &CollectSections::followMarks);
    if (m_terminal)
        connect(m_terminal, &MerTerminalView::valuesChanged, this, &CollectSections::followMarks);
    if (m_photos)
        connect(m_photos, &CollectPhotos::photosChanged, this, &CollectSections::followMarks);
    // A stored or returned application shows at once what it still lacks.
    if (m_draft->flag() != OperatingFlag::New && !m_draft->isLocked())
        markMissing(missing());
    else
        applyMarks({});
}

QStringList CollectSections::missing() const
{
    // Asked of a copy: only saving or sending keeps what the sections give.
    ApplicationDraft draft = *m_draft;
    return draft.collect(values(), {}, QDateTime::currentDateTime()).missing;
}

void CollectSections::followMarks()
{
    // Many fields change at once (a refill, a list that came): the marks follow once for all.
    // Before the form has marked anything only the document types' asterisks follow (the first
    // photograph takes them away).
    if (m_marksDue)
        return;
    // Many signals in one pass schedule a single timer; e.g. three valuesChanged in a row give one
    // recomputation. The flag is cleared first inside the timer, so later changes can schedule
    // again.
    m_marksDue = true;
    QTimer::singleShot(0, this, [this] {
        m_marksDue = false;
        // If the lock came before the timer fired, the marks showLock cleared stay cleared.
        if (!m_draft->isLocked())
            applyMarks(m_marking ? missing() : QStringList());
    });
}

void CollectSections::watchChanges(QWidget *section)
{
    if (!section)
        return;
    for (QLineEdit *field : section->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    for (QPlainTextEdit *box : section->findChildren<QPlainTextEdit *>())
        connect(box->document(), &QTextDocument::contentsChange, this, [this] { m_changed = true; });
    // A choice list or date picker opened may have changed its field: leaving asks rather than
    // guess.
    for (DIYSelectField *field : section->findChildren<DIYSelectField *>())
        field->installEventFilter(this);
}

bool CollectSections::eventFilter(QObject *watched, QEvent *event)
{
    // Any press on a choice field counts as a change while unlocked, even if the list is then
    // closed unchanged. The event is always passed on, never consumed.
    if (event->type() == QEvent::MouseButtonPress && !m_draft->isLocked())
        m_changed = true;
    return QObject::eventFilter(watched, event);
}

bool CollectSections::isChanged() const
{
    // Lists are compared by value, so a photograph taken and then removed leaves the list equal to
    // the baseline.
    return m_changed || m_draft->photos().merPhotoList() != m_openedPhotos;
}

std::optional<CollectFields::Field> CollectSections::firstMissing(const QStringList &missing) const
{
    // Sections are walked in form order and fields in CollectFields::of order, so the result
    // follows the form's layout, not the order of the missing list.
    for (const Section &section : m_sections)
        for (const CollectFields::Field &field : CollectFields::of(section.entry.section))
            if (missing.contains(field.missingKey()))
                return field;
    return std::nullopt;
}

QStringList CollectSections::photoTypeNames() const
{
    QStringList names;
    // The result is empty when the template has no photo section.
    if (m_photoView)
        for (const QVariant &type : m_photoView->documentTypeList())
            names << type.toMap().value(QStringLiteral("documentTypeName")).toString();
    return names;
}

QList<QWidget *> CollectSections::views() const
{
    QList<QWidget *> views;
    // A deleted view adds a null entry rather than being skipped, so positions in the list match
    // section indexes.
    for (const Section &section : m_sections)
        views << section.view.data();
    return views;
}

int CollectSections::indexOf(CollectSection section) const
{
    // The first entry of that kind wins.
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i).entry.section == section)
            return i;
    return -1;
}

QWidget *CollectSections::viewOf(CollectSection section) const
{
    const int index = indexOf(section);
    return index < 0 ? nullptr : m_sections.at(index).view.data();
}

QWidget *CollectSections::make(const CollectTemplate::Entry &entry)
{
    // Each case keeps its view in the matching member, so values, fill, lock and marks can reach
    // it by kind.
    switch (entry.section) {
    case CollectSection::Base: {
        m_base = MerBaseView::merBaseView(m_form);
        m_base->setDelegate(m_delegate);
        // Location is enabled only for a new application.
        m_base->setIsLocation(m_draft->flag() == OperatingFlag::New);
        // Initial values carry the employee's name; for a stored application, fill replaces them.
        m_base->setValues(CollectFields::initialValues(CollectSection::Base, m_user.empName()));
        for (QWidget *control : m_base->inputControls())
            m_keyboard->watch(control, m_base);
        return m_base;
    }
    case CollectSection::Apply:
        m_apply = MerApplyView::merApplyView(m_form);
        m_apply->setDelegate(m_delegate);
        for (QWidget *control : m_apply->inputControls())
            m_keyboard->watch(control, m_apply);
        return m_apply;
    case CollectSection::Photo:
        m_photoView = MerPhotoView::merPhotoView(m_form);
        // CollectPhotos is parented to the form by its constructor and handles the photo slots for
        // this section.
        m_photos = new CollectPhotos(m_form, m_photoView, m_hud, m_draft, m_user);
        return m_photoView;
    case CollectSection::Terminal:
        m_terminal = MerTerminalView::merTerminalView(m_form);
        for (QWidget *control : m_terminal->inputControls())
            m_keyboard->watch(control, m_terminal);
        return m_terminal;
    }
    return nullptr;
}

void CollectSections::fill()
{
    // A new application keeps the initial values make set. Any other flag shows the draft's shown
    // values for each section that exists.
    if (m_draft->flag() != OperatingFlag::New) {
        if (m_base)
            m_base->setValues(m_draft->shown(CollectSection::Base));
        if (m_apply)
            m_apply->setValues(m_draft->shown(CollectSection::Apply));
        if (m_terminal)
            m_terminal->setValues(m_draft->shown(CollectSection::Terminal));
    }
}

void CollectSections::setFrame(const QRect &frame)
{
    for (const Section &section : std::as_const(m_sections)) {
        // Photo sections take the frame through their own setFrame; other views get plain
        // geometry.
        if (auto *photos = qobject_cast<PhotoSection *>(section.view.data()))
            photos->setFrame(frame);
        else if (section.view)
            section.view->setGeometry(frame);
    }
}

void CollectSections::show(int index)
{
    // An index out of range does nothing and leaves the current section showing.
    if (index < 0 || index >= m_sections.size())
        return;
    // Only the selected section shows, so the keyboard's tab never reaches a covered field.
    for (int i = 0; i < m_sections.size(); ++i)
        if (i != index && m_sections.at(i).view)
            m_sections.at(i).view->hide();
    const Section &section = m_sections.at(index);
    if (section.view) {
        section.view->show();
        section.view->raise();
    }
    firstVisit(section.entry);
}

void CollectSections::firstVisit(const CollectTemplate::Entry &entry)
{
    // Apply's three lists are requested only on its first showing; m_applyVisited blocks repeats.
    // CollectPhotos::firstVisit guards itself the same way.
    if (entry.section == CollectSection::Apply && !m_applyVisited && m_apply) {
        m_applyVisited = true;
        m_apply->getEquipemtTypeData();
        m_apply->getMMCBigData();
        m_apply->getCessOtherData();
    }
    if (entry.section == CollectSection::Photo && m_photos)
        m_photos->firstVisit(entry.actionId, entry.templetVersion);
}

ApplicationDraft::Sections CollectSections::values() const
{
    ApplicationDraft::Sections sections;
    if (m_base)
        sections.base = m_base->values();
    if (m_apply)
        sections.apply = m_apply->values();
    if (m_terminal)
        sections.terminal = m_terminal->values();
    // This is true only when the photo section exists; the photo records themselves live in the
    // draft.
    sections.photos = !m_photos.isNull();
    return sections;
}

void CollectSections::showLock()
{
    // Runs once: lockFields sets m_locked. It also does nothing if build already locked the
    // fields, or if the draft is not locked.
    if (m_locked || !m_draft->isLocked())
        return;
    // Come while the form is open: from now on the sections show what the back end took, whatever
    // they held when it came (a value a list put in since, a section not looked at).
    fill();
    lockFields();
    // Marking stops, and the marks are cleared; followMarks also skips while the draft is locked.
    m_marking = false;
    applyMarks({});
}

void CollectSections::lockFields()
{
    if (m_locked)
        return;
    m_locked = true;
    // The overlay is captured as a QPointer and this is not captured, so a refused tap never
    // reaches a deleted overlay through a raw pointer.
    const QPointer<ProgressHud> hud = m_hud;
    for (QWidget *section : {static_cast<QWidget *>(m_base), static_cast<QWidget *>(m_apply),
                             static_cast<QWidget *>(m_terminal)})
        LockedFields::lock(section, [hud] { showOverlayText(hud, ApplicationDraft::LockedText, CollectPhotos::LockedTextSeconds); });
}

void CollectSections::markMissing(const QStringList &missing)
{
    // From here on, followMarks recomputes the missing list on every change instead of passing an
    // empty one.
    m_marking = true;
    applyMarks(missing);
}

void CollectSections::applyMarks(const QStringList &missing)
{
    // Every required field with a named control is either marked or restored, so passing an empty
    // list clears all marks.
    for (const CollectFields::Field &field : CollectFields::all())
        if (field.required != CollectFields::Required::No && !field.control.isEmpty())
            markCaption(captionOf(viewOf(field.section), field.control), missing.contains(field.missingKey()));
    if (m_photos) {
        // The document types are marked as the required fields are while the application still
        // needs one of them: a new or stored one without a photograph.
        const bool required = m_draft->flag() != OperatingFlag::Returned && !m_draft->isLocked()
            && m_draft->photos().merPhotoList().isEmpty();
        m_photos->markTypes(required, missing.contains(QStringLiteral("merPhotoList")));
    }
}

void CollectSections::reveal(const CollectFields::Field &field)
{
    QWidget *section = viewOf(field.section);
    if (!section || field.control.isEmpty())
        return;
    // The base section first turns to the field's page, so the control found below is on the page
    // being shown.
    if (section == m_base)
        m_base->showPage(field.page);
    QWidget *control = section->findChild<QWidget *>(field.control);
    if (!control)
        return;
    // The innermost scroll area holding it (in the base section: its page's).
    for (QWidget *parent = control->parentWidget(); parent && parent != section; parent = parent->parentWidget())
        if (auto *scroller = qobject_cast<QScrollArea *>(parent)) {
            scroller->ensureWidgetVisible(control);
            break;
        }
    // Focus goes only to line edits, and only while unlocked, since locked fields take no typing.
    if (auto *text = qobject_cast<QLineEdit *>(control); text && !m_draft->isLocked())
        text->setFocus(Qt::OtherFocusReason);
}
