#pragma once

#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "TemporaryTaskInfo.h"
#include "TemporaryTaskMerchant.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class DIYTextField;
class QLabel;
class QPlainTextEdit;

// The form page of the temporary work order: eleven rows of a label over its field, inside the
// screen's scroll view, and the choice lists its select fields open over the whole screen.
//
//   0 商户编号 merchantCodeSelectField (tag 100; a touch asks for another number)
//   1 商户名称 merchantNameTextField (shown only)
//   2 商户联系人 contactPersonTextField
//   3 业务类型 businessTypeSelectField (101, list 201)
//   4 缓急程度 urgencyDegreeSelectField (102, list 202: "一般", "紧急")
//   5 商户联系人电话 merchantPhoneTextField
//   6 分店名称 subbranchNameSelectField (103, list 203)
//   7 终端编号 terminalCodeSelectField (104, list 204: the chosen sub-branch's terminals)
//   8 指派对象 appointSelectField (105, list 205: "自己", "其他人"; not sent)
//   9 分店地址 subbranchAddressTextField (shown only: the chosen sub-branch's address, which is
//     what is sent)
//  10 工单备注 taskRemarkTextView (a line break ends editing)
//
// Widget names: the field names above, "label0" ... "label10", and the lists
// "businessTypeSelectView", "urgencyDegreeSelectView", "subbranchNameSelectView",
// "terminalCodeSelectView", "appointSelectView".
class TemporaryTaskForm : public QWidget, public DIYSelectFieldDelegate, public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    static constexpr int RowCount = 11;
    static constexpr int RemarkHeight = 100;

    // listHost: the screen's view, which the choice lists cover.
    explicit TemporaryTaskForm(QWidget *listHost, QWidget *parent = nullptr);

    // Lays the rows out for a form of that width, with labels and fields of those heights, and
    // takes the height down to the remark's bottom.
    void layoutRows(int width, double labelHeight, double fieldHeight);

    DIYSelectField *merchantCodeSelectField() const { return m_merchantCode; }
    DIYSelectField *businessTypeSelectField() const { return m_businessType; }
    DIYSelectField *urgencyDegreeSelectField() const { return m_urgency; }
    DIYSelectField *subbranchNameSelectField() const { return m_subbranch; }
    DIYSelectField *appointSelectField() const { return m_appoint; }
    DIYSelectField *terminalCodeSelectField() const { return m_terminal; }
    DIYTextField *merchantNameTextField() const { return m_merchantName; }
    DIYTextField *contactPersonTextField() const { return m_contactPerson; }
    DIYTextField *merchantPhoneTextField() const { return m_merchantPhone; }
    DIYTextField *subbranchAddressTextField() const { return m_subbranchAddress; }
    QPlainTextEdit *taskRemarkTextView() const { return m_remark; }
    ::DIYSelectView *selectView(int listTag) const;

    void setMerchantNo(const QString &merchantNo);

    // A lookup found this merchant: its name, contact and number, its first sub-branch with that
    // sub-branch's address and terminals; no terminal chosen.
    void showMerchant(const TemporaryTaskMerchant &merchant);
    const std::optional<TemporaryTaskMerchant> &merchant() const { return m_merchant; }
    // The business types of the answer's "typeList", the first one chosen.
    void showBusinessTypes(const QVariantList &typeList);

    QStringList businessTypeArr() const { return m_businessTypeArr; }
    QStringList sumberNameArr() const;
    QStringList terminalInfoArr() const { return m_terminalInfoArr; }
    QStringList terminalCodeArr() const { return m_terminalCodeArr; }
    int subbranchIndex() const { return m_subbranchIndex; }
    int terminalIndex() const { return m_terminalIndex; }

    // The chosen business type's "id" and "branchTaskTypeId" (by the title shown).
    QString taskTypeId() const;
    std::optional<QVariant> branchTaskTypeId() const;

    QString remark() const;
    // What the form sends, with photographs and info type still to fill in.
    TemporaryTaskInfo::Form values() const;

    // Once the work order is accepted its form no longer changes.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // DIYSelectFieldDelegate
    void selectedDIYSelectField(DIYSelectField *field) override;
    // DIYSelectViewDelegate
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

    enum Tag {
        MerchantCodeTag = 100,
        BusinessTypeTag = 101,
        UrgencyTag = 102,
        SubbranchTag = 103,
        TerminalTag = 104,
        AppointTag = 105,
        ListOffset = 100, // list tag = field tag + 100
    };

Q_SIGNALS:
    // The merchant number's field was touched: the screen asks for another number.
    void merchantNumberRequested();
    // The business type's field was touched while there are no types (their request failed):
    // the screen asks for them again.
    void businessTypesRequested();

private:
    DIYSelectField *selectField(int tag) const;
    QStringList listTexts(int fieldTag) const;
    void chooseSubbranch(int index);
    void chooseTerminal(int index);
    void openList(DIYSelectField *field);

    QWidget *m_listHost;
    QList<QLabel *> m_labels;
    QList<QWidget *> m_fields; // in row order
    DIYSelectField *m_merchantCode;
    DIYTextField *m_merchantName;
    DIYTextField *m_contactPerson;
    DIYSelectField *m_businessType;
    DIYSelectField *m_urgency;
    DIYTextField *m_merchantPhone;
    DIYSelectField *m_subbranch;
    DIYSelectField *m_terminal;
    DIYSelectField *m_appoint;
    DIYTextField *m_subbranchAddress;
    QPlainTextEdit *m_remark;
    QHash<int, QPointer<::DIYSelectView>> m_lists;

    QStringList m_businessTypeArr;
    QHash<QString, QVariant> m_branchTaskTypeDic;
    QHash<QString, QVariant> m_taskTypeIdDic;
    const QStringList m_urgencyDegreeArr {TemporaryTaskInfo::Ordinary, TemporaryTaskInfo::Urgent};
    const QStringList m_appointArr {QStringLiteral("自己"), QStringLiteral("其他人")};
    std::optional<TemporaryTaskMerchant> m_merchant;
    int m_subbranchIndex = -1;
    QVariantList m_terminalListArr;
    QStringList m_terminalInfoArr;
    QStringList m_terminalCodeArr;
    int m_terminalIndex = -1;
    bool m_editable = true;
};
