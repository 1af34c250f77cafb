#include "MerApplyView.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "Image.h"
#include "MccChoices.h"
#include "MerSectionLook.h"
#include "ProgressHud.h"
#include "RecordFields.h"
#include "ScreenRequest.h"
#include "Theme.h"
#include "TouchScroll.h"

#include <QLabel>
#include <QScrollArea>

namespace {

using namespace MerSectionLook;
using Theme::systemFont;

// How long a hint on what to choose first stays: long enough to read.
constexpr double HintSeconds = 1.5;

QString labelOfTag(int tag)
{
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Apply))
        if (field.kind == CollectFields::Kind::Choice && field.tag == tag)
            return field.caption;
    return {};
}

MccChoices::Choice choiceOfTag(int fieldTag)
{
    return MccChoices::Choice(fieldTag / 100 - 1);
}

// A stored value as a title: an absent one leaves the field untitled.
QString storedTitle(const QVariant &value)
{
    return RecordFields::isSet(value) ? AnswerEnvelope::textOf(value) : QString();
}

// The choices without codes: the name in the field's title is the value.
bool isNamed(MccChoices::Choice choice)
{
    return choice == MccChoices::MmcSmall || choice == MccChoices::MerCess || choice == MccChoices::MerCessOther;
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
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Apply)) {
        QWidget *control = addFieldRow(m_contentView, field, top, this);
        if (auto *text = qobject_cast<DIYTextField *>(control)) {
            m_textFields << text;
            connect(text, &QLineEdit::textChanged, this, &MerApplyView::valuesChanged);
        } else if (auto *select = qobject_cast<DIYSelectField *>(control); select && choiceOfField(field)) {
            m_choiceFields[*choiceOfField(field)] = select;
        }
        top += rowHeight(field) + RowPitch - FieldHeight;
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
    QList<QWidget *> controls;
    for (DIYTextField *field : m_textFields)
        controls << field;
    return controls;
}

DIYTextField *MerApplyView::nameField() const
{
    return m_contentView->findChild<DIYTextField *>(QStringLiteral("nameField"));
}

DIYTextField *MerApplyView::numField() const
{
    return m_contentView->findChild<DIYTextField *>(QStringLiteral("numField"));
}

std::optional<MccChoices::Choice> MerApplyView::choiceOfField(const CollectFields::Field &field)
{
    // A choice's tag names its list: 100 the equipment types ... 600 the other fee rates.
    if (field.kind != CollectFields::Kind::Choice || field.tag % 100 != 0 || field.tag < EquipmentTypeTag
        || field.tag > MerCessOtherTag)
        return std::nullopt;
    return MccChoices::Choice(field.tag / 100 - 1);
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
        Q_EMIT valuesChanged();
    });
    connect(m_choices, &MccChoices::listChanged, this, [this](MccChoices::Choice choice) {
        if (::DIYSelectView *list = m_selectViews[choice])
            list->ReloadWithDate(m_choices->names(choice));
    });
    connect(m_choices, &MccChoices::loadFinished, this, [this](MccChoices::Choice choice, bool last, const QString &) {
        // A list that came back empty offers nothing to choose: its field is not asked for (a
        // list with entries is, until one is chosen).
        const bool offered = !m_choices->names(choice).isEmpty();
        if (m_notOffered[choice] == offered) {
            m_notOffered[choice] = !offered;
            Q_EMIT valuesChanged();
        }
        // The spinner goes once every list has come to its end, whichever way (an empty list
        // too): it must never stay over the section for good. A failure's text stays its time.
        if (last && !m_choices->isAnyLoading())
            listsLoaded(m_waitHud);
    });
    connect(m_choices, &MccChoices::loadFailed, this, [this](MccChoices::Choice choice, const QString &text) {
        // The section and what was typed stay; the field asks again when tapped.
        m_choiceFields[choice]->setImage(Image::named(QStringLiteral("down_dark0")));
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

QVariantMap MerApplyView::values() const
{
    QVariantMap values;
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Apply)) {
        const std::optional<MccChoices::Choice> choice = choiceOfField(field);
        if (!choice) {
            values.insert(field.key, shownText(m_contentView->findChild<QWidget *>(field.control)));
            continue;
        }
        // The choice's code, or its name where its list has no codes. Nothing chosen shows
        // nothing, still to be chosen; a list that offered nothing (or a record that never held a
        // value, while its list has not come) leaves the value unset.
        const QString chosen = isNamed(*choice) ? m_choiceFields[*choice]->title() : m_choices->choice(*choice).code;
        if (!chosen.isEmpty())
            values.insert(field.key, chosen);
        else if (!m_notOffered[*choice])
            values.insert(field.key, QString(QLatin1String("")));
    }
    return values;
}

void MerApplyView::setValues(const QVariantMap &values)
{
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Apply)) {
        const QVariant value = values.value(field.key);
        const std::optional<MccChoices::Choice> choice = choiceOfField(field);
        if (!choice) {
            showText(m_contentView->findChild<QWidget *>(field.control), AnswerEnvelope::textOf(value));
            continue;
        }
        m_choices->hold(*choice, storedTitle(value));
        m_notOffered[*choice] = !RecordFields::isSet(value);
        // The titles the record holds as they are (an empty one stays empty, not untitled); the
        // others follow from the held codes when their lists come.
        if (isNamed(*choice))
            m_choiceFields[*choice]->setTitle(storedTitle(value));
    }
    Q_EMIT valuesChanged();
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
