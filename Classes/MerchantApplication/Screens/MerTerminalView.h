#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QVariantMap>
#include <QWidget>

class DIYTextField;

// The terminal section of the merchant-application form: the terminal's, the deposit's and the
// service contract's serial numbers, as free texts of any length (its rows in CollectFields). A
// touch on the section's own background ends typing, so the keyboard goes.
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

    // The texts, under their fields' keys.
    QVariantMap values() const;
    void setValues(const QVariantMap &values);

    DIYTextField *terminalSNField() const { return field("terminalSNField"); }
    DIYTextField *depositSNField() const { return field("depositSNField"); }
    DIYTextField *terminalServiceSNField() const { return field("terminalServiceSNField"); }
    // The fields in order (the form becomes their text delegate).
    QList<QWidget *> inputControls() const;

Q_SIGNALS:
    // A serial number was typed or written.
    void valuesChanged();

public Q_SLOTS:
    // Ends editing in the section, so that the keyboard closes.
    void backgroundTap();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DIYTextField *field(const char *objectName) const;
    void layoutFields();

    QList<QWidget *> m_fields;
};
