/*
 * Ends typing by taking the focus away. endEditing clears it from whichever focused widget lies in
 * a view, and BackgroundTap calls endEditing on presses the view itself receives. onReturn clears
 * a field's focus on Return, through a line edit's returnPressed signal or otherwise a ReturnEnds
 * filter.
 */
#include "EndEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

class BackgroundTap : public QObject
{
public:
    // The filter is parented to the view, so it is deleted with it.
    explicit BackgroundTap(QWidget *view) : QObject(view), m_view(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A press a child took never reaches the view; one it lets through arrives here as the
        // view's own.
        if (watched == m_view && event->type() == QEvent::MouseButtonPress)
            EndEditing::endEditing(m_view);
        // The press is not consumed, so the view still handles it.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_view;
};

class ReturnEnds : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QWidget *>(watched)->clearFocus();
                // Returning true swallows the key, so a multi-line field gets no new line.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace EndEditing {

void endEditing(QWidget *view)
{
    QWidget *focused = QApplication::focusWidget();
    // Only a focus inside the view is cleared, so a field elsewhere keeps its focus.
    if (view && focused && (focused == view || view->isAncestorOf(focused)))
        focused->clearFocus();
}

void onBackgroundTap(QWidget *view)
{
    if (view)
        new BackgroundTap(view);
}

void onReturn(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        // The key still reaches the line edit, so other returnPressed listeners still run.
        QObject::connect(line, &QLineEdit::returnPressed, line, [line] { line->clearFocus(); });
        return;
    }
    if (field)
        field->installEventFilter(new ReturnEnds(field));
}

} // namespace EndEditing
