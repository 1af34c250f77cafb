/*
 * Builds a scrollable form from a server-given list of element descriptions. Each element gets a
 * label and, for the five known types, a control whose tag is FirstTag plus its index. buildView
 * creates everything on one surface inside a scroll area and records each element. It also records
 * per-tag tables of item keys and values for selects, radioboxes and checkboxes. layoutPage stacks
 * the elements with fixed steps, and contentHeight walks the same steps. submitInfoList reads each
 * control back and maps shown texts to keys through those tables. Select fields open a
 * DIYSelectView in the page's parent, tagged tag × 100; its callbacks divide the tag by 100 to
 * find the field again.
 */
#include "DefineView.h"

#include "CheckBoxButton.h"
#include "DIYTextField.h"
#include "Image.h"
#include "SegmentedControl.h"
#include "TaskInfo.h"
#include "TaskScreens.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

const QString TextFieldType = QStringLiteral("textfield");
const QString SelectType = QStringLiteral("select");
const QString RadioType = QStringLiteral("radiobox");
const QString CheckType = QStringLiteral("checkbox");
const QString TextAreaType = QStringLiteral("textarea");

constexpr int Top = 10;
constexpr int LabelHeight = 20;
constexpr int LabelStep = 25;
constexpr int ControlHeight = 35;
constexpr int ControlStep = 45;
constexpr int CheckRow = 30;
constexpr int TextAreaHeight = 100;
constexpr int TextAreaStep = 110;

// An element's items, in order: keys as the server gave them, values as shown.
QPair<QVariantList, QStringList> itemsOf(const QVariantMap &element)
{
    QPair<QVariantList, QStringList> items;
    for (const QVariant &item : element.value(QStringLiteral("item")).toList()) {
        const QVariantMap map = item.toMap();
        items.first << map.value(QStringLiteral("key"));
        items.second << TaskInfo::text(map.value(QStringLiteral("value")));
    }
    return items;
}

// Whether an item's key is the element's default: compared as text; no default matches nothing.
bool isDefault(const QVariantMap &element, const QVariant &key)
{
    const QVariant defaultValue = element.value(QStringLiteral("defaultv"));
    // Both sides are compared as text, so a numeric default 2 matches an item whose key is the
    // string "2".
    return defaultValue.isValid() && !defaultValue.isNull() && TaskInfo::text(key) == TaskInfo::text(defaultValue);
}

} // namespace

DefineView::DefineView(const QRect &frame, QWidget *parent) : TaskPage(parent)
{
    setObjectName(QStringLiteral("DefineView"));
    TaskScreens::fill(this, Qt::white);
    setFrame(frame);
}

DefineView::~DefineView()
{
    // The choice lists live in the parent, which outlives the page: they must not call it back.
    for (const QPointer<::DIYSelectView> &list : std::as_const(m_lists))
        delete list.data();
}

// Lists go first because they live outside this page. The scroll area is deleted next, taking the
// surface and every label and control with it. Only then are the elements and tables, which point
// at those widgets, emptied.
void DefineView::clear()
{
    for (const QPointer<::DIYSelectView> &list : std::as_const(m_lists))
        delete list.data();
    m_lists.clear();
    // The scroll area owns the surface it was given, so this also frees the surface, and the
    // m_mainView guard turns null.
    delete m_scrollView;
    m_scrollView = nullptr;
    m_elements.clear();
    m_selectTable.clear();
    m_radioTable.clear();
    m_checkTable.clear();
}

void DefineView::buildView()
{
    clear();
    m_scrollView = TaskPages::verticalScrollArea(this, "scrollView");
    // A touch on the form's surface (not on a control) reaches the page, which ends editing.
    auto *surface = new QWidget;
    surface->setObjectName(QStringLiteral("mainView"));
    TaskScreens::fill(surface, Qt::white);
    m_mainView = surface;

    for (int i = 0; i < m_subViewInfoList.size(); ++i) {
        const QVariantMap entry = m_subViewInfoList.at(i).toMap();
        Element e;
        e.type = TaskInfo::text(entry.value(QStringLiteral("type")));
        // Element 0 gets 52001 and element 2 gets 52003, whether or not the element ends up with a
        // control.
        e.tag = FirstTag + i;
        e.element = entry.value(QStringLiteral("element")).toMap();
        e.label = TaskPages::caption(TaskInfo::text(e.element.value(QStringLiteral("lable"))), surface);
        e.label->setObjectName(QStringLiteral("label%1").arg(e.tag));
        const QString defaultText = TaskInfo::text(e.element.value(QStringLiteral("defaultv")));

        if (e.type == TextFieldType) {
            auto *field = new DIYTextField(surface);
            field->setText(defaultText);
            field->setTag(e.tag);
            e.control = field;
        } else if (e.type == SelectType) {
            const auto items = itemsOf(e.element);
            auto *field = new DIYSelectField(surface);
            field->setTag(e.tag);
            field->setDelegate(this);
            field->setImage(Image::named(QStringLiteral("down_dark0.png")));
            // The first item, whatever the default says; no items, no choice to show.
            field->setTitle(items.second.isEmpty() ? QStringLiteral("") : items.second.constFirst());
            // The field stores only the shown text; answerValue later looks it up in this pair to
            // find its key.
            m_selectTable.insert(e.tag, items);
            e.control = field;
        } else if (e.type == RadioType) {
            const auto items = itemsOf(e.element);
            auto *segments = new SegmentedControl(items.second, surface);
            // The first item whose key matches the default is chosen; with no match the first item
            // is used, and -1 when there are no items.
            int selected = items.first.isEmpty() ? -1 : 0;
            for (int k = 0; k < items.first.size(); ++k) {
                if (isDefault(e.element, items.first.at(k))) {
                    selected = k;
                    break;
                }
            }
            segments->setSelectedSegmentIndex(selected);
            m_radioTable.insert(e.tag, items.first);
            e.control = segments;
        } else if (e.type == CheckType) {
            const auto items = itemsOf(e.element);
            auto *container = new QWidget(surface);
            for (int k = 0; k < items.first.size(); ++k) {
                auto *box = new CheckBoxButton(items.second.at(k), container);
                // Names like "checkbox52003_1" tell the boxes of different elements apart.
                box->setObjectName(QStringLiteral("checkbox%1_%2").arg(e.tag).arg(k));
                box->setShowsTitle(false);
                box->setTicked(isDefault(e.element, items.first.at(k)));
                // Toggles on press, not on release.
                connect(box, &QAbstractButton::pressed, this, [this, box] { checkboxSelected(box); });
                QLabel *label = TaskScreens::plainLabel(items.second.at(k), container);
                QFont font = label->font();
                font.setPixelSize(15);
                label->setFont(font);
                // The item's text ticks its box too: a box alone is a small target.
                label->installEventFilter(this);
                e.boxes << box;
                e.boxLabels << label;
            }
            m_checkTable.insert(e.tag, items);
            e.control = container;
        } else if (e.type == TextAreaType) {
            QPlainTextEdit *area = TaskPages::textView(surface);
            area->setPlainText(defaultText);
            e.control = area;
        }
        if (e.control) {
            // An unknown type has no control, so only its label is shown.
            e.control->setObjectName(QString::number(e.tag));
            e.control->setProperty("tag", e.tag);
        }
        m_elements << e;
    }

    m_scrollView->setWidget(surface);
    layoutPage();
    m_scrollView->show();
}

void DefineView::layoutPage()
{
    if (!m_scrollView)
        return;
    // contentHeight() is passed along with the page size; it follows the same steps as the loop
    // below, so both see the same total.
    const int w = TaskPages::contentWidth(m_scrollView, width(), height(), contentHeight());
    const int fieldWidth = qMax(0, w - 30);
    int y = Top;
    for (const Element &e : std::as_const(m_elements)) {
        e.label->setGeometry(15, y, fieldWidth, LabelHeight);
        y += LabelStep;
        if (e.type == CheckType) {
            // The container is 30 per box high; each box and its label sit 5 below the top of
            // their 30-high row, with the label starting at x 60.
            e.control->setGeometry(15, y, fieldWidth, CheckRow * int(e.boxes.size()));
            for (int k = 0; k < e.boxes.size(); ++k) {
                e.boxes.at(k)->setGeometry(15, 5 + CheckRow * k, CheckBoxButton::BoxSize, CheckBoxButton::BoxSize);
                e.boxLabels.at(k)->setGeometry(60, 5 + CheckRow * k, qMax(0, fieldWidth - 60), LabelHeight);
            }
        } else if (e.type == TextAreaType) {
            e.control->setGeometry(15, y, fieldWidth, TextAreaHeight);
        } else if (auto *field = qobject_cast<DIYSelectField *>(e.control)) {
            field->setFrame(QRect(15, y, fieldWidth, ControlHeight));
        } else if (e.control) {
            e.control->setGeometry(15, y, fieldWidth, ControlHeight);
        }
        // A text field followed by a three-item checkbox element: label at 10, field at 35, next
        // label at 80, container at 105, ending at 105 + 95 = 200, the surface's height.
        y += controlStep(e);
    }
    m_scrollView->setGeometry(0, 0, width(), height());
    m_mainView->resize(w, y);
}

int DefineView::controlStep(const Element &e)
{
    if (!e.control)
        return 0;
    if (e.type == CheckType)
        return CheckRow * int(e.boxes.size()) + 5;
    if (e.type == TextAreaType)
        return TextAreaStep;
    return ControlStep;
}

int DefineView::contentHeight() const
{
    int y = Top;
    for (const Element &e : m_elements)
        y += LabelStep + controlStep(e);
    return y;
}

QWidget *DefineView::viewWithTag(int tag) const
{
    for (const Element &e : m_elements)
        if (e.tag == tag)
            return e.control;
    return nullptr;
}

QVariantList DefineView::submitInfoList()
{
    // The answers of this moment: a second submission after a failed one sends each answer once.
    m_submitInfoList.clear();
    for (const Element &e : std::as_const(m_elements)) {
        QVariantMap answer;
        if (e.element.contains(QStringLiteral("id")))
            answer.insert(QStringLiteral("customId"), e.element.value(QStringLiteral("id")));
        if (e.element.contains(QStringLiteral("lable")))
            answer.insert(QStringLiteral("keyName"), TaskInfo::text(e.element.value(QStringLiteral("lable"))));
        // An unset id is a null string and is left out; one set to an empty string is still sent.
        if (!m_taskId.isNull())
            answer.insert(QStringLiteral("taskId"), m_taskId);
        if (!m_taskNo.isNull())
            answer.insert(QStringLiteral("taskNo"), m_taskNo);
        const QVariant value = answerValue(e);
        if (value.isValid())
            answer.insert(QStringLiteral("keyValue"), value);
        m_submitInfoList << answer;
    }
    return m_submitInfoList;
}

QVariant DefineView::answerValue(const Element &e) const
{
    if (e.type == TextFieldType)
        return static_cast<DIYTextField *>(e.control)->text();
    if (e.type == TextAreaType)
        return static_cast<QPlainTextEdit *>(e.control)->toPlainText();
    if (e.type == SelectType) {
        const auto &[keys, values] = m_selectTable.value(e.tag);
        // The chosen text is mapped back to its key by position. Where two items share a text, the
        // first one's key is used; an unknown text gives "".
        const qsizetype index = values.indexOf(static_cast<DIYSelectField *>(e.control)->title());
        return index >= 0 && index < keys.size() ? keys.at(index) : QVariant(QStringLiteral(""));
    }
    if (e.type == RadioType) {
        const QVariantList keys = m_radioTable.value(e.tag);
        const int index = static_cast<SegmentedControl *>(e.control)->selectedSegmentIndex();
        return index >= 0 && index < keys.size() ? keys.at(index) : QVariant(QStringLiteral(""));
    }
    if (e.type == CheckType) {
        const auto &[keys, values] = m_checkTable.value(e.tag);
        QString joined = QStringLiteral("");
        // Boxes are walked in item order, so ticking the first and third items of keys 1, 2 and 3
        // gives "1,3".
        for (const CheckBoxButton *box : e.boxes) {
            if (!box->isTicked())
                continue;
            const qsizetype index = values.indexOf(box->text());
            if (index < 0 || index >= keys.size())
                continue;
            if (!joined.isEmpty())
                joined += QLatin1Char(',');
            joined += TaskInfo::text(keys.at(index));
        }
        return joined;
    }
    // An unknown type returns an invalid value, which submitInfoList skips, so that answer has no
    // "keyValue".
    return QVariant();
}

void DefineView::selectedDIYSelectField(DIYSelectField *field)
{
    // Field 52001's list is 5200100, which still fits in an int.
    const int listTag = field->tag() * 100;
    QWidget *host = parentWidget() ? parentWidget() : this;
    ::DIYSelectView *list = nullptr;
    for (const QPointer<::DIYSelectView> &made : std::as_const(m_lists))
        if (made && made->tag() == listTag)
            list = made;
    // A list already made for this field is shown again; otherwise one is created covering the
    // whole parent, showing the field's values.
    if (!list) {
        list = new ::DIYSelectView(m_selectTable.value(field->tag()).second, host->size(), host);
        list->setObjectName(QStringLiteral("DIYSelectView%1").arg(listTag));
        list->setTag(listTag);
        list->setDelegate(this);
        m_lists << list;
    }
    list->show();
    list->raise();
    // The open-arrow image; both list callbacks put back down_dark0.
    field->setImage(Image::named(QStringLiteral("down_dark1.png")));
}

void DefineView::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    // Dividing by 100 undoes the tag given in selectedDIYSelectField: 5200100 becomes 52001.
    const int tag = selectView->tag() / 100;
    auto *field = qobject_cast<DIYSelectField *>(viewWithTag(tag));
    if (!field)
        return;
    field->setImage(Image::named(QStringLiteral("down_dark0.png")));
    const QStringList values = m_selectTable.value(tag).second;
    // A row outside the values still closes the arrow but leaves the title unchanged.
    if (indexPath.isValid() && indexPath.row >= 0 && indexPath.row < values.size())
        field->setTitle(values.at(indexPath.row));
}

void DefineView::OnlyReturn()
{
    // The closed list is not identified, so every select field's arrow is reset.
    for (auto it = m_selectTable.cbegin(); it != m_selectTable.cend(); ++it)
        if (auto *field = qobject_cast<DIYSelectField *>(viewWithTag(it.key())))
            field->setImage(Image::named(QStringLiteral("down_dark0.png")));
}

void DefineView::checkboxSelected(CheckBoxButton *button)
{
    button->setTicked(!button->isTicked());
}

void DefineView::backgroundTap()
{
    exit();
}

bool DefineView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (const Element &e : std::as_const(m_elements)) {
            // The cast is only used for comparing pointers. Returning true consumes the press, so
            // the label's own handling does not also run.
            const qsizetype k = e.boxLabels.indexOf(static_cast<QLabel *>(watched));
            if (k >= 0) {
                checkboxSelected(e.boxes.at(k));
                return true;
            }
        }
    }
    return TaskPage::eventFilter(watched, event);
}
