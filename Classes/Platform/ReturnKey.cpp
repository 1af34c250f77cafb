#include "ReturnKey.h"

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace {

// Answers the keyboard's question for the control it is a child of, after the control has
// answered the others asked together with it.
class ReturnKeyAnswer final : public QObject
{
public:
    ReturnKeyAnswer(QWidget *control, Qt::EnterKeyType type) : QObject(control), m_type(type)
    {
        control->installEventFilter(this);
    }

    void setType(Qt::EnterKeyType type) { m_type = type; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethodQuery || watched != parent())
            return false;
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        if (!(query->queries() & Qt::ImEnterKeyType))
            return false;
        // The control's own answers first (straight to it: filters are not run again), then ours.
        watched->event(event);
        query->setValue(Qt::ImEnterKeyType, int(m_type));
        query->accept();
        return true;
    }

private:
    Qt::EnterKeyType m_type;
};

} // namespace

namespace ReturnKey {

void set(QWidget *control, Qt::EnterKeyType type)
{
    if (!control)
        return;
    for (QObject *child : control->children()) {
        if (auto *answer = dynamic_cast<ReturnKeyAnswer *>(child)) {
            answer->setType(type);
            return;
        }
    }
    new ReturnKeyAnswer(control, type);
}

Qt::EnterKeyType of(QWidget *control)
{
    if (!control)
        return Qt::EnterKeyDefault;
    QInputMethodQueryEvent query(Qt::ImEnterKeyType);
    QCoreApplication::sendEvent(control, &query);
    return Qt::EnterKeyType(query.value(Qt::ImEnterKeyType).toInt());
}

} // namespace ReturnKey
