#include "DefineView.h"

#include "CheckBoxButton.h"
#include "DIYTextField.h"
#include "Image.h"
#include "ScreenLook.h"
#include "SegmentedControl.h"
#include "TaskInfo.h"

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
    return defaultValue.isValid() && !defaultValue.isNull() && TaskInfo::text(key) == TaskInfo::text(defaultValue);
}

} // namespace

DefineView::DefineView(const QRect &frame, QWidget *parent) : TaskPage(parent)
{
    setObjectName(QStringLiteral("DefineView"));
    ScreenLook::fill(this, Qt::white);
    setFrame(frame);
}

DefineView::~DefineView()
{
    // The choice lists live in the parent, which outlives the page: they must not call it back.
    for (const QPointer<::DIYSelectView> &list : std::as_const(m_lists))
        delete list.data();
}

void DefineView::clear()
{
    for (const QPointer<::DIYSelectView> &list : std::as_const(m_lists))
        delete list.data();
    m_lists.clear();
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
    ScreenLook::fill(surface, Qt::white);
    m_mainView = surface;

    m_builtList = m_subViewInfoList;
    for (int i = 0; i < m_subViewInfoList.size(); ++i) {
        const QVariantMap entry = m_subViewInfoList.at(i).toMap();
        Element e;
        e.type = TaskInfo::text(entry.value(QStringLiteral("type")));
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
            m_selectTable.insert(e.tag, items);
            e.control = field;
            // The first item, whatever the default says; no items, no choice to show.
            choose(e, items.second.isEmpty() ? -1 : 0);
        } else if (e.type == RadioType) {
            const auto items = itemsOf(e.element);
            auto *segments = new SegmentedControl(items.second, surface);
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
                box->setObjectName(QStringLiteral("checkbox%1_%2").arg(e.tag).arg(k));
                box->setShowsTitle(false);
                box->setTicked(isDefault(e.element, items.first.at(k)));
                connect(box, &QAbstractButton::pressed, this, [this, box] { checkboxSelected(box); });
                QLabel *label = ScreenLook::plainLabel(items.second.at(k), container);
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
    const int w = TaskPages::contentWidth(m_scrollView, width(), height(), contentHeight());
    const int fieldWidth = qMax(0, w - 30);
    int y = Top;
    for (const Element &e : std::as_const(m_elements)) {
        e.label->setGeometry(15, y, fieldWidth, LabelHeight);
        y += LabelStep;
        if (e.type == CheckType) {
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

QVariantList DefineView::submitInfoList() const
{
    // The answers of this moment: a second submission after a failed one sends each answer once.
    return TaskPageValues::submitInfoList(values());
}

TaskPageValues::Define DefineView::values() const
{
    // The elements the form was built from: a list set but not built yet has no answers.
    TaskPageValues::Define values {m_builtList, m_taskId, m_taskNo, {}};
    for (const Element &e : m_elements)
        values.answers << answerValue(e);
    return values;
}

void DefineView::setValues(const TaskPageValues::Define &values)
{
    m_taskId = values.taskId;
    m_taskNo = values.taskNo;
    if (values.elements != m_builtList || !m_scrollView) {
        m_subViewInfoList = values.elements;
        buildView();
    }
    for (int i = 0; i < m_elements.size(); ++i)
        showAnswer(m_elements[i], values.answers.value(i));
}

QVariant DefineView::answerValue(const Element &e) const
{
    if (e.type == TextFieldType)
        return static_cast<DIYTextField *>(e.control)->text();
    if (e.type == TextAreaType)
        return static_cast<QPlainTextEdit *>(e.control)->toPlainText();
    if (e.type == SelectType) {
        const QVariantList keys = m_selectTable.value(e.tag).first;
        return e.chosen >= 0 && e.chosen < keys.size() ? keys.at(e.chosen) : QVariant(QStringLiteral(""));
    }
    if (e.type == RadioType) {
        const QVariantList keys = m_radioTable.value(e.tag);
        const int index = static_cast<SegmentedControl *>(e.control)->selectedSegmentIndex();
        return index >= 0 && index < keys.size() ? keys.at(index) : QVariant(QStringLiteral(""));
    }
    if (e.type == CheckType) {
        // Box k is item k: the boxes are made in item order.
        const QVariantList keys = m_checkTable.value(e.tag).first;
        QVariantList ticked;
        for (int k = 0; k < e.boxes.size() && k < keys.size(); ++k)
            if (e.boxes.at(k)->isTicked())
                ticked << keys.at(k);
        return ticked;
    }
    return QVariant();
}

void DefineView::showAnswer(Element &e, const QVariant &answer)
{
    // The item whose key is the answer, compared as text as the defaults are.
    auto indexOf = [&answer](const QVariantList &keys) {
        for (int k = 0; k < keys.size(); ++k)
            if (TaskInfo::text(keys.at(k)) == TaskInfo::text(answer))
                return k;
        return -1;
    };
    if (e.type == TextFieldType) {
        static_cast<DIYTextField *>(e.control)->setText(answer.toString());
    } else if (e.type == TextAreaType) {
        static_cast<QPlainTextEdit *>(e.control)->setPlainText(answer.toString());
    } else if (e.type == SelectType) {
        const int k = indexOf(m_selectTable.value(e.tag).first);
        if (k >= 0)
            choose(e, k);
    } else if (e.type == RadioType) {
        const int k = indexOf(m_radioTable.value(e.tag));
        if (k >= 0)
            static_cast<SegmentedControl *>(e.control)->setSelectedSegmentIndex(k);
    } else if (e.type == CheckType) {
        QStringList ticked;
        for (const QVariant &key : answer.toList())
            ticked << TaskInfo::text(key);
        const QVariantList keys = m_checkTable.value(e.tag).first;
        for (int k = 0; k < e.boxes.size() && k < keys.size(); ++k)
            e.boxes.at(k)->setTicked(ticked.contains(TaskInfo::text(keys.at(k))));
    }
}

void DefineView::choose(Element &e, int row)
{
    const QStringList shown = m_selectTable.value(e.tag).second;
    e.chosen = row >= 0 && row < shown.size() ? row : -1;
    static_cast<DIYSelectField *>(e.control)->setTitle(e.chosen >= 0 ? shown.at(e.chosen) : QStringLiteral(""));
}

void DefineView::selectedDIYSelectField(DIYSelectField *field)
{
    const int listTag = field->tag() * 100;
    QWidget *host = parentWidget() ? parentWidget() : this;
    ::DIYSelectView *list = nullptr;
    for (const QPointer<::DIYSelectView> &made : std::as_const(m_lists))
        if (made && made->tag() == listTag)
            list = made;
    if (!list) {
        list = new ::DIYSelectView(m_selectTable.value(field->tag()).second, host->size(), host);
        list->setObjectName(QStringLiteral("DIYSelectView%1").arg(listTag));
        list->setTag(listTag);
        list->setDelegate(this);
        m_lists << list;
    }
    list->show();
    list->raise();
    field->setImage(Image::named(QStringLiteral("down_dark1.png")));
}

void DefineView::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    const int tag = selectView->tag() / 100;
    auto *field = qobject_cast<DIYSelectField *>(viewWithTag(tag));
    if (!field)
        return;
    field->setImage(Image::named(QStringLiteral("down_dark0.png")));
    if (!indexPath.isValid() || indexPath.row < 0 || indexPath.row >= m_selectTable.value(tag).second.size())
        return;
    for (Element &e : m_elements)
        if (e.tag == tag)
            choose(e, indexPath.row);
}

void DefineView::OnlyReturn()
{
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
            const qsizetype k = e.boxLabels.indexOf(static_cast<QLabel *>(watched));
            if (k >= 0) {
                checkboxSelected(e.boxes.at(k));
                return true;
            }
        }
    }
    return TaskPage::eventFilter(watched, event);
}
