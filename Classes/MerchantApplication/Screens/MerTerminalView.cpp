#include "MerTerminalView.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "MerBaseView.h"
#include "Theme.h"

#include <QLabel>

namespace {

struct Row
{
    const char *name; // the field's objectName
    const char *label;
    const char *placeholder;
};

// The section's three fields, top to bottom.
constexpr int RowCount = 3;
const Row Rows[RowCount] = {
    {"terminalSNField", "终端序列号", "终端机身上的序列号"},
    {"depositSNField", "押金单号", "押金收据上的编号"},
    {"terminalServiceSNField", "服务协议号", "终端服务协议上的编号"},
};

// A heading, then one row per field, the label right-aligned before its field (as in the other
// sections).
constexpr int HeadingTop = 18;
constexpr int HeadingHeight = 30;
constexpr int FirstRowTop = 68;
constexpr int RowPitch = 58;
constexpr int FieldHeight = 40;
constexpr int LabelX = 20;
constexpr int LabelWidth = 160;
constexpr int FieldX = 196;
constexpr int FieldRightMargin = 36;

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
    return MerBaseView::frameIn(formSize);
}

MerTerminalView::MerTerminalView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MerTerminalView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(palette);
    if (parent)
        setGeometry(frameIn(parent->size()));
    // A touch beside the fields closes the keyboard.
    EndEditing::onBackgroundTap(this);

    auto *heading = new QLabel(QStringLiteral("终端信息"), this);
    heading->setObjectName(QStringLiteral("pageHeading"));
    heading->setFont(systemFont(20, true));
    heading->setGeometry(LabelX, HeadingTop, 300, HeadingHeight);

    DIYTextField **fields[RowCount] = {&m_terminalSNField, &m_depositSNField, &m_terminalServiceSNField};
    for (int i = 0; i < RowCount; ++i) {
        const Row &row = Rows[i];
        auto *label = new QLabel(QString::fromUtf8(row.label), this);
        label->setObjectName(QLatin1String(row.name) + QStringLiteral("Label"));
        label->setFont(systemFont(16));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(LabelX, FirstRowTop + i * RowPitch, LabelWidth, FieldHeight);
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
    const int fieldWidth = std::max(120, width() - FieldX - FieldRightMargin);
    const QList<QWidget *> fields = inputControls();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setGeometry(FieldX, FirstRowTop + i * RowPitch, fieldWidth, FieldHeight);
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
