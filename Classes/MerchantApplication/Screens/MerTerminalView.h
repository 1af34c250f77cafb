#pragma once

#include "MerTerminalValues.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

class DIYTextField;

// The terminal section of the merchant-application form: the terminal's, the deposit's and the
// service contract's serial numbers, as free texts of any length. A touch on the section's own
// background ends typing, so the keyboard goes.
//
// The section checks no value and keeps no record: the form reads values() and writes setValues().
class MerTerminalView : public QWidget
{
    Q_OBJECT

public:
    // Made on the form's view (parent), hidden, laid out for its size.
    static MerTerminalView *merTerminalView(QWidget *parent);
    explicit MerTerminalView(QWidget *parent);

    // The section's frame in a form view of that size (the same as every section's).
    static QRect frameIn(const QSize &formSize);

    MerTerminalValues values() const;
    void setValues(const MerTerminalValues &values);

    DIYTextField *terminalSNField() const { return m_terminalSNField; }
    DIYTextField *depositSNField() const { return m_depositSNField; }
    DIYTextField *terminalServiceSNField() const { return m_terminalServiceSNField; }
    // The fields in order (the form becomes their text delegate).
    QList<QWidget *> inputControls() const;

public Q_SLOTS:
    // Ends editing in the section, so that the keyboard closes.
    void backgroundTap();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutFields();

    DIYTextField *m_terminalSNField = nullptr;
    DIYTextField *m_depositSNField = nullptr;
    DIYTextField *m_terminalServiceSNField = nullptr;
};
