#include "MerTerminalView.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "MerSectionLook.h"
#include "Theme.h"

namespace {

struct TerminalRow
{
    const char *name; // the field's objectName
    const char *label;
    const char *placeholder;
};

// The section's three fields, top to bottom.
constexpr int RowCount = 3;
const TerminalRow TerminalRows[RowCount] = {
    {"terminalSNField", "终端序列号", "终端机身上的序列号"},
    {"depositSNField", "押金单号", "押金收据上的编号"},
    {"terminalServiceSNField", "服务协议号", "终端服务协议上的编号"},
};

using namespace MerSectionLook;
using Theme::systemFont;

} // namespace

MerTerminalView *MerTerminalView::merTerminalView(QWidget *parent)
{
    auto *view = new MerTerminalView(parent);
    view->hide();
    return view;
}

QRect MerTerminalView::frameIn(const QSize &formSize)
{
    return MerSectionLook::frameIn(formSize);
}

MerTerminalView::MerTerminalView(QWidget *parent) : QWidget(parent)
{
    setUpSection(this, QStringLiteral("MerTerminalView"), parent);
    // A touch beside the fields closes the keyboard.
    EndEditing::onBackgroundTap(this);

    addHeading(this, QStringLiteral("终端信息"));

    DIYTextField **fields[RowCount] = {&m_terminalSNField, &m_depositSNField, &m_terminalServiceSNField};
    for (int i = 0; i < RowCount; ++i) {
        const TerminalRow &row = TerminalRows[i];
        addCaption(this, QLatin1String(row.name), QString::fromUtf8(row.label), FirstRowTop + i * RowPitch, true);
        auto *field = new DIYTextField(this);
        field->setObjectName(QLatin1String(row.name));
        field->setFont(systemFont(16));
        field->setPlaceholderText(QString::fromUtf8(row.placeholder));
        *fields[i] = field;
    }
    layoutFields();
}

void MerTerminalView::layoutFields()
{
    const QList<QWidget *> fields = inputControls();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setGeometry(FieldX, FirstRowTop + i * RowPitch, fieldWidth(width()), FieldHeight);
}

void MerTerminalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

QList<QWidget *> MerTerminalView::inputControls() const
{
    return {m_terminalSNField, m_depositSNField, m_terminalServiceSNField};
}

MerTerminalValues MerTerminalView::values() const
{
    return {m_terminalSNField->text(), m_depositSNField->text(), m_terminalServiceSNField->text()};
}

void MerTerminalView::setValues(const MerTerminalValues &values)
{
    m_terminalSNField->setText(values.terminalSN);
    m_depositSNField->setText(values.depositSN);
    m_terminalServiceSNField->setText(values.terminalServiceSN);
}

void MerTerminalView::backgroundTap()
{
    EndEditing::endEditing(this);
}
