/*
 * Builds the terminal section from CollectFields' terminal rows and offers their texts as a map
 * keyed by each field's key. The constructor places the rows downward from FirstRowTop, keeps the
 * controls in m_fields and forwards every text edit as valuesChanged. Each resize lays the fields
 * out again at the new width from their stored "rowTop". values() and setValues() find each
 * control by its CollectFields control name, which addFieldRow gives it.
 */
#include "MerTerminalView.h"

#include "AnswerEnvelope.h"
#include "CollectFields.h"
#include "DIYTextField.h"
#include "EndEditing.h"
#include "MerSectionLook.h"
#include "Theme.h"

using namespace MerSectionLook;

MerTerminalView *MerTerminalView::merTerminalView(QWidget *parent)
{
    auto *view = new MerTerminalView(parent);
    // Stays hidden until the form shows it.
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

    int top = FirstRowTop;
    for (const CollectFields::Field &row : CollectFields::of(CollectSection::Terminal)) {
        // No select delegate is passed, so any select row here would open nothing.
        QWidget *control = addFieldRow(this, row, top, nullptr);
        if (auto *text = qobject_cast<DIYTextField *>(control))
            connect(text, &QLineEdit::textChanged, this, &MerTerminalView::valuesChanged);
        // A photo row has no control and is not laid out.
        if (control)
            m_fields << control;
        // The next top is this row's height plus the 18-point gap (RowPitch − FieldHeight). Text
        // rows land at 68, 126, 184; a 120-high remark would push the next row 138 lower.
        top += rowHeight(row) + RowPitch - FieldHeight;
    }
    layoutFields();
}

DIYTextField *MerTerminalView::field(const char *objectName) const
{
    return findChild<DIYTextField *>(QLatin1String(objectName));
}

void MerTerminalView::layoutFields()
{
    for (QWidget *control : std::as_const(m_fields))
        control->setGeometry(FieldX, control->property("rowTop").toInt(), fieldWidth(width()), FieldHeight);
}

void MerTerminalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

QList<QWidget *> MerTerminalView::inputControls() const
{
    return m_fields;
}

QVariantMap MerTerminalView::values() const
{
    QVariantMap values;
    for (const CollectFields::Field &row : CollectFields::of(CollectSection::Terminal))
        values.insert(row.key, shownText(findChild<QWidget *>(row.control)));
    return values;
}

void MerTerminalView::setValues(const QVariantMap &values)
{
    for (const CollectFields::Field &row : CollectFields::of(CollectSection::Terminal))
        showText(findChild<QWidget *>(row.control), AnswerEnvelope::textOf(values.value(row.key)));
}

void MerTerminalView::backgroundTap()
{
    EndEditing::endEditing(this);
}
