/*
 * Makes a section read-only for display. Its text fields and boxes stop taking focus and edits,
 * and one shared filter swallows their presses and touches, calling refused once per press so the
 * screen can react.
 */
#include "CollectLock.h"

#include "DIYSelectField.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace CollectLock {

namespace {

// Takes the taps of the controls it watches.
class Refusal : public QObject
{
public:
    Refusal(QObject *parent, std::function<void()> refused) : QObject(parent), m_refused(std::move(refused)) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            if (m_refused)
                m_refused();
            // The press is reported, and then every part of the gesture is eaten so the control
            // never sees it.
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void()> m_refused;
};

} // namespace

void showReadOnly(QWidget *section, std::function<void()> refused)
{
    if (!section)
        return;
    // One filter serves all of the section's controls and, as the section's child, is deleted with
    // it.
    auto *refusal = new Refusal(section, std::move(refused));
    for (QLineEdit *field : section->findChildren<QLineEdit *>()) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(refusal);
    }
    for (QPlainTextEdit *box : section->findChildren<QPlainTextEdit *>()) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        // The filter goes on the viewport, because that is where a plain text box receives its
        // mouse events.
        box->viewport()->installEventFilter(refusal);
    }
    for (DIYSelectField *field : section->findChildren<DIYSelectField *>())
        field->installEventFilter(refusal);
}

} // namespace CollectLock
