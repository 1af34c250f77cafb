#include "MerApplyView.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "Image.h"
#include "ProgressHud.h"
#include "Theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QScroller>

namespace {

struct Row
{
    const char *name; // the control's objectName
    const char *label;
    int tag; // 0: a text field
    const char *placeholder;
};

// The section's fields, top to bottom: the two texts, the equipment type, the cascade, and the
// other fee rate.
const Row Rows[] = {
    {"nameField", "申请人", 0, "申请人姓名"},
    {"numField", "申请台数", 0, "申请的终端台数"},
    {"equipmentTypeIdField", "机具类型", MerApplyView::EquipmentTypeTag, ""},
    {"mmcBigField", "行业大类", MerApplyView::MmcBigTag, ""},
    {"mmcSmallField", "行业小类", MerApplyView::MmcSmallTag, ""},
    {"merTypeField", "商户类型", MerApplyView::MerTypeTag, ""},
    {"merCessField", "商户费率", MerApplyView::MerCessTag, ""},
    {"merCessOtherField", "其他费率", MerApplyView::MerCessOtherTag, ""},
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
constexpr int BottomMargin = 44;

using Theme::systemFont;

} // namespace

MerApplyView *MerApplyView::merApplyView(QWidget *parent)
{
    auto *view = new MerApplyView(parent);
    view->hide();
    return view;
}

QRect MerApplyView::frameIn(const QSize &formSize)
{
    return MerBaseView::frameIn(formSize);
}

MerApplyView::MerApplyView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MerApplyView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(palette);
    if (parent)
        setGeometry(frameIn(parent->size()));

    buildFields();
    layoutFields();
    bindChoices();

    // The section's one overlay: up from the start, while the first lists are looked up.
    m_waitHud = new ProgressHud(this);
    m_waitHud->setObjectName(QStringLiteral("waitHud"));
    m_waitHud->setLabelText(QStringLiteral("信息加载中"));
    m_waitHud->show(false);
}

MerApplyView::~MerApplyView()
{
    // The pop-ups live on the form's view and point back here: they go with it.
    for (const QPointer<::DIYSelectView> &view : m_selectViews)
        delete view.data();
}

void MerApplyView::buildFields()
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    QScroller::grabGesture(m_scrollView->viewport(), QScroller::TouchGesture);
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAutoFillBackground(true);
    m_contentView->setPalette(palette());
    // A tap beside the fields closes the keyboard.
    EndEditing::onBackgroundTap(m_contentView);

    auto *heading = new QLabel(QStringLiteral("申请信息"), m_contentView);
    heading->setObjectName(QStringLiteral("pageHeading"));
    heading->setFont(systemFont(20, true));
    heading->setGeometry(LabelX, HeadingTop, 300, HeadingHeight);

    int top = FirstRowTop;
    for (const Row &row : Rows) {
        auto *label = new QLabel(QString::fromUtf8(row.label), m_contentView);
        label->setObjectName(QLatin1String(row.name) + QStringLiteral("Label"));
        label->setFont(systemFont(16));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(LabelX, top, LabelWidth, FieldHeight);
        QWidget *control = nullptr;
        if (row.tag == 0) {
            auto *field = new DIYTextField(m_contentView);
            field->setFont(systemFont(16));
            field->setPlaceholderText(QString::fromUtf8(row.placeholder));
            (m_nameField ? m_numField : m_nameField) = field;
            control = field;
        } else {
            auto *field = new DIYSelectField(m_contentView);
            field->setTag(row.tag);
            field->titleLabel()->setFont(systemFont(16));
            field->setImage(Image::named(QStringLiteral("down_dark0")));
            field->setDelegate(this);
            m_choiceFields[row.tag / 100 - 1] = field;
            control = field;
        }
        control->setObjectName(QLatin1String(row.name));
        control->setProperty("rowTop", top);
        top += RowPitch;
    }
    m_contentView->setProperty("contentHeight", top - RowPitch + FieldHeight + BottomMargin);
    m_scrollView->setWidget(m_contentView);
}

void MerApplyView::layoutFields()
{
    const int w = width();
    const int h = height();
    m_scrollView->setGeometry(0, 0, w, h);
    // Taller than the section, the content scrolls; shorter, it fills the section.
    m_contentView->resize(w, std::max(h, m_contentView->property("contentHeight").toInt()));
    const int fieldWidth = std::max(120, w - FieldX - FieldRightMargin);
    for (QWidget *child : m_contentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant top = child->property("rowTop");
        if (!top.isValid())
            continue;
        const QRect frame(FieldX, top.toInt(), fieldWidth, FieldHeight);
        if (auto *select = qobject_cast<DIYSelectField *>(child))
            select->setFrame(frame);
        else
            child->setGeometry(frame);
    }
    if (m_waitHud)
        m_waitHud->raise();
}

void MerApplyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

QList<QWidget *> MerApplyView::inputControls() const
{
    return {m_nameField, m_numField};
}

DIYSelectField *MerApplyView::choiceField(int tag) const
{
    if (tag % 100 != 0 || tag < EquipmentTypeTag || tag > MerCessOtherTag)
        return nullptr;
    return m_choiceFields[tag / 100 - 1];
}

::DIYSelectView *MerApplyView::selectView(int tag) const
{
    return choiceField(tag) ? m_selectViews[tag / 100 - 1].data() : nullptr;
}

void MerApplyView::backgroudTap()
{
    EndEditing::endEditing(this);
}

// Filled in with the lists.
void MerApplyView::bindChoices() { }
void MerApplyView::getEquipemtTypeData() { }
void MerApplyView::getMMCBigData() { }
void MerApplyView::getCessOtherData() { }
void MerApplyView::getMMCSmallDataWithPid(const QString &) { }
void MerApplyView::getMerTypeDataWithPid(const QString &, const QString &) { }
void MerApplyView::getCessDataWithMcc(const QString &) { }
QString MerApplyView::equipmentTypeId() const { return {}; }
QString MerApplyView::mmcBigPid() const { return {}; }
QString MerApplyView::merTypeMcc() const { return {}; }
QStringList MerApplyView::listOf(int) const { return {}; }
MerApply MerApplyView::values() const
{
    MerApply values;
    values.name = m_nameField->text();
    values.num = m_numField->text();
    return values;
}
void MerApplyView::setValues(const MerApply &) { }
void MerApplyView::selectedDIYSelectField(DIYSelectField *) { }
void MerApplyView::DIYSelectView(::DIYSelectView *, const IndexPath &) { }
void MerApplyView::OnlyReturn() { }
void MerApplyView::openList(int) { }
