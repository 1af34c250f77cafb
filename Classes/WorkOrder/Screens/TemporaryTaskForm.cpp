/*
 * A form of eleven labelled rows for a temporary work order: merchant, contact, business type,
 * urgency, sub-branch, terminal, assignee, address and remark. Select fields open lists that are
 * made on first use on the list host and kept in m_lists under the field tag plus ListOffset; a
 * pick comes back through DIYSelectView and sets the field's title or the chosen index.
 * showMerchant and showBusinessTypes load the choices from answers, and values() reads the form
 * back, taking the sub-branch and terminal by index. The merchant-number field emits a request
 * instead of opening a list.
 */
#include "TemporaryTaskForm.h"

#include "AnswerEnvelope.h"
#include "DIYTextField.h"
#include "EndEditing.h"
#include "Image.h"
#include "TaskScreens.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Label i names field i. This order must match m_fields, which layoutRows pairs with these labels
// by index.
const char *const RowLabels[TemporaryTaskForm::RowCount]
    = {"商户编号", "商户名称", "商户联系人", "业务类型", "缓急程度", "商户联系人电话",
       "分店名称", "终端编号", "指派对象", "分店地址", "工单备注"};

// The open arrow shows while a field's list is up; picks and OnlyReturn put the closed one back.
QPixmap arrow(bool open)
{
    return Image::named(open ? QStringLiteral("down_dark1") : QStringLiteral("down_dark0"));
}

} // namespace

TemporaryTaskForm::TemporaryTaskForm(QWidget *listHost, QWidget *parent) : QWidget(parent), m_listHost(listHost)
{
    setObjectName(QStringLiteral("temporaryTaskForm"));
    TaskScreens::fill(this, QColor(249, 249, 249));
    for (int i = 0; i < RowCount; ++i) {
        QLabel *label = TaskScreens::plainLabel(QString::fromUtf8(RowLabels[i]), this);
        label->setObjectName(QStringLiteral("label%1").arg(i));
        label->setStyleSheet(QStringLiteral("font-size: 17px; color: rgb(60, 60, 60);"));
        m_labels << label;
    }
    // Each select field reports its taps to this form through selectedDIYSelectField. Merchant
    // code is the one select field made without an arrow.
    auto select = [this](const char *name, int tag, bool withArrow) {
        auto *field = new DIYSelectField(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setTag(tag);
        field->setDelegate(this);
        if (withArrow)
            field->setImage(arrow(false));
        return field;
    };
    auto text = [this](const char *name) {
        auto *field = new DIYTextField(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setStyleSheet(QStringLiteral("font-size: 15px;"));
        // Return ends editing, which lets the keyboard go.
        EndEditing::onReturn(field);
        return field;
    };
    m_merchantCode = select("merchantCodeSelectField", MerchantCodeTag, false);
    m_merchantName = text("merchantNameTextField");
    // Name and address come from the chosen merchant and are never typed.
    m_merchantName->setReadOnly(true);
    m_merchantName->setFocusPolicy(Qt::NoFocus);
    m_contactPerson = text("contactPersonTextField");
    m_businessType = select("businessTypeSelectField", BusinessTypeTag, true);
    m_urgency = select("urgencyDegreeSelectField", UrgencyTag, true);
    m_urgency->setTitle(TemporaryTaskInfo::Ordinary);
    m_merchantPhone = text("merchantPhoneTextField");
    m_merchantPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_subbranch = select("subbranchNameSelectField", SubbranchTag, true);
    m_terminal = select("terminalCodeSelectField", TerminalTag, true);
    m_appoint = select("appointSelectField", AppointTag, true);
    m_appoint->setTitle(m_appointArr.first());
    m_subbranchAddress = text("subbranchAddressTextField");
    m_subbranchAddress->setReadOnly(true);
    m_subbranchAddress->setFocusPolicy(Qt::NoFocus);
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("taskRemarkTextView"));
    m_remark->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid rgb(200, 200, 200);"
                                           " font-size: 15px; }"));
    m_remark->setTabChangesFocus(true);
    // The remark takes no line breaks: Return ends editing, as the keyboard's "Done" does.
    EndEditing::onReturn(m_remark);
    // Same order as RowLabels. The last field, the remark, is the one layoutRows gives
    // RemarkHeight.
    m_fields = {m_merchantCode, m_merchantName, m_contactPerson, m_businessType, m_urgency, m_merchantPhone,
                m_subbranch,    m_terminal,     m_appoint,       m_subbranchAddress, m_remark};
}

// Rows stack at a fixed pitch. With labelHeight 20 and fieldHeight 40, row i's label sits at 20 +
// 68i and its field 23 below. The remark (row 10) starts at 723, and the form ends at 723 +
// RemarkHeight.
void TemporaryTaskForm::layoutRows(int width, double labelHeight, double fieldHeight)
{
    double bottom = 0;
    for (int i = 0; i < RowCount; ++i) {
        const double labelY = 20 + i * (labelHeight + fieldHeight + 8);
        const double fieldY = labelY + labelHeight + 3;
        const double height = i == RowCount - 1 ? RemarkHeight : fieldHeight;
        m_labels.at(i)->setGeometry(15, qRound(labelY), 150, qRound(labelHeight));
        const QRect frame(15, qRound(fieldY), width - 30, qRound(height));
        // Select fields are placed through setFrame, and the other widgets through setGeometry.
        if (auto *select = qobject_cast<DIYSelectField *>(m_fields.at(i)))
            select->setFrame(frame);
        else
            m_fields.at(i)->setGeometry(frame);
        bottom = fieldY + height;
    }
    resize(width, qRound(bottom));
}

::DIYSelectView *TemporaryTaskForm::selectView(int listTag) const
{
    // Null if that list has not been opened yet, or once it is gone, since the QPointer clears
    // itself.
    return m_lists.value(listTag);
}

void TemporaryTaskForm::setMerchantNo(const QString &merchantNo)
{
    m_merchantCode->setTitle(merchantNo);
}

void TemporaryTaskForm::showMerchant(const TemporaryTaskMerchant &merchant)
{
    m_merchant = merchant;
    m_merchantName->setText(merchant.merchantName());
    m_contactPerson->setText(merchant.contactPerson());
    m_merchantPhone->setText(merchant.mobile());
    // The first sub-branch with its address and terminals; a merchant without sub-branches
    // leaves all three empty.
    chooseSubbranch(merchant.subbranchCount() > 0 ? 0 : -1);
    // Only a list already made is reloaded. One made later takes the current names in openList.
    if (::DIYSelectView *list = m_lists.value(SubbranchTag + ListOffset))
        list->ReloadWithDate(sumberNameArr());
}

void TemporaryTaskForm::showBusinessTypes(const QVariantList &typeList)
{
    m_businessTypeArr.clear();
    m_branchTaskTypeDic.clear();
    m_taskTypeIdDic.clear();
    for (const QVariant &value : typeList) {
        const QVariantMap type = value.toMap();
        const QString name = AnswerEnvelope::textOf(type.value(QStringLiteral("typeName")));
        m_businessTypeArr << name;
        // The ids are looked up by the shown name: of two types of one name, the later one's ids
        // are sent, whichever of the two rows was chosen, as the back end's own clients do.
        m_branchTaskTypeDic.insert(name, type.value(QStringLiteral("branchTaskTypeId")));
        m_taskTypeIdDic.insert(name, type.value(QStringLiteral("id")));
    }
    // Shows the first type, or an empty title when the answer had no types.
    m_businessType->setTitle(m_businessTypeArr.value(0));
    if (::DIYSelectView *list = m_lists.value(BusinessTypeTag + ListOffset))
        list->ReloadWithDate(m_businessTypeArr);
}

QStringList TemporaryTaskForm::sumberNameArr() const
{
    return m_merchant ? m_merchant->subbranchNames() : QStringList();
}

QString TemporaryTaskForm::taskTypeId() const
{
    return AnswerEnvelope::textOf(m_taskTypeIdDic.value(m_businessType->title()));
}

// Unlike taskTypeId, this tells a title with no type (nullopt) apart from a type whose id is null
// or empty.
std::optional<QVariant> TemporaryTaskForm::branchTaskTypeId() const
{
    const auto it = m_branchTaskTypeDic.constFind(m_businessType->title());
    if (it == m_branchTaskTypeDic.cend())
        return std::nullopt;
    return it.value();
}

QString TemporaryTaskForm::remark() const
{
    return m_remark->toPlainText();
}

TemporaryTaskInfo::Form TemporaryTaskForm::values() const
{
    TemporaryTaskInfo::Form form;
    form.typeName = m_businessType->title();
    form.branchTypeId = branchTaskTypeId();
    form.urgency = m_urgency->title();
    form.merchantNo = m_merchantCode->title();
    form.merchantName = m_merchantName->text();
    form.contactPerson = m_contactPerson->text();
    form.contactTel = m_merchantPhone->text();
    form.remark = remark();
    // With no merchant shown, the merchant and sub-branch stay at the Form's defaults.
    if (m_merchant) {
        form.merchant = m_merchant->merchant();
        form.subbranch = m_merchant->subbranch(m_subbranchIndex);
    }
    // With no terminal chosen, index -1 makes value() return an empty map.
    form.terminal = m_terminalListArr.value(m_terminalIndex).toMap();
    return form;
}

// When locked, the remark alone stays enabled but read-only; every other field is disabled.
void TemporaryTaskForm::setEditable(bool editable)
{
    m_editable = editable;
    m_contactPerson->setReadOnly(!editable);
    m_merchantPhone->setReadOnly(!editable);
    m_remark->setReadOnly(!editable);
    for (QWidget *field : std::as_const(m_fields))
        field->setEnabled(editable || field == m_remark);
}

DIYSelectField *TemporaryTaskForm::selectField(int tag) const
{
    switch (tag) {
    case MerchantCodeTag:
        return m_merchantCode;
    case BusinessTypeTag:
        return m_businessType;
    case UrgencyTag:
        return m_urgency;
    case SubbranchTag:
        return m_subbranch;
    case TerminalTag:
        return m_terminal;
    case AppointTag:
        return m_appoint;
    default:
        return nullptr;
    }
}

QStringList TemporaryTaskForm::listTexts(int fieldTag) const
{
    switch (fieldTag) {
    case BusinessTypeTag:
        return m_businessTypeArr;
    case UrgencyTag:
        return m_urgencyDegreeArr;
    case SubbranchTag:
        return sumberNameArr();
    case TerminalTag:
        return m_terminalInfoArr;
    case AppointTag:
        return m_appointArr;
    default:
        return {};
    }
}

void TemporaryTaskForm::selectedDIYSelectField(DIYSelectField *field)
{
    // While the form is locked, taps on fields do nothing.
    if (!m_editable)
        return;
    if (field->tag() == MerchantCodeTag) {
        Q_EMIT merchantNumberRequested();
        return;
    }
    // Missing types are requested, and the list still opens. It stays empty until
    // showBusinessTypes reloads it.
    if (field->tag() == BusinessTypeTag && m_businessTypeArr.isEmpty())
        Q_EMIT businessTypesRequested();
    openList(field);
}

void TemporaryTaskForm::openList(DIYSelectField *field)
{
    static const QHash<int, QString> names {{BusinessTypeTag, QStringLiteral("businessTypeSelectView")},
                                            {UrgencyTag, QStringLiteral("urgencyDegreeSelectView")},
                                            {SubbranchTag, QStringLiteral("subbranchNameSelectView")},
                                            {TerminalTag, QStringLiteral("terminalCodeSelectView")},
                                            {AppointTag, QStringLiteral("appointSelectView")}};
    const int tag = field->tag();
    // Fields without a list, such as merchant code, open nothing and keep their closed arrow.
    if (!names.contains(tag))
        return;
    field->setImage(arrow(true));
    // The reference lets a new list be stored in place. Each list is made once and reused; its
    // texts are kept current only by the reloads in showMerchant, showBusinessTypes and
    // chooseSubbranch.
    QPointer<::DIYSelectView> &list = m_lists[tag + ListOffset];
    if (!list) {
        list = new ::DIYSelectView(listTexts(tag), m_listHost->size(), m_listHost);
        list->setObjectName(names.value(tag));
        list->setTag(tag + ListOffset);
        list->setDelegate(this);
    }
    // The check shows what the field shows: nothing before a terminal is chosen.
    list->setSelectedRow(tag == TerminalTag ? m_terminalIndex : listTexts(tag).indexOf(field->title()));
    list->show();
    list->raise();
}

void TemporaryTaskForm::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    // Subtracting ListOffset from the list's tag gives back its field's tag.
    const int fieldTag = selectView->tag() - ListOffset;
    DIYSelectField *field = selectField(fieldTag);
    if (!field)
        return;
    field->setImage(arrow(false));
    const int row = indexPath.row;
    switch (fieldTag) {
    case BusinessTypeTag:
        if (row >= 0 && row < m_businessTypeArr.size())
            m_businessType->setTitle(m_businessTypeArr.at(row));
        break;
    case UrgencyTag:
        if (row >= 0 && row < m_urgencyDegreeArr.size())
            m_urgency->setTitle(m_urgencyDegreeArr.at(row));
        break;
    case SubbranchTag:
        if (m_merchant && row >= 0 && row < m_merchant->subbranchCount())
            chooseSubbranch(row);
        break;
    case TerminalTag:
        // An out-of-range row here clears the terminal instead of being ignored.
        chooseTerminal(row);
        break;
    case AppointTag:
        if (row >= 0 && row < m_appointArr.size())
            m_appoint->setTitle(m_appointArr.at(row));
        break;
    default:
        break;
    }
}

void TemporaryTaskForm::OnlyReturn()
{
    // All five arrows are reset, because this call does not say which list it came from.
    for (DIYSelectField *field : {m_businessType, m_urgency, m_subbranch, m_appoint, m_terminal})
        field->setImage(arrow(false));
}

// Index -1, used for a merchant without sub-branches, leaves the sub-branch name, address and
// terminal list empty.
void TemporaryTaskForm::chooseSubbranch(int index)
{
    m_subbranchIndex = index;
    const QVariantMap subbranch = m_merchant ? m_merchant->subbranch(index) : QVariantMap();
    m_subbranch->setTitle(TemporaryTaskMerchant::subbranchName(subbranch));
    // The address shown is the one sent: the chosen sub-branch's.
    m_subbranchAddress->setText(TemporaryTaskMerchant::subbranchAddress(subbranch));
    // Shows the start of a long address rather than its end.
    m_subbranchAddress->setCursorPosition(0);
    m_terminalListArr = m_merchant ? m_merchant->terminals(index) : QVariantList();
    m_terminalInfoArr.clear();
    m_terminalCodeArr.clear();
    for (const QVariant &terminal : std::as_const(m_terminalListArr)) {
        m_terminalInfoArr << TemporaryTaskMerchant::terminalRow(terminal.toMap());
        m_terminalCodeArr << TemporaryTaskMerchant::terminalNo(terminal.toMap());
    }
    // A new sub-branch always drops the terminal choice, because the old index pointed into the
    // old list.
    chooseTerminal(-1);
    if (::DIYSelectView *list = m_lists.value(TerminalTag + ListOffset))
        list->ReloadWithDate(m_terminalInfoArr);
}

void TemporaryTaskForm::chooseTerminal(int index)
{
    // Any index outside the codes, -1 included, clears both the index and the field's title.
    if (index < 0 || index >= m_terminalCodeArr.size()) {
        m_terminalIndex = -1;
        m_terminal->setTitle(QStringLiteral(""));
        return;
    }
    m_terminalIndex = index;
    m_terminal->setTitle(m_terminalCodeArr.at(index));
}
