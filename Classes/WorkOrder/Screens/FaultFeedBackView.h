#pragma once

#include "DIYSelectField.h"
#include "TaskPage.h"
#include "WeakDelegate.h"

#include <QVariantMap>

class DIYTextField;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

// What the fault page asks of its owner, which opens the choice lists and writes the choice back
// as the field's title.
class FaultFeedBackDelegate
{
public:
    virtual ~FaultFeedBackDelegate() = default;
    // The to-door field (tag 101): "是" or "否".
    virtual void ClickIsToDoorSelectField() = 0;
    // The fault-explanation field (tag 102): the server's fault explanations.
    virtual void ClickFaultExplainSelectField() = 0;
    // The fault-type field (tag 103): the server's fault types.
    virtual void ClickFaultTypeSelectField() = 0;
};

// The fault feedback: the terminal maintained, whether the engineer went on site, the fault's
// explanation and type, and a remark. The owner gives the to-door field its first title ("是")
// and the fault fields theirs once it has the server's lists.
class FaultFeedBackView : public TaskPage, public DIYSelectFieldDelegate
{
    Q_OBJECT

public:
    static FaultFeedBackView *faultFeedBackView(QWidget *parent = nullptr);
    explicit FaultFeedBackView(QWidget *parent = nullptr);

    // Not owned: the owner must outlive the page or reset it.
    FaultFeedBackDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(FaultFeedBackDelegate *delegate) { m_delegate.set(delegate); }

    QScrollArea *backScrollView() const { return m_backScrollView; }
    QLabel *label(int n) const { return n >= 1 && n <= 5 ? m_labels[n - 1] : nullptr; }
    DIYTextField *terminalNoTextField() const { return m_terminalNoTextField; }
    DIYSelectField *isToDoorSelectField() const { return m_isToDoorSelectField; }
    DIYSelectField *faultExplainSelectField() const { return m_faultExplainSelectField; }
    DIYSelectField *faultTypeSelectField() const { return m_faultTypeSelectField; }
    QPlainTextEdit *remarkTextView() const { return m_remarkTextView; }

    // "isHandle", "faultReason" and "faultType" (the three fields' titles; a field without a
    // title leaves its key out), "terminalNo" and "remark". A new map on every call.
    QVariantMap getFaultFeedBackInfo() const;

    // Tags 101 to 103 ask the owner for their list; any other tag does nothing.
    void selectedDIYSelectField(DIYSelectField *field) override;

    static constexpr int IsToDoorTag = 101;
    static constexpr int FaultExplainTag = 102;
    static constexpr int FaultTypeTag = 103;
    static constexpr int ContentHeight = 457;

protected:
    void layoutPage() override;

private:
    WeakDelegate<FaultFeedBackDelegate> m_delegate;
    QScrollArea *m_backScrollView;
    QWidget *m_content;
    QLabel *m_labels[5];
    DIYTextField *m_terminalNoTextField;
    DIYSelectField *m_isToDoorSelectField;
    DIYSelectField *m_faultExplainSelectField;
    DIYSelectField *m_faultTypeSelectField;
    QPlainTextEdit *m_remarkTextView;
};
