#include "MerApplyView.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "Image.h"
#include "MccChoices.h"
#include "MerSectionLook.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "Theme.h"
#include "TouchScroll.h"

#include <QLabel>
#include <QScrollArea>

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

using namespace MerSectionLook;
using Theme::systemFont;

// How long a hint on what to choose first stays: long enough to read.
constexpr double HintSeconds = 1.5;

QString labelOfTag(int tag)
{
    for (const Row &row : Rows)
        if (row.tag == tag)
            return QString::fromUtf8(row.label);
    return {};
}

MccChoices::Choice choiceOfTag(int fieldTag)
{
    return MccChoices::Choice(fieldTag / 100 - 1);
}

// A held value as the record keeps it: nothing while none is held.
QVariant heldValue(const QString &code)
{
    return code.isEmpty() ? QVariant() : QVariant(code);
}

// A title as the record keeps it: nothing for a field without one (never set, or cleared by an
// empty list), the text otherwise, the empty text included.
QVariant titleValue(const DIYSelectField *field)
{
    const QString title = field->title();
    return title.isNull() ? QVariant() : QVariant(title);
}

// A stored value as a title: an absent one leaves the field untitled.
QString storedTitle(const QVariant &value)
{
    return RecordFields::isSet(value) ? AnswerEnvelope::textOf(value) : QString();
}

} // namespace

MerApplyView *MerApplyView::merApplyView(QWidget *parent)
{
    auto *view = new MerApplyView(parent);
    view->hide();
    return view;
}

QRect MerApplyView::frameIn(const QSize &formSize)
{
    return MerSectionLook::frameIn(formSize);
}

MerApplyView::MerApplyView(QWidget *parent) : QWidget(parent)
{
    setUpSection(this, QStringLiteral("MerApplyView"), parent);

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
    TouchScroll::enable(m_scrollView);
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAutoFillBackground(true);
    m_contentView->setPalette(palette());
    // A tap beside the fields closes the keyboard.
    EndEditing::onBackgroundTap(m_contentView);

    addHeading(m_contentView, QStringLiteral("申请信息"));

    int top = FirstRowTop;
    for (const Row &row : Rows) {
        addCaption(m_contentView, QLatin1String(row.name), QString::fromUtf8(row.label), top, true);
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
    const int width = fieldWidth(w);
    for (QWidget *child : m_contentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QVariant top = child->property("rowTop");
        if (!top.isValid())
            continue;
        const QRect frame(FieldX, top.toInt(), width, FieldHeight);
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

void MerApplyView::bindChoices()
{
    m_choices = new MccChoices(this);
    connect(m_choices, &MccChoices::choiceChanged, this, [this](MccChoices::Choice choice) {
        m_choiceFields[choice]->setTitle(m_choices->choice(choice).name);
    });
    connect(m_choices, &MccChoices::listChanged, this, [this](MccChoices::Choice choice) {
        if (::DIYSelectView *list = m_selectViews[choice])
            list->ReloadWithDate(m_choices->names(choice));
    });
    connect(m_choices, &MccChoices::loadFinished, this, [this](MccChoices::Choice, bool last, const QString &text) {
        // A failure's text stays until it has been read: other lists' texts do not replace it.
        if (!text.isEmpty() && !m_showsFailure)
            m_waitHud->setLabelText(text);
        // The overlay goes once every list has come to its end, whichever way (an empty list
        // too): it must never stay over the section for good.
        if (last && !m_choices->isAnyLoading())
            m_waitHud->hide(true, TextSeconds);
    });
    connect(m_choices, &MccChoices::loadFailed, this, [this](MccChoices::Choice choice, const QString &text) {
        // The section and what was typed stay; the field asks again when tapped.
        m_choiceFields[choice]->setImage(Image::named(QStringLiteral("down_dark0")));
        m_showsFailure = true;
        showOverlayText(m_waitHud, text, TextSeconds);
    });
    connect(m_choices, &MccChoices::expired, this, [this] {
        m_waitHud->hide(false);
        if (m_delegate)
            m_delegate->exitToLogin();
    });
}

void MerApplyView::getEquipemtTypeData()
{
    m_choices->loadEquipmentTypes();
}

void MerApplyView::getMMCBigData()
{
    m_choices->loadBigClasses();
}

void MerApplyView::getCessOtherData()
{
    m_choices->loadOtherCess();
}

void MerApplyView::getMMCSmallDataWithPid(const QString &pid)
{
    m_choices->loadSmallClasses(pid);
}

void MerApplyView::getMerTypeDataWithPid(const QString &pid, const QString &smallName)
{
    m_choices->loadMerTypes(pid, smallName);
}

void MerApplyView::getCessDataWithMcc(const QString &mcc)
{
    m_choices->loadCess(mcc);
}

QString MerApplyView::equipmentTypeId() const
{
    return m_choices->choice(MccChoices::EquipmentType).code;
}

QString MerApplyView::mmcBigPid() const
{
    return m_choices->choice(MccChoices::MmcBig).code;
}

QString MerApplyView::merTypeMcc() const
{
    return m_choices->choice(MccChoices::MerType).code;
}

QStringList MerApplyView::listOf(int tag) const
{
    return choiceField(tag) ? m_choices->names(choiceOfTag(tag)) : QStringList();
}

MerApply MerApplyView::values() const
{
    MerApply values;
    values.name = m_nameField->text();
    values.num = m_numField->text();
    values.equipmentTypeId = heldValue(equipmentTypeId());
    values.MMCBig = heldValue(mmcBigPid());
    values.MMCSmall = titleValue(mmcSmallField());
    values.MerType = heldValue(merTypeMcc());
    values.MerCess = titleValue(merCessField());
    values.MerCessOther = titleValue(merCessOtherField());
    return values;
}

void MerApplyView::setValues(const MerApply &values)
{
    m_nameField->setText(AnswerEnvelope::textOf(values.name));
    m_numField->setText(AnswerEnvelope::textOf(values.num));
    m_choices->hold(MccChoices::EquipmentType, AnswerEnvelope::textOf(values.equipmentTypeId));
    m_choices->hold(MccChoices::MmcBig, AnswerEnvelope::textOf(values.MMCBig));
    m_choices->hold(MccChoices::MmcSmall, storedTitle(values.MMCSmall));
    m_choices->hold(MccChoices::MerType, AnswerEnvelope::textOf(values.MerType));
    m_choices->hold(MccChoices::MerCess, storedTitle(values.MerCess));
    m_choices->hold(MccChoices::MerCessOther, storedTitle(values.MerCessOther));
    // The titles the record holds as they are (an empty one stays empty, not untitled).
    mmcSmallField()->setTitle(storedTitle(values.MMCSmall));
    merCessField()->setTitle(storedTitle(values.MerCess));
    merCessOtherField()->setTitle(storedTitle(values.MerCessOther));
}

void MerApplyView::selectedDIYSelectField(DIYSelectField *field)
{
    if (choiceField(field->tag()) == field)
        openList(field->tag() / 100 - 1);
}

void MerApplyView::openList(int index)
{
    const auto choice = MccChoices::Choice(index);
    // A list that failed is asked for again rather than shown empty.
    if (m_choices->hasFailed(choice)) {
        m_showsFailure = false;
        showAskingAgain(m_waitHud);
        m_choices->retry(choice);
        return;
    }
    // An empty list because the level above has no choice yet, or because it is on its way, is
    // not "no data": say what to do instead.
    if (m_choices->names(choice).isEmpty()) {
        if (const std::optional<MccChoices::Choice> missing = m_choices->unchosenAbove(choice)) {
            showOverlayText(m_waitHud, QStringLiteral("请先选择%1").arg(labelOfTag((*missing + 1) * 100)), HintSeconds);
            return;
        }
        if (m_choices->isLoading(choice)) {
            showAskingAgain(m_waitHud);
            return;
        }
    }
    const int fieldTag = (index + 1) * 100;
    openChoiceList(m_selectViews[index], m_choices->names(choice), m_choiceFields[index]->title(),
                   parentWidget() ? parentWidget() : this, fieldTag + 1, this, QStringLiteral("selectView%1").arg(fieldTag));
    m_choiceFields[index]->setImage(Image::named(QStringLiteral("down_dark1")));
}

void MerApplyView::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    const int fieldTag = selectView->tag() - 1;
    if (!choiceField(fieldTag))
        return;
    // A list emptied since it was shown offers nothing to take.
    m_choices->choose(choiceOfTag(fieldTag), indexPath.row);
    choiceField(fieldTag)->setImage(Image::named(QStringLiteral("down_dark0")));
}

void MerApplyView::OnlyReturn()
{
    for (DIYSelectField *field : m_choiceFields)
        field->setImage(Image::named(QStringLiteral("down_dark0")));
}
