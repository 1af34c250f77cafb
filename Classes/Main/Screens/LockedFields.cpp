#include "LockedFields.h"

#include "DIYSelectField.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

const char LockedProperty[] = "fieldpadLocked";

// Eats what would change a locked control and says why, once per tap.
class Refusal : public QObject
{
public:
    Refusal(QObject *parent, std::function<void()> refused) : QObject(parent), m_refused(std::move(refused)) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            if (m_refused)
                m_refused();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> m_refused;
};

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const DIYSelectField *>(widget);
}

void showReadOnly(QWidget *control)
{
    if (auto *choice = qobject_cast<DIYSelectField *>(control)) {
        // A choice reads as plain text too: on the grey behind it, without the arrow or calendar
        // that offers a list or a date.
        QPalette palette = choice->palette();
        if (const QWidget *parent = choice->parentWidget())
            palette.setColor(QPalette::Window, parent->palette().color(QPalette::Window));
        choice->setPalette(palette);
        choice->imageView()->hide();
        return;
    }
    if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setReadOnly(true);
    else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        text->setReadOnly(true);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setReadOnly(true);
    else
        return;
    // Read-only at a glance: the text on the grey of the screen behind it.
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    control->setPalette(palette);
}

} // namespace

void LockedFields::lock(QWidget *root, const std::function<void()> &refused, const QList<QWidget *> &except)
{
    if (!root)
        return;
    auto *refusal = new Refusal(root, refused);
    bool used = false;
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (!isControl(control) || isLocked(control) || except.contains(control))
            continue;
        bool excepted = false;
        for (QWidget *outer : except)
            excepted = excepted || (outer && outer->isAncestorOf(control));
        if (excepted)
            continue;
        control->setProperty(LockedProperty, true);
        showReadOnly(control);
        // Not even focused by a tap: a focused field would call up the keyboard for nothing.
        control->setFocusPolicy(Qt::NoFocus);
        control->clearFocus();
        control->installEventFilter(refusal);
        // A text control takes its taps on its viewport.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            area->viewport()->installEventFilter(refusal);
        used = true;
    }
    if (!used)
        delete refusal;
}

bool LockedFields::isLocked(const QWidget *control)
{
    return control && control->property(LockedProperty).toBool();
}
