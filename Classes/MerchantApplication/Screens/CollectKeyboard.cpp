/*
 * Sets the keyboard rules for one control at a time. watch registers the control with the lift,
 * gives the remark a closing return key, gives limited fields a CollectFieldLimit and an
 * end-of-editing trim, and wires base-section fields' return to returned, which follows
 * CollectInput's chain inside that section.
 */
#include "CollectKeyboard.h"

#include "CollectFieldLimit.h"
#include "CollectInput.h"
#include "EndEditing.h"
#include "KeyboardLift.h"
#include "ReturnKey.h"

#include <QLineEdit>
#include <QPlainTextEdit>

CollectKeyboard::CollectKeyboard(QWidget *form) : QObject(form), m_lift(new KeyboardLift(form)) { }

void CollectKeyboard::watch(QWidget *control, QWidget *chainSection)
{
    if (!control)
        return;
    m_lift->watch(control);
    if (auto *remark = qobject_cast<QPlainTextEdit *>(control)) {
        // A line break closes the keyboard instead of going into the remark.
        EndEditing::onReturn(remark);
        ReturnKey::set(remark, Qt::EnterKeyDone);
        return;
    }
    auto *field = qobject_cast<QLineEdit *>(control);
    if (!field)
        return;
    if (const std::optional<int> limit = CollectInput::limitOf(field->objectName())) {
        // The validator's parent is the field, so it goes with the field and the pointer need not
        // be kept.
        new CollectFieldLimit(field, *limit);
        connect(field, &QLineEdit::editingFinished, this, [field] {
            // whenEditingEnds may cut the text; calling setText only on a change avoids a needless
            // textChanged.
            const QString kept = CollectInput::whenEditingEnds(field->objectName(), field->text());
            if (kept != field->text())
                field->setText(kept);
        });
    }
    if (!chainSection)
        return;
    if (const std::optional<QString> target = CollectInput::returnKeyTarget(field->objectName()))
        ReturnKey::set(field, target->isEmpty() ? Qt::EnterKeyDone : Qt::EnterKeyNext);
    // The QPointer lets returned see a deleted section as null and do nothing.
    const QPointer<QWidget> section(chainSection);
    connect(field, &QLineEdit::returnPressed, this, [this, field, section] { returned(field, section); });
}

void CollectKeyboard::returned(QLineEdit *field, QWidget *chainSection)
{
    const std::optional<QString> target = CollectInput::returnKeyTarget(field->objectName());
    if (!target || !chainSection)
        return;
    if (target->isEmpty()) {
        field->clearFocus();
        return;
    }
    // A target name not found in the section leaves the focus where it is.
    if (QWidget *next = chainSection->findChild<QWidget *>(*target))
        next->setFocus(Qt::TabFocusReason);
}
